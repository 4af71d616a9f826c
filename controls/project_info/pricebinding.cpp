/*
 * Derives the shown name of a price file and rebuilds a "|"-list of bound files by matching
 * positions in the key list.
 */
#include "pricebinding.h"

#include "foundation/paths.h"
#include "foundation/text.h"

#include <QStringList>

namespace qv::workinfo {

QString ShownPriceName(const QString &p_FileName)
{
    QString name = GetFileName(p_FileName);
    // Falls back to the whole input when neither a name nor a folder was found; a path naming just
    // a folder keeps its empty name.
    if (name.isEmpty() && GetFilePath(p_FileName).isEmpty())
        name = p_FileName;
    // A dot in first place is no extension separator: ".KXJG" stays whole.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

QString RebindPriceNames(const QString &p_Keys, const QString &p_Names, const QString &p_PriceKey,
                         const QString &p_FileName)
{
    const QChar sep = QLatin1Char('|');
    QStringList items;
    const int count = GetStrItemCount(p_Keys, sep);
    // Items count from 1. Keys "A|B|C" and names "x|y|z" with "n" bound to "B" give "x|n|z"; a
    // repeated key is rebound at each of its places.
    for (int i = 1; i <= count; ++i)
        items << (GetStrItem(p_Keys, sep, i) == p_PriceKey ? p_FileName : GetStrItem(p_Names, sep, i));
    return items.join(sep);
}

} // namespace qv::workinfo
