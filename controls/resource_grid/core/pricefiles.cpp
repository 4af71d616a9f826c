#include "pricefiles.h"

#include "libraryset.h"
#include "lookupkey.h"

#include "dao/reader.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "foundation/pricefiles.h"

#include <QFileInfo>

namespace qv::mate {

PriceFiles::PriceFiles(const QString &priceRoot, LibrarySet &libraries) : m_priceRoot(priceRoot), m_libraries(libraries) {}

QString PriceFiles::keyOf(const QString &mateKey, const QString &file)
{
    // Folder and file names are taken as written: the file system decides on letter case.
    return mateKey + QChar(0x1f) + file;
}

void PriceFiles::need(const QString &mateKey, const QString &file, qint32 mateID)
{
    if (file.isEmpty())
        return;
    File &f = m_files[keyOf(mateKey, file)];
    f.mateKey = mateKey;
    f.name = file;
    f.ids.push_back(mateID);
}

void PriceFiles::read()
{
    for (File &f : m_files) {
        if (f.ids.empty() || !f.prices.isEmpty())
            continue;
        const QString folder = PriceFolder(m_priceRoot, f.mateKey);
        QString path = ListedFile(folder, f.name);
        if (!QFileInfo::exists(path)) {
            const QString fallback = GetKeyInfo(m_libraries.library(f.mateKey).db, QStringLiteral("DefaultPriceMDB"));
            if (fallback.isEmpty())
                continue;
            path = ListedFile(folder, fallback);
            if (!QFileInfo::exists(path))
                continue;
        }
        const dao::Database db = OpenDB(path);
        dao::Reader reader(db,
                           QStringLiteral("SELECT MateID, Price FROM Price WHERE MateID IN (SELECT value FROM json_each(?)) "
                                          "ORDER BY rowid"),
                           {jsonIdList(f.ids)});
        while (reader.next()) {
            const qint32 id = reader.value(0).toInt();
            if (!f.prices.contains(id))
                f.prices.insert(id, Val(dao::text(reader.value(1))));
        }
        f.ids.clear();
        f.ids.shrink_to_fit();
    }
}

double PriceFiles::price(const QString &mateKey, const QString &file, qint32 mateID) const
{
    const auto it = m_files.constFind(keyOf(mateKey, file));
    return it == m_files.constEnd() ? 0 : it->prices.value(mateID, 0);
}

} // namespace qv::mate
