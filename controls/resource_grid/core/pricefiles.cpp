/*
 * Collects price lookups by file and answers them from memory after one query for each file.
 * fileOf gives a file its number, need adds a MateID to its list, read fetches the lists, and
 * price looks the results up.
 */
#include "pricefiles.h"

#include "libraryset.h"
#include "loadsupport.h"

#include "dao/rowreader.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "foundation/pricefiles.h"

#include <QFileInfo>

namespace qv::mate {

PriceFiles::PriceFiles(const QString &priceRoot, LibrarySet &libraries) : m_priceRoot(priceRoot), m_libraries(libraries) {}

int PriceFiles::fileOf(const QString &mateKey, const QString &file)
{
    if (file.isEmpty())
        return -1;
    // The separator keeps pairs apart: "ab" with "c" and "a" with "bc" would otherwise give the
    // same key.
    const QString key = mateKey + QChar(0x1f) + file;
    auto it = m_index.constFind(key);
    if (it == m_index.constEnd()) {
        // The number is the position the next line fills, and files are never removed, so numbers
        // stay valid while the list grows.
        it = m_index.insert(key, int(m_files.size()));
        m_files.push_back({mateKey, file, {}, {}, false});
    }
    return *it;
}

void PriceFiles::need(int file, qint32 mateID)
{
    if (file >= 0)
        m_files[size_t(file)].ids.push_back(mateID);
}

void PriceFiles::read()
{
    for (File &f : m_files) {
        if (f.read)
            continue;
        // Set before the file is looked for, so a missing file is not searched again. A need()
        // added after this point is not read either and gives price 0.
        f.read = true;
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
        // A price file may hold a resource twice: the row met first counts, as a lookup by MateID finds it.
        dao::RowReader reader = readRowsOf(db, QStringLiteral("MateID, Price"), QStringLiteral("Price"), QStringLiteral("MateID"), f.ids);
        f.prices.reserve(qsizetype(f.ids.size()));
        while (reader.next()) {
            const qint32 id = idAt(reader, 0);
            if (!f.prices.contains(id))
                f.prices.insert(id, numberAt(reader, 1));
        }
        f.ids.clear();
        f.ids.shrink_to_fit();
    }
}

double PriceFiles::price(int file, qint32 mateID) const
{
    return file < 0 || size_t(file) >= m_files.size() ? 0 : m_files[size_t(file)].prices.value(mateID, 0);
}

} // namespace qv::mate
