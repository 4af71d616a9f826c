#pragma once
// A price folder with a local index, a staging application folder and a local update server
// serving generated archives, for the download and price-update suites.
#include "httpserver.h"
#include "qtprinters.h"
#include "tempfolder.h"
#include "ui/scripteddialogs.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>

namespace qv::test {

// One row of table "Index": ID, ParentID, Name, WithFileName, CreatDate, ModifyDate.
struct IndexRow
{
    int id;
    int parentID;
    QString name;
    QString file;
    QString creat;
    QString modify;
};

// (stored name, bytes) pairs of a ZIP archive.
using ZipItems = QList<QPair<QByteArray, QByteArray>>;

// Bytes that do not compress, so an archive of them is as long as they are.
QByteArray noise(int size);

// The bytes of a ZIP archive written with libzip.
QByteArray makeZip(const ZipItems &items);

class UpdateFixture : public ::testing::Test
{
protected:
    UpdateFixture();
    ~UpdateFixture() override;

    // Writes an index database with rows; returns its path.
    QString writeIndex(const QString &path, const QList<IndexRow> &rows) const;
    QByteArray indexBytes(const QList<IndexRow> &rows) const;
    // The bytes of a price file (tables Price and KeyInfo) whose KeyInfo "Name" is mark.
    QByteArray priceFileBytes(const QString &mark) const;
    // The KeyInfo "Name" of the price file at path; the file's bytes when it is no database.
    QByteArray priceMark(const QString &path) const;
    // Serves a file of the library's server folder ("MatePriceIndex.rar", "a.rar").
    void serve(const QString &name, const QByteArray &bytes);
    void serve(const QString &name, const HttpResponse &response);

    // Queues a download-dialog answer that waits for its outcome and closes it after an error.
    void answerDownload();
    // Queues a list-dialog answer that ticks the rows of these files and starts the update.
    void answerList(const QStringList &files);
    void cancelList();

    // Sorted WithFileName values (groups as "<Name>/") of the local index.
    QStringList localListing() const;
    QString localModifyDate(const QString &file) const;
    // Every file and folder below the temporary folder, relative, sorted.
    QStringList everything() const;

    static constexpr const char *kKey = "K";
    TempFolder tmp;
    QString app;
    QString data;
    QString priceFolder;
    QString localIndex;
    HttpServer server;
    ui::ScriptedDialogs dialogs;
};

// Waits, serving events, until the download dialog closed or shows an error; then closes it.
void waitForDownloadOutcome(QDialog &form);

} // namespace qv::test
