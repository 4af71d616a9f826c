#pragma once
// The material libraries of one load: each library file found once by its key in the data
// folder's "材料库/", opened once and kept for the load, with its short name and the records of
// the resources the load needs, read in one query per library. Released with the set.
#include "dao/database.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace qv::mate {

// The record of one resource as the grid shows it.
struct MateRecord
{
    QString code, name, unit, kind, klass;
    double rate = 0;        // VAT rate of the rate field of the load, 0 when none
    bool rateField = false; // the library has that field
};

class LibrarySet
{
public:
    // folder: the material-library folder, ending with a separator. rateField: the field of the
    // VAT rate under the work's rate standard ("SLCoe" followed by it).
    LibrarySet(const QString &folder, const QString &rateField);
    ~LibrarySet();

    struct Library
    {
        QString file;
        dao::Database db;
        QString shortName; // KeyInfo "ShortName"
        QString defaultMachMDB; // KeyInfo "DefaultMachMDB": the library's default machine database
        bool hasRateField = false;
    };

    // The first library of the folder (by file name) whose KeyInfo holds the key; each file is
    // opened once per set, files that cannot be read are passed over. Errors: MateTableError
    // naming the folder and the key when no library carries it.
    const Library &library(const QString &key);

    // The records of these IDs in the library of the key (IDs without a row are absent).
    // Errors: dao::DaoError (no Mate table or a field missing), as library().
    QHash<qint32, MateRecord> records(const QString &key, const std::vector<qint32> &ids);

    // The "DefaultMachMDB" of every library found so far, by its key.
    QHash<QString, QString> machineDefaults() const;

    QString folder() const { return m_folder; }
    QString rateField() const { return m_rateField; }

private:
    struct Candidate;
    QString m_folder;
    QString m_rateField;
    std::vector<std::unique_ptr<Candidate>> m_candidates; // the folder's files, in name order
    bool m_listed = false;
    QHash<QString, Library> m_byKey; // exact key
};

// The records of the work's own resources (Mate of the work database by the absolute ID).
QHash<qint32, MateRecord> ownRecords(const dao::Database &work, const std::vector<qint32> &ids);

} // namespace qv::mate
