#include "dao/commitmode.h"

#include "dao/connection_p.h"
#include "dao/handle_p.h"

namespace qv::dao {

namespace {

QString pragmaText(Connection &c, const QString &sql)
{
    Statement st(c, sql);
    return st.step() ? st.column(0).toString() : QString();
}

} // namespace

void setCommitMode(const Database &db, CommitMode mode)
{
    Connection &c = *db.connection();
    setJournal(c, mode.journal);
    c.executeScript(mode.sync == CommitMode::Sync::FullSync ? QStringLiteral("PRAGMA synchronous=FULL")
                                                            : QStringLiteral("PRAGMA synchronous=NORMAL"));
}

CommitMode commitMode(const Database &db)
{
    Connection &c = *db.connection();
    CommitMode mode;
    // An answer other than wal leaves the default, Rollback.
    if (pragmaText(c, QStringLiteral("PRAGMA journal_mode")).compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        mode.journal = Journal::WriteAheadLog;
    // 1 NORMAL, 2 FULL, 3 EXTRA; 0 OFF is never set here and reads as the weaker mode.
    if (pragmaText(c, QStringLiteral("PRAGMA synchronous")).toInt() < 2)
        mode.sync = CommitMode::Sync::NormalSync;
    return mode;
}

} // namespace qv::dao
