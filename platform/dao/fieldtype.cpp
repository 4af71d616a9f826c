/*
 * Maps column types to their declared spelling and back. declaredType() writes one spelling per
 * type while fieldTypeOf() accepts several, so reading a type and writing it again may change the
 * spelling: INT becomes LONG. The size is dropped when the type is read and has to be fetched with
 * declaredSize().
 */
#include "dao/fieldtype.h"

#include <QRegularExpression>

namespace qv::dao {

QString declaredType(FieldType type, int size)
{
    switch (type) {
    case FieldType::Boolean: return QStringLiteral("YESNO");
    case FieldType::Integer: return QStringLiteral("SMALLINT");
    case FieldType::Long: return QStringLiteral("LONG");
    case FieldType::Counter: return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case FieldType::Single: return QStringLiteral("SINGLE");
    case FieldType::Double: return QStringLiteral("DOUBLE");
    case FieldType::Currency: return QStringLiteral("CURRENCY");
    case FieldType::Date: return QStringLiteral("DATETIME");
    case FieldType::Text: return QStringLiteral("TEXT(%1)").arg(size > 0 ? size : 50);
    case FieldType::Memo: return QStringLiteral("LONGTEXT");
    case FieldType::Binary: return QStringLiteral("BINARY");
    case FieldType::LongBinary: return QStringLiteral("LONGBLOB");
    case FieldType::Other: break;
    }
    return {};
}

FieldType fieldTypeOf(const QString &declared, bool primaryKeyRowid)
{
    // Decided before the text is looked at, since a rowid key declared INTEGER would otherwise
    // match the table below and come out as Long.
    if (primaryKeyRowid)
        return FieldType::Counter;
    // " varchar ( 20 )" becomes "VARCHAR ( 20 )", is cut at the parenthesis and trimmed again to
    // "VARCHAR", which gives Text.
    QString base = declared.trimmed().toUpper();
    const int paren = base.indexOf(QLatin1Char('('));
    if (paren >= 0)
        base = base.left(paren).trimmed();
    // Entries must be upper case and are compared whole: "DOUBLE PRECISION" matches none and gives
    // Other.
    static const struct { const char *name; FieldType type; } names[] = {
        {"YESNO", FieldType::Boolean},     {"BOOLEAN", FieldType::Boolean},  {"BIT", FieldType::Boolean},
        {"SMALLINT", FieldType::Integer},  {"SHORT", FieldType::Integer},
        {"LONG", FieldType::Long},         {"INTEGER", FieldType::Long},     {"INT", FieldType::Long},
        {"BIGINT", FieldType::Long},       {"COUNTER", FieldType::Counter},
        {"SINGLE", FieldType::Single},     {"FLOAT", FieldType::Single},
        {"DOUBLE", FieldType::Double},     {"REAL", FieldType::Double},
        {"CURRENCY", FieldType::Currency}, {"MONEY", FieldType::Currency},
        {"DATETIME", FieldType::Date},     {"DATE", FieldType::Date},
        {"TEXT", FieldType::Text},         {"VARCHAR", FieldType::Text},     {"CHAR", FieldType::Text},
        {"LONGTEXT", FieldType::Memo},     {"MEMO", FieldType::Memo},
        {"BINARY", FieldType::Binary},     {"VARBINARY", FieldType::Binary},
        {"LONGBLOB", FieldType::LongBinary}, {"BLOB", FieldType::LongBinary},
    };
    for (const auto &n : names)
        if (base == QLatin1String(n.name))
            return n.type;
    return FieldType::Other;
}

int declaredSize(const QString &declared)
{
    // Takes the first number that directly follows a parenthesis: "TEXT( 50 )" gives 50 and
    // "DECIMAL(10,2)" gives 10. Digits too large for an int give 0, as toInt() does on failure.
    static const QRegularExpression size(QStringLiteral("\\(\\s*(\\d+)"));
    const auto m = size.match(declared);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace qv::dao
