/*
 * Builds the SQL text and bound values that fill the catalogue grid, without opening a database.
 * styleOf turns the find style into a Style, tablesOf supplies the fixed SQL pieces for it, and
 * classRowsSql or searchRowsSql adds the condition. User text travels in params; just field names
 * from fixed lists enter the SQL text. Callers read columns by position, so the select lists must
 * keep their order.
 */
#include "cataloguequery.h"

#include <stdexcept>

namespace qv::view {

namespace {

struct StyleTables
{
    const char *select;
    const char *codeField;
    const char *order;
};

// Each select starts with code, name, unit and ID, which fillRows relies on; the quota select adds
// the erratum flag as a fifth column.
StyleTables tablesOf(Style p_Style)
{
    switch (p_Style) {
    case Style::Mate:
        return {"SELECT Code, Name, Unit, ID FROM Mate", "Code", " ORDER BY OCode"};
    case Style::DE:
        // The erratum mark comes with the rows: one statement, not one query per quota.
        return {"SELECT DM.DECode, DM.Name, DM.Unit, DM.ID, "
                "EXISTS (SELECT 1 FROM EditRecord WHERE EditRecord.DMID = DM.ID) FROM DM",
                "DECode", " ORDER BY Code1, Code2, Code3, Code4"};
    case Style::DataBook:
        return {"SELECT Code, Name, Unit, ID FROM DataBook", "Code", " ORDER BY OCode"};
    case Style::Other:
        break;
    }
    throw std::invalid_argument("the find style selects no catalogue table");
}

// Lower case for A to Z only, as the text columns compare.
QString foldAscii(const QString &p_Text)
{
    QString folded = p_Text;
    for (QChar &c : folded)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return folded;
}

} // namespace

Style styleOf(const QString &p_FindStyle)
{
    if (p_FindStyle == QLatin1String("Mate"))
        return Style::Mate;
    if (p_FindStyle == QLatin1String("DE"))
        return Style::DE;
    if (p_FindStyle == QLatin1String("DataBook"))
        return Style::DataBook;
    return Style::Other;
}

// Steps the last code point up by one: "A1" folds to "a1" and gives "a2". With an empty prefix
// nothing can be stepped, so there is no bound.
std::optional<QString> prefixUpperBound(const QString &p_Prefix)
{
    // Whole code points are needed, since stepping half of a surrogate pair would give broken
    // text.
    QList<uint> points = foldAscii(p_Prefix).toUcs4();
    while (!points.isEmpty()) {
        uint next = points.last() + 1;
        // D800 to DFFF are surrogates and no characters, so the step after D7FF is E000.
        if (next == 0xD800)
            next = 0xE000;
        // Only "@" steps onto a capital; folded texts hold none, so "[" follows "@" among them.
        if (next >= 'A' && next <= 'Z')
            next = '[';
        if (next <= 0x10FFFF) {
            points.last() = next;
            return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), points.size());
        }
        // The highest code point cannot be stepped up, so it is dropped and the one before it is
        // tried.
        points.removeLast();
    }
    return std::nullopt;
}

CatalogueSql classRowsSql(Style p_Style, const QString &p_Class)
{
    const StyleTables t = tablesOf(p_Style);
    CatalogueSql q{QString::fromLatin1(t.select), {}};
    if (!p_Class.isEmpty()) {
        const QString lower = foldAscii(p_Class);
        // Class "A1" becomes the range from "a1" up to but not including "a2", which takes in "A1"
        // and "A105" but not "A2".
        if (const std::optional<QString> upper = prefixUpperBound(p_Class)) {
            q.sql += QStringLiteral(" WHERE Class >= ? AND Class < ?");
            q.params = {lower, *upper};
        } else {
            q.sql += QStringLiteral(" WHERE Class >= ?");
            q.params = {lower};
        }
    }
    q.sql += QString::fromLatin1(t.order);
    return q;
}

// The find name a*5% becomes %a%5\%%, where the escaped sign matches a literal percent.
QString partPattern(const QString &p_FindName)
{
    QString pattern = QStringLiteral("%");
    for (const QChar c : p_FindName) {
        if (c == QLatin1Char('*')) {
            pattern += QLatin1Char('%');
        } else if (c == QLatin1Char('?')) {
            pattern += QLatin1Char('_');
        } else {
            if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
                pattern += QLatin1Char('\\');
            pattern += c;
        }
    }
    return pattern + QLatin1Char('%');
}

CatalogueSql searchRowsSql(Style p_Style, int p_RangeKind, int p_FindKind, const QString &p_FindName)
{
    const StyleTables t = tablesOf(p_Style);
    QString field;
    switch (p_RangeKind) {
    case 0: field = QString::fromLatin1(t.codeField); break;
    case 1: field = QStringLiteral("Name"); break;
    case 2: field = QStringLiteral("Unit"); break;
    default: throw std::invalid_argument("the range kind names no field");
    }
    CatalogueSql q{QString::fromLatin1(t.select), {}};
    // Kind 0 compares for equality, so * and ? have no special meaning there; any other kind is a
    // part search.
    if (p_FindKind == 0) {
        q.sql += QStringLiteral(" WHERE %1 = ?").arg(field);
        q.params = {p_FindName};
    } else {
        q.sql += QStringLiteral(" WHERE %1 LIKE ? ESCAPE '\\'").arg(field);
        q.params = {partPattern(p_FindName)};
    }
    return q;
}

} // namespace qv::view
