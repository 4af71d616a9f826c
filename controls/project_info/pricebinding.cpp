#include "pricebinding.h"

#include "foundation/keyinfo.h"
#include "foundation/library.h"
#include "foundation/paths.h"
#include "foundation/text.h"

#include <QStringList>

namespace qv::workinfo {

QString ShownPriceName(const QString &p_FileName)
{
    QString name = GetFileName(p_FileName);
    if (name.isEmpty() && GetFilePath(p_FileName).isEmpty())
        name = p_FileName;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

QString RebindPriceNames(const QString &p_Keys, const QString &p_Names, const QString &p_PriceKey,
                         const QString &p_FileName)
{
    const QChar sep = QLatin1Char('|');
    QStringList items;
    const int count = GetStrItemCount(p_Keys, sep);
    for (int i = 1; i <= count; ++i)
        items << (GetStrItem(p_Keys, sep, i) == p_PriceKey ? p_FileName : GetStrItem(p_Names, sep, i));
    return items.join(sep);
}

QString WithMateKeyOf(const QString &p_DEFolder, const QString &p_DEKey)
{
    if (p_DEKey.isEmpty())
        return {};
    const QString library = FindLibraryFile(p_DEFolder, QStringLiteral(".KXDE"), p_DEKey);
    if (library.isEmpty())
        return {};
    return GetKeyInfo(OpenDB(library), QStringLiteral("WithMateKey"));
}

} // namespace qv::workinfo
