/*
 * Builds the surroundings of an update test: a temporary folder tree, generated index and price
 * databases, ZIP archives and files served over HTTP. A test writes a local index, serves remote
 * files, queues the dialog answers and runs the update, then inspects the folder through the
 * reading helpers. The base address set for the library is shared beyond the fixture, so the
 * constructor sets it and the destructor clears it.
 */
#include "updatefixture.h"

#include "dao/engine.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/frmpub_download.h"
#include "foundation/frmpub_download_price.h"
#include "foundation/updateurl.h"
#include "grid/grid.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <zip.h>

namespace qv::test {

// An xorshift generator with a fixed start value, so every call gives the same bytes and a shorter
// result is a prefix of a longer one.
QByteArray noise(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The start value must not be zero, because shifts and xors would keep it zero forever.
    quint32 x = 2463534242u;
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x);
    }
    return bytes;
}

QByteArray makeZip(const ZipItems &items)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        throw std::runtime_error("cannot create test archive");
    for (const auto &[name, bytes] : items) {
        // libzip reads the buffer only when the archive is closed and then releases it with
        // free(), hence a malloc copy for each entry. At least one byte is requested because
        // malloc(0) may return null.
        void *copy = malloc(size_t(std::max<qsizetype>(bytes.size(), 1)));
        memcpy(copy, bytes.constData(), size_t(bytes.size()));
        zip_source_t *src = zip_source_buffer(za, copy, zip_uint64_t(bytes.size()), 1);
        // A successful add hands the source to the archive; after a failed one it still belongs to
        // the caller.
        if (zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            throw std::runtime_error("cannot add an entry to the test archive");
        }
    }
    // Closing is what writes the archive to disk, so the file can be read only after this.
    if (zip_close(za) != 0)
        throw std::runtime_error("cannot write test archive");
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Paths are joined without adding separators, so the folder strings keep their trailing slash.
// Each path builds on an earlier member, which makes the declaration order in the class matter.
// The index file itself is not created here.
UpdateFixture::UpdateFixture()
    : app(tmp.path() + QStringLiteral("app/")), data(tmp.path() + QStringLiteral("data/")),
      priceFolder(data + QStringLiteral("材料价格文件/K/")), localIndex(priceFolder + QStringLiteral("MatePriceIndex.mdb"))
{
    QDir().mkpath(app + QStringLiteral("Temp"));
    QDir().mkpath(priceFolder);
    SetURL(server.baseUrl());
    ui::ScriptedDialogs::setFailureReporter([](const QString &why) { ADD_FAILURE() << why.toStdString(); });
}

UpdateFixture::~UpdateFixture()
{
    SetURL(QString());
}

QString UpdateFixture::writeIndex(const QString &path, const QList<IndexRow> &rows) const
{
    // The row's id fills both ID and OCode.
    TableRows table{QStringLiteral("Index"),
                    {QStringLiteral("ID"), QStringLiteral("ParentID"), QStringLiteral("OCode"), QStringLiteral("Name"),
                     QStringLiteral("WithFileName"), QStringLiteral("CreatDate"), QStringLiteral("ModifyDate")},
                    {}};
    for (const IndexRow &r : rows)
        table.rows.append({r.id, r.parentID, r.id, r.name, r.file, r.creat, r.modify});
    // Rows of an earlier index at this path must not survive into the new one.
    QFile::remove(path);
    return createDatabase(path, {QStringLiteral("keyinfo"), QStringLiteral("index")}, {table});
}

