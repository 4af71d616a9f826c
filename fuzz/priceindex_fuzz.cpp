// The server's price index as downloaded: arbitrary bytes stand in the unpack folder as
// "MatePriceIndex.mdb", then the update list dialog loads it and its files are merged into a
// local index. Properties: no crash or hang, every failure is an exception of the documented
// kinds, and nothing is created or changed outside the files the update may write.
#include "dao/daoerror.h"
#include "dao/engine.h"
#include "foundation/frmpub_download_price.h"
#include "foundation/priceerror.h"
#include "foundation/priceupdate.h"
#include "grid/grid.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QString sandboxTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    return shm.isDir() && shm.isWritable() ? QStringLiteral("/dev/shm/qv_priceindex_fuzz-XXXXXX")
                                           : QDir::tempPath() + QStringLiteral("/qv_priceindex_fuzz-XXXXXX");
}

const char *kIndexDdl = "CREATE TABLE \"Index\" (ID INTEGER PRIMARY KEY AUTOINCREMENT, ParentID LONG DEFAULT 0, "
                        "OCode LONG, Name TEXT(255) COLLATE NOCASE, WithFileName TEXT(255) COLLATE NOCASE, "
                        "CreatDate DATETIME, ModifyDate DATETIME, SM LONGTEXT COLLATE NOCASE);"
                        "INSERT INTO \"Index\" (ParentID, OCode, Name, WithFileName, ModifyDate) "
                        "VALUES (0, 1, 'a', 'a.KXJG', '2024-01-01'), (0, 2, 'mine', 'mine.KXJG', NULL);";

struct Sandbox
{
    QTemporaryDir root{sandboxTemplate()};
    QString work, data, priceFolder, localIndex, unpacked, outsideFile;
    QByteArray localBytes;

    Sandbox()
    {
        work = root.path() + QStringLiteral("/w/");
        data = work + QStringLiteral("data/");
        priceFolder = data + QStringLiteral("材料价格文件/K/");
        localIndex = priceFolder + QStringLiteral("MatePriceIndex.mdb");
        unpacked = work + QStringLiteral("app/Temp/升级/材料价格/K/MatePriceIndex.mdb");
        outsideFile = root.path() + QStringLiteral("/outside.KXJG");
        const QString seed = root.path() + QStringLiteral("/local.mdb");
        qv::dao::Engine().createDatabase(seed, QString::fromUtf8(kIndexDdl)).close();
        QFile file(seed);
        file.open(QIODevice::ReadOnly);
        localBytes = file.readAll();
        QFile::remove(seed);
        write(outsideFile, "outside");
    }

    static void write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            abort();
    }

    void reset(const QByteArray &serverIndex)
    {
        QDir(work).removeRecursively();
        write(localIndex, localBytes);
        write(priceFolder + QStringLiteral("a.KXJG"), "a");
        write(unpacked, serverIndex);
    }

    // Every file below the root must be one the update may write; the outside file is unchanged.
    void check() const
    {
        const QSet<QString> allowed = {localIndex, localIndex + QStringLiteral("-journal"), unpacked,
                                       unpacked + QStringLiteral("-journal"), priceFolder + QStringLiteral("a.KXJG"),
                                       outsideFile};
        QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!allowed.contains(path)) {
                fprintf(stderr, "unexpected file written: %s\n", qPrintable(path));
                abort();
            }
        }
        QFile file(outsideFile);
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != "outside")
            abort();
    }
};

Sandbox *sandbox = nullptr;
// One dialog for every run, as the library keeps one: each loading starts from its header row.
qv::frmPub_DownLoad_Price *list = nullptr;

void run(const QByteArray &serverIndex)
{
    sandbox->reset(serverIndex);
    try {
        list->Load();
    } catch (const qv::dao::DaoError &) {
        // A damaged download ends the loading; the update then changes nothing.
    }
    QStringList names;
    const qv::grid::Grid &grid = list->grid();
    for (int r = 1; r < grid.rows(); ++r) {
        if (!grid.textMatrix(r, 7).isEmpty())
            names.append(grid.textMatrix(r, 7));
    }
    // Every listed name, as if each had been installed: the merge sees the worst the index holds.
    if (!names.isEmpty()) {
        try {
            const qv::dao::Engine engine;
            qv::MergeUpdatedIndex(engine.openDatabase(sandbox->unpacked), engine.openDatabase(sandbox->localIndex), names);
        } catch (const qv::dao::DaoError &) {
            // Nothing merged; the local index stays as it was.
        }
    }
    sandbox->check();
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
    list = new qv::frmPub_DownLoad_Price;
    list->SetDataPath(sandbox->data);
    list->SetMateKey(QStringLiteral("K"));
    list->SetFileFullName(sandbox->unpacked);
    // The first loading initialises fonts and caches that live as long as the process.
    run(sandbox->localBytes);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    run(QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(size)));
    return 0;
}
