#pragma once
// An application folder with its templates and a data folder whose quota folder holds real
// quota libraries, a local update server the application folder's Config.mdb names, and the
// dialog script, for the quota-library chooser and update suites. The download dialog is
// answered as a user would: wait for its outcome, close it after an error.
#include "downloaddialog.h"
#include "httpserver.h"
#include "qtprinters.h"
#include "samplezip.h"
#include "tempfolder.h"
#include "testdb.h"

#include "foundation/pricefiles.h"
#include "ui/scripteddialogs.h"

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace libraryfixture {

using qv::sample::ZipEntry;
using qv::test::TableRows;

inline TableRows keyInfo(const QList<QPair<QString, QString>> &codes)
{
    TableRows t{QStringLiteral("KeyInfo"), {QStringLiteral("Code"), QStringLiteral("WithCode")}, {}};
    for (const auto &c : codes)
        t.rows << QVariantList{c.first, c.second};
    return t;
}

class LibraryTest : public ::testing::Test
{
protected:
    LibraryTest()
        : app(tmp.path() + QStringLiteral("程序/")), data(tmp.path() + QStringLiteral("造价资料/")),
          quotas(data + QStringLiteral("定额库/"))
    {
        qv::ui::ScriptedDialogs::setFailureReporter([](const QString &why) { ADD_FAILURE() << why.toStdString(); });
        qv::CreatePriceTemplates(app, QStringLiteral(QV_SCHEMA_DIR));
        qv::test::createDatabase(app + QStringLiteral("System/WithDE.mdb"), {QStringLiteral("keyinfo")});
        QDir().mkpath(quotas);
        QDir().mkpath(app + QStringLiteral("Temp"));
        qv::test::createDatabase(app + QStringLiteral("System/Config.mdb"), {QStringLiteral("keyinfo")},
                                 {keyInfo({{QStringLiteral("UpdateURL"), server.baseUrl()}})});
    }

    // A quota library of the quota folder (or of a full path) with its KeyInfo.
    QString quotaLibrary(const QString &name, const QString &key, const QString &shown, const QString &version = "1")
    {
        const QString file = name.contains(QLatin1Char('/')) ? name : quotas + name;
        QDir().mkpath(QFileInfo(file).path());
        QFile::remove(file);
        return qv::test::createDatabase(file, {QStringLiteral("keyinfo"), QStringLiteral("delib")},
                                        {keyInfo({{"Key", key},
                                                  {"Name", shown},
                                                  {"Man", "张工"},
                                                  {"Date", "2024-01-05"},
                                                  {"Direction", shown + "的说明"},
                                                  {"Ver", version}}),
                                         {QStringLiteral("DMIndex"),
                                          {"ID", "ParentID", "OCode", "Name", "Class"},
                                          {{1, 0, 1, "定额", ""}, {2, 1, 2, shown, "01"}}}});
    }
    QByteArray bytesOf(const QString &file) const
    {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    QByteArray zip(const QList<ZipEntry> &entries) const
    {
        const QString file = tmp.path() + QStringLiteral("zip.tmp");
        qv::sample::WriteZipArchive(file, entries);
        const QByteArray bytes = bytesOf(file);
        QFile::remove(file);
        return bytes;
    }
    // An update list of (file name, target, flag) entries.
    static QByteArray updateList(const QList<QStringList> &entries)
    {
        QString xml = QStringLiteral("<?xml version=\"1.0\"?>\n<Update>\n");
        for (const QStringList &e : entries)
            xml += QStringLiteral("<File Name=\"%1\" To=\"%2\" Reg=\"%3\"/>\n")
                       .arg(e.value(0).toHtmlEscaped(), e.value(1).toHtmlEscaped(), e.value(2));
        return (xml + QStringLiteral("</Update>\n")).toUtf8();
    }
    static QByteArray versionList(const QString &version, const QList<QPair<QString, int>> &changes = {})
    {
        QString xml = QStringLiteral("<Update><Info Ver=\"%1\">").arg(version);
        for (const auto &[text, kind] : changes)
            xml += QStringLiteral("<Item T=\"%1\" K=\"%2\"/>").arg(text).arg(kind);
        return (xml + QStringLiteral("</Info></Update>")).toUtf8();
    }
    void serve(const QString &name, const QByteArray &bytes)
    {
        server.serve(QStringLiteral("更新数据/定额库/") + name, bytes);
    }

    void answerDownload() { dialogs.answerForm(qv::test::waitForDownload); }
    // Answers the version dialog with one of its buttons, noting its heading.
    void answerVersions(const char *button, QString *heading = nullptr)
    {
        dialogs.answerForm([button, heading](QDialog &form) {
            if (heading)
                *heading = form.findChild<QLabel *>(QStringLiteral("lblTitle"))->text();
            form.findChild<QPushButton *>(QLatin1String(button))->click();
        });
    }

    // Every file below the temporary folder, relative, sorted; "Temp/升级/定额库/" as "升级/".
    QStringList files() const
    {
        QStringList found;
        QDirIterator it(tmp.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QString f = QDir(tmp.path()).relativeFilePath(it.next());
            if (f.startsWith(QStringLiteral("程序/System/")))
                continue; // the templates
            f.replace(QStringLiteral("程序/Temp/升级/定额库/"), QStringLiteral("升级/"));
            found << f;
        }
        found.sort();
        return found;
    }

    qv::test::TempFolder tmp;
    QString app;
    QString data;
    QString quotas;
    qv::test::HttpServer server;
    qv::ui::ScriptedDialogs dialogs;
};

} // namespace libraryfixture
