#pragma once
// The queries of the catalogue view by find style: the rows of a class (a range on the class code
// that an index serves) and the rows of a search. Values are always bound; the texts hold only
// the style's own table and field names. It opens no database.
#include <QString>
#include <QVariantList>

#include <optional>

namespace qv::view {

enum class Style { Other, Mate, DE, DataBook };

// "Mate", "DE" and "DataBook" exactly; anything else is Other.
Style styleOf(const QString &p_FindStyle);

struct CatalogueSql
{
    QString sql;
    QVariantList params;
};

// The style's rows whose Class begins with p_Class (letter case of A to Z ignored), in the style's
// order; every row for "". The columns are those of the grid's columns Code to ID (code, Name,
// Unit, ID), and for "DE" whether the quota has erratum records. Errors: std::invalid_argument for Style::Other.
CatalogueSql classRowsSql(Style p_Style, const QString &p_Class);

// The style's rows whose code (p_RangeKind 0), Name (1) or Unit (2) equals p_FindName
// (p_FindKind 0) or contains it (1), in stored order, with the columns of classRowsSql.
// Errors: std::invalid_argument for Style::Other or a range kind outside 0 to 2.
CatalogueSql searchRowsSql(Style p_Style, int p_RangeKind, int p_FindKind, const QString &p_FindName);

// The least text above every text that begins with p_Prefix, comparing as the catalogue's text
// columns do (A to Z as a to z, then code point order); none when no such text exists.
std::optional<QString> prefixUpperBound(const QString &p_Prefix);

// The LIKE pattern (escape character "\") of a part search: any text, the find name, any text.
// "*" and "?" of the find name stand for any text and any one character; every other character
// matches itself, "%" and "_" included.
QString partPattern(const QString &p_FindName);

} // namespace qv::view
