#include "machinedb.h"

#include "loadsupport.h"
#include "matecontext.h"
#include "mateerror.h"

#include "dao/rowreader.h"
#include "foundation/keyinfo.h"
#include "foundation/library.h"
#include "foundation/paths.h"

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
    if (const auto it = m_work->constFind(key); it != m_work->constEnd())
        return shortName(*it);
    const QString name = shortName(libraryDefault(ctx, mateKey));
    work.execute(QStringLiteral("INSERT INTO WorkSetup (WorkID, \"Key\", DEKey, \"Value\") VALUES (?, ?, ?, ?)"),
                 {ctx.workID, kSettingKey, deKey, name});
    m_work->insert(key, name);
    return name;
}

} // namespace qv::mate
