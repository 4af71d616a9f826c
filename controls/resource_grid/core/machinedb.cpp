/*
 * Decides which machine database a work uses for a quota library, and finds and opens that file. A
 * choice stored in WorkSetup wins; without one, the default of the material library is taken and
 * written back as the work's choice. The class caches the choices of one work and the library
 * defaults between calls, while the free functions go to the database each time. A name becomes a
 * path through MachineDatabasePath, and the file is checked for the table and columns its readers
 * need when it is opened.
 */
#include "machinedb.h"

#include "loadsupport.h"
#include "matecontext.h"
#include "mateerror.h"

#include "dao/daoerror.h"
#include "dao/rowreader.h"
#include "foundation/failure.h"
#include "foundation/keyinfo.h"
#include "foundation/library.h"
#include "foundation/paths.h"
#include "foundation/plainname.h"

#include <QFileInfo>

namespace qv::mate {

namespace {

const QString kSettingKey = QStringLiteral("DefaultMachMDB");

// A stored name as the folder of default machine databases would give it back: the part after
// its last separator.
QString shortName(const QString &value)
{
    return value.isEmpty() ? value : GetFileName(QStringLiteral("养路费车船税标准/") + value);
}

} // namespace

// Must run before the object serves another work: the cached choices are keyed by quota library
// alone and would otherwise answer for the old one. The defaults passed in spare the folder search
// for their keys.
void MachineDatabases::reset(QHash<QString, QString> libraryDefaults)
{
    m_work.reset();
    m_libraries = std::move(libraryDefaults);
    m_looked.clear();
}

QString MachineDatabases::libraryDefault(const MateContext &ctx, const QString &mateKey)
{
    if (const auto it = m_libraries.constFind(mateKey); it != m_libraries.constEnd())
        return *it;
    // A failed search is remembered as nullopt, so the folder is searched once per key, yet each
    // later call still throws. An empty default is a valid answer and differs from a missing
    // library.
    auto it = m_looked.find(mateKey);
    if (it == m_looked.end()) {
        const QString folder = ctx.dataPath + QStringLiteral("材料库/");
        const QString file = FindLibraryFile(folder, QStringLiteral(".KXCJ"), mateKey);
        it = m_looked.insert(mateKey, file.isEmpty() ? std::nullopt
                                                     : std::optional<QString>(GetKeyInfo(OpenDB(file), kSettingKey)));
    }
    if (!*it)
        throw MateTableError(QStringLiteral("%1材料库/: 没有键为 \"%2\" 的材料库 (.KXCJ), 无法确定默认的养路费车船税标准")
                                 .arg(ctx.dataPath, mateKey));
    return **it;
}

QString MachineDatabases::forRow(const dao::Database &work, const MateContext &ctx, const QString &mateKey,
                                 const QString &deKey)
{
    // The first call loads the work's choices in one query; a work without any leaves an empty
    // map, which still counts as loaded.
    if (!m_work) {
        QHash<QString, QString> choices;
        dao::RowReader reader(work, QStringLiteral("SELECT DEKey, \"Value\" FROM WorkSetup WHERE WorkID=? AND \"Key\"=?"),
                              {ctx.workID, kSettingKey});
        while (reader.next()) {
            const QString key = foldKey(reader.text(0));
            if (!choices.contains(key)) // the first row counts
                choices.insert(key, reader.text(1));
        }
        m_work = std::move(choices);
    }
    const QString key = foldKey(deKey);
    // Cached values are kept as stored and shortened only here, so a stored "x/a" comes back as
    // "a".
    if (const auto it = m_work->constFind(key); it != m_work->constEnd())
        return shortName(*it);
    const QString name = shortName(libraryDefault(ctx, mateKey));
    // Asking for a row can therefore write to the work: the default becomes a stored choice, even
    // when empty, and a later change of the library's default no longer reaches it. The cache
    // follows the insert, so a failed write leaves nothing cached.
    work.execute(QStringLiteral("INSERT INTO WorkSetup (WorkID, \"Key\", DEKey, \"Value\") VALUES (?, ?, ?, ?)"),
                 {ctx.workID, kSettingKey, deKey, name});
    m_work->insert(key, name);
    return name;
}

void MachineDatabases::choose(const dao::Database &work, const MateContext &ctx, const QString &deKey, const QString &name)
{
    SetWorkMachineDatabase(work, ctx, deKey, name);
    // Before the first load there is nothing to update; forRow will read the stored row itself.
    if (m_work)
        m_work->insert(foldKey(deKey), name);
}

QString MachineDatabaseFolder(const QString &dataPath)
{
    return dataPath + QStringLiteral("养路费车船税标准/");
}

// Gives nullopt when no row exists and an empty text when the row names no database; callers must
// test both.
std::optional<QString> WorkMachineDatabase(const dao::Database &work, const MateContext &ctx, const QString &deKey)
{
    dao::RowReader reader(work,
                          QStringLiteral("SELECT \"Value\" FROM WorkSetup WHERE WorkID=? AND \"Key\"=? AND DEKey=? "
                                         "ORDER BY rowid LIMIT 1"),
                          {ctx.workID, kSettingKey, deKey});
    if (!reader.next())
        return std::nullopt;
    return reader.text(0);
}

void SetWorkMachineDatabase(const dao::Database &work, const MateContext &ctx, const QString &deKey, const QString &name)
{
    // The update changes the same first row that WorkMachineDatabase reads, leaving duplicates
    // alone. Without a row the subquery is NULL, no rowid equals it, and the count of 0 leads to
    // the insert.
    if (work.execute(QStringLiteral("UPDATE WorkSetup SET \"Value\"=? WHERE rowid=(SELECT rowid FROM WorkSetup WHERE "
                                    "WorkID=? AND \"Key\"=? AND DEKey=? ORDER BY rowid LIMIT 1)"),
                     {name, ctx.workID, kSettingKey, deKey})
        == 0)
        work.execute(QStringLiteral("INSERT INTO WorkSetup (WorkID, \"Key\", DEKey, \"Value\") VALUES (?, ?, ?, ?)"),
                     {ctx.workID, kSettingKey, deKey, name});
}

QString MachineDatabasePath(const QString &dataPath, const QString &name)
{
    const QString plain = shortName(name);
    // The check sees the name after its folders are cut off, while the message shows it as given.
    if (!IsPlainName(plain))
        throw MateTableError(QStringLiteral("“%1” 不是养路费车船税标准文件的文件名, 无法在 %2 中找到它。")
                                 .arg(name, QuotedFile(MachineDatabaseFolder(dataPath))));
    return MachineDatabaseFolder(dataPath) + plain;
}

dao::Database OpenMachineDatabase(const QString &fullName)
{
    if (!QFileInfo::exists(fullName))
        throw MateTableError(QStringLiteral("养路费车船税标准文件 %1 不存在。").arg(QuotedFile(fullName)));
    // Chosen by the user from anywhere: read with the limits of a file from outside.
    dao::Database db = OpenUntrustedDB(fullName);
    if (!db.hasTable(QStringLiteral("MS")))
        throw MateTableError(QStringLiteral("%1 不是养路费车船税标准文件: 其中没有机械组成表 MS。").arg(QuotedFile(fullName)));
    try {
        // LIMIT 0 fetches no row, but preparing the statement already fails when a column is
        // missing, so the error arises here and names the file instead of surfacing in a later
        // read.
        dao::RowReader probe(db, QStringLiteral("SELECT MixMateID, MateID, Number FROM MS LIMIT 0"));
    } catch (const dao::DaoError &) {
        throw MateTableError(QStringLiteral("%1 不是养路费车船税标准文件: 其机械组成表 MS 缺少 MixMateID、MateID 或 Number 列。")
                                 .arg(QuotedFile(fullName)));
    }
    return db;
}

} // namespace qv::mate