QByteArray UpdateFixture::indexBytes(const QList<IndexRow> &rows) const
{
    // Declared before the file, so the file is closed before the folder is deleted.
    QTemporaryDir dir;
    QFile file(writeIndex(dir.filePath(QStringLiteral("MatePriceIndex.mdb")), rows));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Stores mark in the KeyInfo row whose Code is "Name", the row priceMark reads back.
QByteArray UpdateFixture::priceFileBytes(const QString &mark) const
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("price.KXJG"));
    createDatabase(path, {QStringLiteral("keyinfo"), QStringLiteral("pricefile")},
                   {{QStringLiteral("KeyInfo"), {QStringLiteral("Code"), QStringLiteral("WithCode")}, {{QStringLiteral("Name"), mark}}}});
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Gives an empty result for a file that cannot be opened as well as for a database without the
// "Name" row.
QByteArray UpdateFixture::priceMark(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // Every SQLite 3 database starts with this text; anything else is returned raw, so tests can
    // use plain bytes as price files.
    if (!bytes.startsWith("SQLite format 3"))
        return bytes;
    dao::Engine engine;
    const dao::Database db = engine.openDatabase(path);
    const dao::Recordset rs = db.openRecordset(QStringLiteral("SELECT WithCode FROM KeyInfo WHERE Code='Name'"));
    return rs.eof() ? QByteArray() : dao::text(rs.value(0)).toUtf8();
}

void UpdateFixture::serve(const QString &name, const QByteArray &bytes)
{
    server.serve(QStringLiteral("更新数据/材料价格/K/") + name, bytes);
}

void UpdateFixture::serve(const QString &name, const HttpResponse &response)
{
    server.serve(QStringLiteral("更新数据/材料价格/K/") + name, response);
}

void waitForDownloadOutcome(QDialog &form)
{
    // The cast is unchecked, so this answer may only meet a download dialog.
    auto &dialog = static_cast<frmPub_DownLoad &>(form);
    const QDeadlineTimer deadline(20000);
    while (dialog.isVisible() && !dialog.statusText().startsWith(QStringLiteral("错误")) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Still visible means an error or the 20 second limit. Both end in a cancel, and a timeout
    // reports nothing here, so the test's own checks must notice it.
    if (dialog.isVisible())
        dialog.cancelDownLoad();
}

void UpdateFixture::answerDownload()
{
    dialogs.answerForm(waitForDownloadOutcome);
}

void UpdateFixture::answerList(const QStringList &files)
{
    // The list is captured by value because the answer runs later, when the caller's argument may
    // be gone.
    dialogs.answerForm([files](QDialog &form) {
        auto &list = static_cast<frmPub_DownLoad_Price &>(form);
        grid::Grid &grid = list.grid();
        // Row 0 is skipped. Column 7 is compared with the wanted file names and column 1 takes the
        // tick; rows that do not match keep the state they had.
        for (int r = 1; r < grid.rows(); ++r) {
            if (files.contains(grid.textMatrix(r, 7)))
                grid.setCell(grid::CellProperty::Checked, r, 1, int(grid::Tick::Checked));
        }
        // Starts even when no row matched.
        list.startUpdate();
    });
}

void UpdateFixture::cancelList()
{
    dialogs.answerForm([](QDialog &form) { form.reject(); });
}

QStringList UpdateFixture::localListing() const
{
    dao::Engine engine;
    const dao::Database db = engine.openDatabase(localIndex);
    QStringList names;
    // INDEX is an SQL keyword, so the table name needs its quotes.
    for (dao::Recordset rs = db.openRecordset(QStringLiteral("SELECT Name, WithFileName FROM \"Index\"")); !rs.eof();
         rs.moveNext()) {
        const QString file = dao::text(rs.value(1));
        // A row without a file name is a group; the slash keeps it apart from files.
        names.append(file.isEmpty() ? dao::text(rs.value(0)) + QLatin1Char('/') : file);
    }
    // The query asks for no order, so sorting makes the result comparable.
    names.sort();
    return names;
}

// Takes the first matching row without testing for an empty result, so file should be in the
// index.
QString UpdateFixture::localModifyDate(const QString &file) const
{
    dao::Engine engine;
    const dao::Database db = engine.openDatabase(localIndex);
    return dao::text(
        db.openRecordset(QStringLiteral("SELECT ModifyDate FROM \"Index\" WHERE WithFileName=?"), {file}).value(0));
}

QStringList UpdateFixture::everything() const
{
    QStringList found;
    // Hidden entries are included so that leftovers of an update show up as well.
    QDirIterator it(tmp.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(tmp.path()).relativeFilePath(it.next()));
    found.sort();
    return found;
}

} // namespace qv::test
