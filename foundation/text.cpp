#include "foundation/text.h"

#include "foundation/numbers.h"

#include <vector>

namespace qv {

namespace {

// Calls field(start, end) for each field of the list in order until it returns false.
template <class Field> void walkFields(QStringView text, QChar sep, Field field)
{
    const QChar quote = QLatin1Char('\'');
    const qsizetype n = text.size();
    if (n == 0 || sep == quote)
        return; // a quote only ever opens or closes a quoted part
    // The separator supplied after a last field that lacks one sits at position n.
    const qsizetype end = text.at(n - 1) == sep ? n : n + 1;
    qsizetype start = 0;
    for (qsizetype i = 0; i < end; ++i) {
        if (i < n && text.at(i) == quote) {
            const qsizetype close = text.indexOf(quote, i + 1);
            if (close >= 0) {
                i = close;
                continue;
            }
        }
        if (i == n || text.at(i) == sep) {
            if (!field(start, i))
                return;
            start = i + 1;
        }
    }
}

} // namespace

QString GetStrItem(const QString &p_Text, QChar p_Sep, int p_Index)
{
    if (p_Index < 1)
        return QString();
    QString result;
    int count = 0;
    walkFields(p_Text, p_Sep, [&](qsizetype start, qsizetype end) {
        if (++count < p_Index)
            return true;
        result = p_Text.mid(start, end - start);
        return false;
    });
    return result;
}

int GetStrItemCount(const QString &p_Text, QChar p_Sep)
{
    qsizetype count = 0;
    walkFields(p_Text, p_Sep, [&](qsizetype, qsizetype) {
        ++count;
        return true;
    });
    return int(count);
}

QString ReplaceStr(const QString &p_Text, const QString &p_Find, const QString &p_Replace)
{
    if (p_Find.isEmpty() || p_Find == p_Replace)
        return p_Text;
    if (p_Replace.contains(p_Find)) {
        QString s = p_Text;
        const qsizetype at = s.indexOf(p_Find);
        return at < 0 ? s : s.replace(at, p_Find.size(), p_Replace);
    }
    // Replacing the leftmost occurrence and searching again from the start equals pushing the
    // text through a stack that never holds an occurrence: after each push only the top can
    // complete one, and a replacement's text is pushed in turn. Replacements that do not shrink
    // the text could cascade without end, so for them a match must hold a character of p_Text.
    const qsizetype m = p_Find.size();
    const bool mustTouchText = p_Replace.size() >= m;
    QString out;
    out.reserve(p_Text.size());
    std::vector<qsizetype> fromText{0}; // fromText[k]: characters of p_Text among out's first k
    struct Pending
    {
        QStringView chars;
        qsizetype at;
        bool original;
    };
    std::vector<Pending> pending{{p_Text, 0, true}};
    const QChar last = p_Find.at(m - 1);
    while (!pending.empty()) {
        Pending &p = pending.back();
        if (p.at == p.chars.size()) {
            pending.pop_back();
            continue;
        }
        const QChar c = p.chars.at(p.at++);
        const bool original = p.original;
        out.append(c);
        fromText.push_back(fromText.back() + (original ? 1 : 0));
        const qsizetype k = out.size();
        if (c != last || k < m || QStringView(out).sliced(k - m) != p_Find)
            continue;
        if (mustTouchText && fromText[k] == fromText[k - m])
            continue;
        out.chop(m);
        fromText.resize(std::size_t(k - m + 1));
        pending.push_back({p_Replace, 0, false});
    }
    return out;
}

QString FormatFileSize(int p_Bytes)
{
    const qint64 n = p_Bytes;
    if (n < 1024)
        return QString::number(n) + QLatin1Char('b');
    if (n < 1048576)
        return QString::number(n / 1024) + QLatin1Char('k');
    QString text;
    QChar unit;
    if (n < 536870912) {
        text = FormatNumber(double(n / 1024) / 1024.0, u"0.0");
        unit = QLatin1Char('M');
    } else {
        text = FormatNumber(double(n / 1048576) / 1024.0, u"#,##0.0");
        unit = QLatin1Char('G');
    }
    return text.remove(QStringLiteral(".0")) + unit;
}

} // namespace qv
