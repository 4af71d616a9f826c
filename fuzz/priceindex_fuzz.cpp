// The server's price index as downloaded, through the whole price update: a local update server
// serves the input as "MatePriceIndex.mdb" in the index archive and an archive for every file it
// lists, the update list is ticked, each file is fetched, unpacked and installed, and the rows are
// merged into the local index. The first input byte chooses the user's answers, what the served
// files are, and whether another program keeps an installed file open in write-ahead-log mode.
// Properties: no crash or hang, every failure is an exception of the documented kinds, nothing
// is created or changed outside the files the update may write, the local index stays the
// user's own whole database with the user's rows, every installed file is a whole price database
// in rollback-journal mode with no log beside it, a file held elsewhere is never replaced, no
// temporary is left, and the final count is the number of files installed.
#include "dao/daoerror.h"
#include "dao/engine.h"
#include "file/temporaries.h"
#include "foundation/frmpub_download.h"
#include "foundation/frmpub_download_price.h"
#include "foundation/priceerror.h"
#include "foundation/pricefiles.h"
#include "foundation/priceupdate.h"
#include "foundation/updateurl.h"
#include "grid/grid.h"
#include "httpserver.h"
#include "ui/dialogservice.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <zip.h>

namespace {

[[noreturn]] void fail(const char *what, const QString &detail = {})
{
    fprintf(stderr, "%s %s\n", what, qPrintable(detail));
    abort();
}

QString sandboxTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    return shm.isDir() && shm.isWritable() ? QStringLiteral("/dev/shm/qv_priceindex_fuzz-XXXXXX")
                                           : QDir::tempPath() + QStringLiteral("/qv_priceindex_fuzz-XXXXXX");
}

// The first input byte.
struct Mode
{
    explicit Mode(uint8_t b) : replace(b & 1), served(Served((b >> 1) & 3)), holdA(b & 8), cancelList(b & 16), extraEntries(b & 32) {}
    enum class Served { Price, WalPrice, Text, NoPriceTable };
    bool replace;      // Yes to the replace question
    Served served;     // what every served file is
    bool holdA;        // another program keeps a.KXJG open in write-ahead-log mode
    bool cancelList;   // the list is cancelled instead of ticked
    bool extraEntries; // price archives also carry the index's name and a name leaving the folder
};

const char *kIndexDdl = "CREATE TABLE \"Index\" (ID INTEGER PRIMARY KEY AUTOINCREMENT, ParentID LONG DEFAULT 0, "
                        "OCode LONG, Name TEXT(255) COLLATE NOCASE, WithFileName TEXT(255) COLLATE NOCASE, "
                        "CreatDate DATETIME, ModifyDate DATETIME, SM LONGTEXT COLLATE NOCASE);"
                        "CREATE TABLE Mine (Marker TEXT(20));"
                        "INSERT INTO Mine VALUES ('local');"
                        "INSERT INTO \"Index\" (ParentID, OCode, Name, WithFileName, ModifyDate) "
                        "VALUES (0, 1, 'a', 'a.KXJG', '2024-01-01'), (0, 2, 'mine', 'mine.KXJG', NULL);";

const char *kPriceDdl = "CREATE TABLE KeyInfo (Code TEXT(50) COLLATE NOCASE, WithCode LONGTEXT COLLATE NOCASE);"
                        "CREATE TABLE Price (MateID LONG, MateKey TEXT(50) COLLATE NOCASE, DEKey TEXT(50) COLLATE NOCASE, "
                        "Price DOUBLE);";

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("cannot write", path);
}

// The bytes of a database built from ddl, made once per kind.
QByteArray databaseBytes(const QString &scratch, const QString &ddl, bool wal = false)
{
    QFile::remove(scratch);
    qv::dao::Engine().createDatabase(scratch, ddl).close();
    if (wal) {
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(scratch).constData(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; UPDATE KeyInfo SET WithCode=WithCode;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const QByteArray bytes = readAll(scratch);
    QFile::remove(scratch);
    return bytes;
}

QByteArray zipOf(const QList<QPair<QByteArray, QByteArray>> &items, const QString &scratch)
{
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(scratch).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        fail("cannot create an archive");
    for (const auto &[name, bytes] : items) {
        // libzip takes ownership of a copy only when it is not empty.
        void *copy = bytes.isEmpty() ? nullptr : malloc(size_t(bytes.size()));
        if (copy)
            memcpy(copy, bytes.constData(), size_t(bytes.size()));
        zip_source_t *src = zip_source_buffer(za, copy, zip_uint64_t(bytes.size()), copy ? 1 : 0);
        if (zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8) < 0)
            zip_source_free(src);
    }
    if (zip_close(za) != 0) {
        zip_discard(za);
        fail("cannot write an archive");
    }
    const QByteArray bytes = readAll(scratch);
    QFile::remove(scratch);
    return bytes;
}

// The WithFileName values of the input read as an index, as a server's index states them.
QStringList listedNames(const QString &path)
{
    QStringList names;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 10000);
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT DISTINCT WithFileName FROM \"Index\" LIMIT 20", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
                if (text && *text)
                    names << QString::fromUtf8(text);
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return names;
}

