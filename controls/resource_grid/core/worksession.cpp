#include "worksession.h"

#include "mateerror.h"

#include "dao/commitmode.h"
#include "foundation/keyinfo.h"
#include "foundation/workdb.h"

#include <QFileInfo>

namespace qv::mate {

void WorkSession::open(const MateContext &ctx)
{
    try {
        if (!m_db.isOpen() || QFileInfo(m_db.fileName()) != QFileInfo(ctx.workDBFullName)) {
            m_db.close();
            m_db = OpenDB(ctx.workDBFullName);
            dao::setCommitMode(m_db, {dao::CommitMode::Journal::WriteAheadLog, dao::CommitMode::Sync::NormalSync});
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

void WorkSession::close()
{
    m_db.close();
    m_db = dao::Database();
}

} // namespace qv::mate
