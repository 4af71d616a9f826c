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

private:
    QString libraryDefault(const MateContext &ctx, const QString &mateKey);

    std::optional<QHash<QString, QString>> m_work;              // the work's choices by folded DEKey
    QHash<QString, QString> m_libraries;                          // by MateKey
    QHash<QString, std::optional<QString>> m_looked;              // libraries looked for after the load
};

} // namespace qv::mate