// Answers the update's boxes and forms as a user would, in place of the modal loops.
class User final : public qv::ui::DialogBackend
{
public:
    explicit User(const Mode &mode) : m_mode(mode) {}
    QStringList messages;

    qv::ui::Button message(const qv::ui::MessageRequest &request, QWidget *) override
    {
        messages << request.text;
        if (request.buttons == qv::ui::Buttons::YesNoCancel)
            return m_mode.replace ? qv::ui::Button::Yes : qv::ui::Button::No;
        return request.buttons == qv::ui::Buttons::YesNo ? qv::ui::Button::No : qv::ui::Button::Ok;
    }
    QString file(const qv::ui::FileRequest &, QWidget *) override { return {}; }
    QAction *popup(QMenu &, const QPoint &) override { return nullptr; }
    int exec(QDialog &form) override
    {
        // Shown as the dialog service shows a form, closed as a user closes it.
        form.setResult(QDialog::Rejected);
        form.setModal(true);
        form.show();
        if (auto *download = qobject_cast<qv::frmPub_DownLoad *>(&form)) {
            const QDeadlineTimer deadline(10000);
            while (download->isVisible() && !download->statusText().startsWith(QStringLiteral("错误"))
                   && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        } else if (auto *list = qobject_cast<qv::frmPub_DownLoad_Price *>(&form)) {
            if (!m_mode.cancelList) {
                qv::grid::Grid &grid = list->grid();
                for (int r = 1; r < grid.rows(); ++r)
                    grid.setCell(qv::grid::CellProperty::Checked, r, 1, int(qv::grid::Tick::Checked));
                list->startUpdate();
            }
        } else {
            fail("an unexpected form", QString::fromLatin1(form.metaObject()->className()));
        }
        if (auto *download = qobject_cast<qv::frmPub_DownLoad *>(&form)) {
            if (download->isVisible())
                download->cancelDownLoad();
        }
        if (form.isVisible())
            form.reject();
        return form.result();
    }

private:
    Mode m_mode;
};

struct Sandbox
{
    QTemporaryDir root{sandboxTemplate()};
    QString work, app, data, priceFolder, localIndex, serverFolder, outsideFile, scratch;
    QByteArray localBytes, mineBytes, oldABytes;
    QHash<int, QByteArray> served; // by Mode::Served
    QStringList listed;            // the names the server's index lists this run
    QByteArray aBefore;            // a.KXJG as the update found it
    qv::test::HttpServer *server = nullptr;

    Sandbox()
    {
        work = root.path() + QStringLiteral("/w/");
        app = work + QStringLiteral("app/");
        data = work + QStringLiteral("data/");
        priceFolder = data + QStringLiteral("材料价格文件/K/");
        localIndex = priceFolder + QStringLiteral("MatePriceIndex.mdb");
        serverFolder = root.path() + QStringLiteral("/server/");
        outsideFile = root.path() + QStringLiteral("/outside.KXJG");
        scratch = root.path() + QStringLiteral("/scratch.mdb");
        localBytes = databaseBytes(scratch, QString::fromUtf8(kIndexDdl));
        const QString price = QString::fromUtf8(kPriceDdl);
        mineBytes = databaseBytes(scratch, price + QStringLiteral("INSERT INTO KeyInfo VALUES ('Name', 'mine');"));
        oldABytes = databaseBytes(scratch, price + QStringLiteral("INSERT INTO KeyInfo VALUES ('Name', 'old a');"));
        served[int(Mode::Served::Price)] = databaseBytes(scratch, price + QStringLiteral("INSERT INTO KeyInfo VALUES ('Name', 'new');"));
        served[int(Mode::Served::WalPrice)] =
            databaseBytes(scratch, price + QStringLiteral("INSERT INTO KeyInfo VALUES ('Name', 'wal');"), true);
        served[int(Mode::Served::Text)] = QByteArray("a price list as text\n").repeated(50);
        served[int(Mode::Served::NoPriceTable)] =
            databaseBytes(scratch, QStringLiteral("CREATE TABLE KeyInfo (Code TEXT(50), WithCode LONGTEXT);"));
        write(outsideFile, "outside");
        server = new qv::test::HttpServer;
        server->serveFolder(serverFolder);
        qv::SetURL(server->baseUrl());
    }

