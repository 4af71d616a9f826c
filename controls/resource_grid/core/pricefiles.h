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

    // A lookup to come: the price of MateID in the price file p_File of the MateKey's folder.
    void need(const QString &mateKey, const QString &file, qint32 mateID);
    // Finds, opens and reads every needed file. Errors: PriceError (a MateKey or file name that is
    // not a plain name, no material library for a missing file's default), MateTableError, DaoError.
    void read();
    // The library price as GetMatePrice_Lib gives it: 0 for an empty file name, a file that is
    // missing with no default, or a file without the resource.
    double price(const QString &mateKey, const QString &file, qint32 mateID) const;

private:
    struct File
    {
        QString mateKey;
        QString name;
        std::vector<qint32> ids;
        QHash<qint32, double> prices;
    };
    static QString keyOf(const QString &mateKey, const QString &file);

    QString m_priceRoot;
    LibrarySet &m_libraries;
    QHash<QString, File> m_files;
};

} // namespace qv::mate
