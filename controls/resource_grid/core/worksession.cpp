#include "worksession.h"

#include "mateerror.h"

#include "dao/commitmode.h"
#include "dao/rowreader.h"
#include "foundation/keyinfo.h"
#include "foundation/workdb.h"

#include <QFileInfo>

namespace qv::mate {

namespace {
constexpr int kAutoCheckpointPages = 4000;
} // namespace

void WorkSession::open(const MateContext &ctx)
{
    try {
        if (!m_db.isOpen() || QFileInfo(m_db.fileName()) != QFileInfo(ctx.workDBFullName)) {
            close();
            // Held in write-ahead-log mode for as long as the list is shown, with normal sync.
            m_db = m_DBEngine().openDatabase(ctx.workDBFullName, {dao::Journal::WriteAheadLog});
            dao::setCommitMode(m_db, {dao::Journal::WriteAheadLog, dao::CommitMode::Sync::NormalSync});
            // The log is copied into the file at the points checkpoint() is called, when the user
            // waits for nothing, and otherwise once it holds 16 MB instead of the engine's 4 MB:
            // an edit that dirties fifty pages meets a checkpoint every 80 edits, not every 20.
            m_db.execute(QStringLiteral("PRAGMA wal_autocheckpoint=%1").arg(kAutoCheckpointPages));
        }
        m_settings.prices = WorkPriceSettings::read(m_db, ctx.workID);
        m_settings.sjDigits = GetSJDigits(m_db, ctx.workID);
        m_settings.calcFormula = GetKeyInfo(m_db, QStringLiteral("MateCalcWffs"));
    } catch (...) {
        close();
        throw;
    }
}

const dao::Database &WorkSession::db() const
{
    if (!m_db.isOpen())
        throw MateTableError(QStringLiteral("QvMateTable: 工程数据库尚未打开, 须先调用 InitTable 和 LoadMate"));
    return m_db;
}

void WorkSession::checkpoint() noexcept
{
    try {
        if (!m_db.isOpen())
            return;
        qint64 changes = 0;
        {
            dao::RowReader count(m_db, QStringLiteral("SELECT total_changes()"));
            if (count.next())
                changes = count.integer(0);
        }
        if (m_changesCopied == changes)
            return;
        m_changesCopied.reset();
        // busy, frames in the log, frames copied
        dao::RowReader run(m_db, QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        if (run.next() && run.integer(0) == 0 && run.integer(1) == run.integer(2))
            m_changesCopied = changes;
    } catch (const std::exception &) {
        // A checkpoint that cannot run now runs at a later one, or when the file is closed.
    }
}

void WorkSession::close()
{
    m_db.close();
    m_db = dao::Database();
    m_changesCopied.reset();
}

} // namespace qv::mate