    void reset(const QByteArray &serverIndex, const Mode &mode)
    {
        QDir(work).removeRecursively();
        QDir(serverFolder).removeRecursively();
        server->clearRequestTargets();
        QDir().mkpath(app + QStringLiteral("Temp"));
        write(localIndex, localBytes);
        write(priceFolder + QStringLiteral("a.KXJG"), oldABytes);
        write(priceFolder + QStringLiteral("mine.KXJG"), mineBytes);
        const QString folder = serverFolder + QStringLiteral("更新数据/材料价格/K/");
        write(folder + QStringLiteral("MatePriceIndex.rar"), zipOf({{"MatePriceIndex.mdb", serverIndex}}, scratch));
        write(scratch, serverIndex);
        listed = listedNames(scratch);
        QFile::remove(scratch);
        for (const QString &name : listed) {
            const QString base = name.section(QLatin1Char('.'), 0, 0);
            // (a name whose archive would be the index archive leaves that archive as it is: the
            // index itself is what such a name fetches)
            if (base.isEmpty() || base.contains(QLatin1Char('/')) || base.contains(QChar(0)) || base.toUtf8().size() > 200
                || base.compare(QLatin1String("MatePriceIndex"), Qt::CaseInsensitive) == 0)
                continue;
            QList<QPair<QByteArray, QByteArray>> items{{name.toUtf8(), served.value(int(mode.served))}};
            if (mode.extraEntries)
                items << QPair<QByteArray, QByteArray>{"MatePriceIndex.mdb", "not the index"}
                      << QPair<QByteArray, QByteArray>{"../../evil.KXJG", "evil"};
            write(folder + base + QStringLiteral(".rar"), zipOf(items, scratch));
        }
    }

    static QString headerMark(const QString &path)
    {
        const QByteArray bytes = readAll(path);
        return bytes.size() > 19 ? QString::number(int(bytes.at(18))) : QStringLiteral("short");
    }

    // A whole price database in rollback-journal mode with nothing beside it.
    static bool wholePriceFile(const QString &path)
    {
        if (headerMark(path) != QLatin1String("1") || QFileInfo::exists(path + QStringLiteral("-wal"))
            || QFileInfo::exists(path + QStringLiteral("-shm")))
            return false;
        sqlite3 *db = nullptr;
        bool whole = false;
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
            whole = sqlite3_exec(db, "SELECT count(*) FROM Price; SELECT count(*) FROM KeyInfo;", nullptr, nullptr, nullptr)
                    == SQLITE_OK;
        sqlite3_close(db);
        return whole;
    }

