#pragma once
// The library price files of one load: every price file a price column binds is found once (the
// file of the price folder, or the material library's default price file when it is missing),
// opened once, and read for all the resources that need it in one query; prices are then looked
// up in memory. Used in two steps: need() for every lookup, then read(), then price().
#include <QHash>
#include <QString>
#include <vector>

namespace qv::mate {

class LibrarySet;

class PriceFiles
{
public:
    // priceRoot: the data folder's "材料价格文件/", with one price folder per MateKey.
    PriceFiles(const QString &priceRoot, LibrarySet &libraries);

    // The number of the price file p_File of the MateKey's folder, for need() and price(); -1 for
    // an empty file name (no file, price 0).
    int fileOf(const QString &mateKey, const QString &file);
    // A lookup to come: the price of MateID in that file.
    void need(int file, qint32 mateID);
    // Finds, opens and reads every needed file. Errors: PriceError (a MateKey or file name that is
    // not a plain name, no material library for a missing file's default), MateTableError, DaoError.
    void read();
    // The library price as GetMatePrice_Lib gives it: 0 for no file, a file that is missing with
    // no default, or a file without the resource.
    double price(int file, qint32 mateID) const;

private:
    struct File
    {
        QString mateKey;
        QString name;
        std::vector<qint32> ids;
        QHash<qint32, double> prices;
        bool read = false;
    };

    QString m_priceRoot;
    LibrarySet &m_libraries;
    std::vector<File> m_files;
    QHash<QString, int> m_index; // MateKey and file name as written: the file system decides on case
};

} // namespace qv::mate
