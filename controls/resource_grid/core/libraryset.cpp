#include "libraryset.h"

#include "loadsupport.h"
#include "mateerror.h"

#include "dao/rowreader.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "foundation/paths.h"

namespace qv::mate {

struct LibrarySet::Candidate
{
    QString file;
    bool tried = false;
    dao::Database db; // closed when the file cannot be read
};

LibrarySet::LibrarySet(const QString &folder, const QString &rateField) : m_folder(folder), m_rateField(rateField) {}

LibrarySet::~LibrarySet() = default;

const LibrarySet::Library &LibrarySet::library(const QString &key)
{
    if (auto it = m_byKey.constFind(key); it != m_byKey.constEnd())
        return *it;
    if (!m_listed) {
        for (const QString &file : listFiles(m_folder, QStringLiteral(".KXCJ"))) {
            auto c = std::make_unique<Candidate>();
            c->file = file;
            m_candidates.push_back(std::move(c));
        }
        m_listed = true;
    }
    for (const auto &c : m_candidates) {
        if (!c->tried) {
            c->tried = true;
            try {
                c->db = OpenDB(c->file);
            } catch (const std::exception &) {
                continue; // not a library one can read: passed over as the search does
            }
        }
        if (!c->db.isOpen())
            continue;
        bool holds = false;
        try {
            dao::RowReader probe(c->db, QStringLiteral("SELECT 1 FROM KeyInfo WHERE WithCode=?"), {key});
            holds = probe.next();
        } catch (const std::exception &) {
            continue; // no KeyInfo
        }
        if (!holds)
            continue;
        Library lib;
        lib.file = c->file;
        lib.db = c->db;
        lib.shortName = GetKeyInfo(lib.db, QStringLiteral("ShortName"));
        lib.defaultMachMDB = GetKeyInfo(lib.db, QStringLiteral("DefaultMachMDB"));
        lib.hasRateField = lib.db.hasTable(QStringLiteral("Mate")) && lib.db.hasField(QStringLiteral("Mate"), m_rateField);
        return *m_byKey.insert(key, lib);
    }
    throw MateTableError(QStringLiteral("%1: 没有键为 \"%2\" 的材料库 (.KXCJ)").arg(m_folder, key));
}

QHash<QString, QString> LibrarySet::machineDefaults() const
{
    QHash<QString, QString> defaults;
    for (auto it = m_byKey.constBegin(); it != m_byKey.constEnd(); ++it)
        defaults.insert(it.key(), it->defaultMachMDB);
    return defaults;
}

namespace {

// The records of the IDs in a Mate table; rate is the SQL of the rate column ("NULL" for none).
QHash<qint32, MateRecord> readRecords(const dao::Database &db, const QString &rate, bool hasRate,
                                      const std::vector<qint32> &ids)
{
    QHash<qint32, MateRecord> out;
    if (ids.empty())
        return out;
    dao::RowReader reader = readRowsOf(db, QStringLiteral("ID, Code, Name, Unit, Kind, Class, %1").arg(rate),
                                    QStringLiteral("Mate"), QStringLiteral("ID"), ids);
    out.reserve(qsizetype(ids.size()));
    RepeatedTexts units, kinds, classes; // shared by the rows that repeat them
    while (reader.next()) {
        const qint32 id = idAt(reader, 0);
        if (out.contains(id))
            continue;
        MateRecord r;
        r.code = reader.text(1);
        r.name = reader.text(2);
        r.unit = units.at(reader, 3);
        r.kind = kinds.at(reader, 4);
        r.klass = classes.at(reader, 5);
        r.rate = numberAt(reader, 6);
        r.rateField = hasRate;
        out.insert(id, r);
    }
    return out;
}

} // namespace

QHash<qint32, MateRecord> LibrarySet::records(const QString &key, const std::vector<qint32> &ids)
{
    const Library &lib = library(key);
    // The rate field's name comes from the work's settings: it enters SQL only as the library's
    // own spelling of a field it has.
    const QString rate = lib.hasRateField ? lib.db.quoteField(QStringLiteral("Mate"), m_rateField) : QStringLiteral("NULL");
    return readRecords(lib.db, rate, lib.hasRateField, ids);
}

QHash<qint32, MateRecord> ownRecords(const dao::Database &work, const std::vector<qint32> &ids)
{
    // A resource of the work has no library rate.
    return readRecords(work, QStringLiteral("NULL"), false, ids);
}

} // namespace qv::mate
