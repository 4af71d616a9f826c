#pragma once
// The default machine database of the rows of a grid: the work's choice for the row's quota
// library (WorkSetup, Key "DefaultMachMDB"), else the default its material library names
// (KeyInfo "DefaultMachMDB"), which then becomes the work's choice. The work's choices are read
// once per load and the libraries' defaults come with the load, so a move of the current row
// looks both up in memory and writes only when a quota library has no choice yet.
#include "dao/database.h"

#include <QHash>
#include <QString>
#include <optional>

namespace qv::mate {

struct MateContext;

class MachineDatabases
{
public:
    // Forgets what was read; libraryDefaults: the "DefaultMachMDB" of each material library the
    // load opened, by its key.
    void reset(QHash<QString, QString> libraryDefaults);

    // The file name (without folder) in force for a row of these keys; "" when neither the work
    // nor the library names one. When the work has no choice for the quota library, the
    // library's (also "") is stored as its choice. A library not met by the load is looked for
    // once in the data folder's "材料库/".
    // Errors: dao::DaoError of the work database; MateTableError naming the folder and the key
    // when no material library carries the key (said again at every call for that key).
    QString forRow(const dao::Database &work, const MateContext &ctx, const QString &mateKey, const QString &deKey);

    // Makes name the work's choice for the quota library (WorkSetup upserted) and remembers it.
    // Errors: dao::DaoError of the work database.
    void choose(const dao::Database &work, const MateContext &ctx, const QString &deKey, const QString &name);

private:
    QString libraryDefault(const MateContext &ctx, const QString &mateKey);

    std::optional<QHash<QString, QString>> m_work;              // the work's choices by folded DEKey
    QHash<QString, QString> m_libraries;                          // by MateKey
    QHash<QString, std::optional<QString>> m_looked;              // libraries looked for after the load
};

// The folder of default machine databases: the data folder's "养路费车船税标准/".
QString MachineDatabaseFolder(const QString &dataPath);
// The file name the work chose for the quota library (the Value of its first WorkSetup row, as
// stored); none when the work has no row for it. Errors: dao::DaoError.
std::optional<QString> WorkMachineDatabase(const dao::Database &work, const MateContext &ctx, const QString &deKey);
// Upserts the work's WorkSetup row of the quota library with the file name. Errors: dao::DaoError.
void SetWorkMachineDatabase(const dao::Database &work, const MateContext &ctx, const QString &deKey, const QString &name);
// The full path of a default machine database named by a library or the work: the folder and the
// name after its last separator. Errors: MateTableError when that is not a plain file name.
QString MachineDatabasePath(const QString &dataPath, const QString &name);
// Opens a default machine database. Errors: MateTableError naming the file when it is missing or
// has no table MS; dao::DaoError when it cannot be read.
dao::Database OpenMachineDatabase(const QString &fullName);

} // namespace qv::mate