    void check(const User &user, bool held, bool listShown) const
    {
        // Outside the work folder only the server's files and the untouched outside file.
        if (readAll(outsideFile) != "outside")
            fail("the outside file changed");
        const QStringList top = QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString &name : top) {
            if (name != QLatin1String("w") && name != QLatin1String("server") && name != QLatin1String("outside.KXJG"))
                fail("a file was written outside the work folder", name);
        }
        // The local index is still the user's own database with the user's row.
        {
            sqlite3 *db = nullptr;
            sqlite3_open_v2(QFile::encodeName(localIndex).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_stmt *st = nullptr;
            bool ok = sqlite3_prepare_v2(db, "SELECT (SELECT Marker FROM Mine), (SELECT count(*) FROM \"Index\" "
                                             "WHERE WithFileName='mine.KXJG'), (SELECT integrity_check FROM pragma_integrity_check)",
                                         -1, &st, nullptr)
                          == SQLITE_OK
                      && sqlite3_step(st) == SQLITE_ROW;
            ok = ok && QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))) == "local"
                 && sqlite3_column_int(st, 1) == 1
                 && QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 2))) == "ok";
            sqlite3_finalize(st);
            sqlite3_close(db);
            if (!ok)
                fail("the local index is no longer the user's own whole database");
        }
        const bool mineListed = listed.contains(QStringLiteral("mine.KXJG"), Qt::CaseInsensitive);
        if (!mineListed && readAll(priceFolder + QStringLiteral("mine.KXJG")) != mineBytes)
            fail("the user's own price file changed though the server does not list it");
        // Every file of the price folder is one the update may write; every installed one is whole.
        int installed = 0;
        for (const QString &name : QDir(priceFolder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            const QString path = priceFolder + name;
            if (qv::file::isOwnTemporary(name))
                fail("a temporary was left", path);
            if (name == QLatin1String("MatePriceIndex.mdb"))
                continue;
            if (name == QLatin1String("mine.KXJG") && readAll(path) == mineBytes)
                continue;
            if (held && (name == QLatin1String("a.KXJG-wal") || name == QLatin1String("a.KXJG-shm")))
                continue; // the other program's own log of the file it holds
            if (name == QLatin1String("a.KXJG")) {
                if (readAll(path) == aBefore)
                    continue;
                if (held)
                    fail("a file held in write-ahead-log mode was replaced", path);
            } else if (!qv::IsPriceFileName(name)) {
                fail("a file that is no price file was written", path);
            }
            if (!wholePriceFile(path))
                fail("an installed file is not a whole price database in rollback mode", path);
            ++installed;
        }
        const QStringList finals = user.messages.filter(QRegularExpression(QStringLiteral("^完成\\[ \\d+ \\]")));
        if (listShown != !finals.isEmpty() || finals.size() > 1)
            fail("the final message was shown other than once after the list", user.messages.join(QLatin1Char('|')));
        if (!finals.isEmpty() && finals.first() != QStringLiteral("完成[ %1 ]个价格文件的更新").arg(installed))
            fail("the final count is not the number of files installed", finals.first());
        for (const QString &folder : {app + QStringLiteral("Temp/升级/材料价格/"), app + QStringLiteral("Temp/升级/材料价格/K/")})
            for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                if (qv::file::isOwnTemporary(name))
                    fail("a temporary was left in the staging folder", folder + name);
    }
};

Sandbox *sandbox = nullptr;

void run(const uint8_t *bytes, size_t size)
{
    const Mode mode(size > 0 ? bytes[0] : 0);
    const QByteArray serverIndex(reinterpret_cast<const char *>(bytes + (size > 0 ? 1 : 0)), qsizetype(size > 0 ? size - 1 : 0));
    sandbox->reset(serverIndex, mode);
    User user(mode);
    qv::ui::DialogBackend *previous = qv::ui::installDialogBackend(&user);
    std::unique_ptr<sqlite3, int (*)(sqlite3 *)> holder(nullptr, sqlite3_close);
    if (mode.holdA) {
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(sandbox->priceFolder + QStringLiteral("a.KXJG")).constData(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; SELECT count(*) FROM KeyInfo;", nullptr, nullptr, nullptr);
        holder.reset(db);
    }
    // (a holder in write-ahead-log mode has marked the file so in its header)
    sandbox->aBefore = readAll(sandbox->priceFolder + QStringLiteral("a.KXJG"));
    bool listShown = false;
    try {
        qv::UpdatePriceFiles(QStringLiteral("K"), sandbox->app, sandbox->data);
        listShown = true;
    } catch (const qv::dao::DaoError &) {
        // A damaged download ends the update before its list; nothing is changed then.
    } catch (const qv::PriceError &) {
    } catch (const std::runtime_error &e) {
        fail("an undocumented failure", QString::fromUtf8(e.what()));
    }
    // The silent ends of the update (no index in the archive) show no list and no final message.
    listShown = listShown && !user.messages.filter(QRegularExpression(QStringLiteral("^完成\\["))).isEmpty();
    qv::ui::installDialogBackend(previous);
    sandbox->check(user, mode.holdA, listShown);
    holder.reset();
    // What the host's event loop does between two updates: deliver the grid's queued layout work
    // and delete the sockets and transfers let go of (deleteLater).
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Fontconfig keeps its caches for the life of the process, allocated whenever Qt first asks for
// a font; they are not leaks of the code under test.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_priceindex";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
    sandbox = new Sandbox;
    // The first run initialises fonts and caches that live as long as the process.
    const QByteArray seed = QByteArray(1, '\0') + sandbox->localBytes;
    run(reinterpret_cast<const uint8_t *>(seed.constData()), size_t(seed.size()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    run(bytes, size);
    return 0;
}
