// The quota-library update against a local update server: install, up to date, update, a
// missing archive, hostile and oversized archives, refused targets; and the update list alone.
// Nothing downloaded is run or registered, and the folders afterwards hold exactly what they
// should.
#include "libraryfixture.h"

#include "deupdate.h"
#include "frmnet_updatedeinfo.h"
#include "foundation/keyinfo.h"
#include "grid/grid.h"

#include <QtEndian>

using namespace libraryfixture;
using qv::view::ApplyUpdateList;
using qv::view::DEUpdateReport;
using qv::view::UpdateDELibrary;

namespace {

// Runs the list step alone: the files are laid directly into the folder an archive would be
// unpacked to, with no download or dialog involved.
class UpdateListTest : public LibraryTest
{
protected:
    UpdateListTest() : unpacked(app + QStringLiteral("Temp/升级/定额库/L/")) { QDir().mkpath(unpacked); }
    QString put(const QString &name, const QByteArray &bytes = "content")
    {
        // write() is given a path relative to the temporary folder, hence the conversion from the
        // full path.
        return tmp.write(QDir(tmp.path()).relativeFilePath(unpacked + name), bytes);
    }
    bool apply(const QList<QStringList> &entries)
    {
        put(QStringLiteral("Update.xml"), updateList(entries));
        return ApplyUpdateList(unpacked + QStringLiteral("Update.xml"), app, data, &report);
    }
    QString unpacked;
    DEUpdateReport report;
};

// Runs the whole update of "L.KXDE": version list, version window, archive download, unpacking and
// the list step. Answers to the dialogs are queued before update() is called, in the order the
// dialogs will open.
class UpdateTest : public LibraryTest
{
protected:
    QString version(const QString &library) { return qv::GetKeyInfo(qv::OpenDB(library), QStringLiteral("Ver")); }
    // An archive installing library "L.KXDE" of version v.
    QByteArray libraryArchive(const QString &v, const QList<QStringList> &extra = {}, const QList<ZipEntry> &files = {})
    {
        // The library is built as a real database, read into memory and then deleted with its
        // folder, so an installed copy found later can only have come from the archive.
        const QString built = quotaLibrary(tmp.path() + QStringLiteral("built/L.KXDE"), "L", "新定额", v);
        // extra adds lines to the list and files adds contents to the archive. They are separate,
        // so a test that wants a listed file to be present must pass both.
        QList<ZipEntry> entries{{QStringLiteral("Update.xml"),
                                 updateList(QList<QStringList>{{"L.KXDE", "...\\造价资料\\定额库\\L.KXDE", "0"}} + extra)},
                                {QStringLiteral("L.KXDE"), bytesOf(built)}};
        QFile::remove(built);
        QDir(tmp.path() + QStringLiteral("built")).removeRecursively();
        return zip(entries + files);
    }
    // The results expected below are 0 for installed, 1 for no server address or a failed archive
    // download, 2 for an archive that is not accepted, 3 for an invalid library name or a list not
    // fully applied, and 4 for declined by the user.
    int update() { return UpdateDELibrary(QStringLiteral("L.KXDE"), app, data, &report); }
    DEUpdateReport report;
};

} // namespace

TEST_F(UpdateListTest, shouldCopyEachEntryBelowTheApplicationOrDataFolderAndDeleteTheList)
{
    qv::test::createDatabase(unpacked + QStringLiteral("a.KXHS"), {QStringLiteral("keyinfo"), QStringLiteral("hslib")});
    put(QStringLiteral("sub/b.txt"));
    quotaLibrary(unpacked + QStringLiteral("c.KXDE"), "C", "丙定额");
    put(QStringLiteral("QvView.ocx"));
    QFile::remove(data); // the data folder's subfolders are made on the way
    // A full path written with backslashes is accepted too, as long as it lies in the data folder.
    const QString dataFull = QString(data + QStringLiteral("定额库/c.KXDE")).replace(QLatin1Char('/'), QLatin1Char('\\'));
    // A leading "..." stands for the application folder, except that "...\造价资料" leads to the data
    // folder: b.txt lands below 程序 but a.KXHS below 造价资料. The last two entries, one without a
    // source file and one with too few attributes, are passed over without a report and do not
    // make the call fail.
    EXPECT_TRUE(apply({{"a.KXHS", "...\\造价资料\\定额库\\换算库\\a.KXHS", "0"},
                       {"sub\\b.txt", "...\\用户数据\\说明\\b.txt", "0"},
                       {"c.KXDE", dataFull, "0"},
                       {"QvView.ocx", "<SYS>\\QvView.ocx", "1"},
                       {"missing.txt", "...\\m.txt", "0"},
                       {"two attributes only", "...\\x.txt"}}));
    // The three installed files are gone from the unpacked folder, and so is Update.xml; only the
    // component that was skipped remains there.
    EXPECT_EQ(files(), (QStringList{"升级/L/QvView.ocx", "程序/用户数据/说明/b.txt", "造价资料/定额库/c.KXDE",
                                    "造价资料/定额库/换算库/a.KXHS"}));
    EXPECT_EQ(report.skipped, QStringList{"QvView.ocx"});
    EXPECT_TRUE(report.refused.isEmpty() && report.failed.isEmpty());
    EXPECT_EQ(report.installed.size(), 3);
}

TEST_F(UpdateListTest, shouldRefuseTargetsOutsideItsFoldersAndProgramFilesYetCopyTheOthers)
{
    // This folder is a sibling of the application folder, so "...\..\外部" resolves to it exactly.
    // It exists and can be written to, which means that an empty folder at the end is due to the
    // refusal and not to a missing path.
    const QString outside = tmp.path() + QStringLiteral("外部/");
    QDir().mkpath(outside);
    QFile::link(outside, app + QStringLiteral("链接"));
    const struct
    {
        const char *name, *target;
    } hostile[] = {
        {"s.txt", "<sys>\\s.txt"},                       // the system folder, in small letters
        {"f.txt", "/etc/qv_update_test.txt"},            // a full path elsewhere
        {"u.txt", "...\\..\\外部\\u.txt"},               // leaving the application folder
        {"d.txt", "...\\造价资料\\..\\..\\外部\\d.txt"}, // leaving the data folder
        {"r.txt", "定额库\\r.txt"},                      // relative to nothing
        {"l.txt", "...\\链接\\l.txt"},                   // through a link
        {"p.so", "...\\p.so"},                           // program files never land
        {"e.EXE", "...\\bin\\e.EXE"},
        {"..\\o.txt", "...\\o.txt"},                     // a source outside the list's folder
        {"fake.KXDE", "...\\造价资料\\定额库\\L.KXDE"},     // no database: the library stays
    };
    // A valid library already stands at the target of fake.KXDE, whose content is plain text. The
    // source therefore has to be checked before the target is replaced.
    const QString library = quotaLibrary(QStringLiteral("L.KXDE"), "L", "定额");
    const QByteArray before = bytesOf(library);
    QList<QStringList> entries{{"good.txt", "...\\good.txt", "0"}};
    put(QStringLiteral("good.txt"));
    // A real file one level above the unpacked folder, where "..\o.txt" points. Without it the
    // entry could be passed over as a missing source, which is not reported.
    tmp.write(QStringLiteral("程序/Temp/升级/定额库/o.txt"), "beside the unpacked folder");
    for (const auto &h : hostile) {
        // Each source is created for the same reason: the entry has to be judged by its target and
        // not dropped because its file is absent.
        put(QString::fromUtf8(h.name));
        entries << QStringList{QString::fromUtf8(h.name), QString::fromUtf8(h.target), "0"};
    }
    // One bad entry makes the result false and keeps the list, yet good.txt is still installed:
    // the list is not all or nothing.
    EXPECT_FALSE(apply(entries));
    EXPECT_TRUE(QFileInfo::exists(unpacked + QStringLiteral("Update.xml")));
    EXPECT_TRUE(QFileInfo::exists(app + QStringLiteral("good.txt")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/etc/qv_update_test.txt")));
    EXPECT_TRUE(QDir(outside).isEmpty());
    // The sum leaves open whether an entry counts as refused or failed, but together with the loop
    // below it demands one report for each.
    EXPECT_EQ(report.refused.size() + report.failed.size(), qsizetype(std::size(hostile)));
    for (const auto &h : hostile) {
        const QString name = QString::fromUtf8(h.name);
        const bool named = (report.refused + report.failed).filter(name + QStringLiteral("：")).size() == 1;
        EXPECT_TRUE(named) << h.name;
        // This name points above the list's folder, so the check for a file left beside the list
        // does not apply to it.
        if (name != QLatin1String("..\\o.txt")) {
            EXPECT_TRUE(QFileInfo::exists(unpacked + name)) << h.name; // left beside the list
        }
    }
    EXPECT_EQ(report.installed, QStringList{app + QStringLiteral("good.txt")});
    EXPECT_EQ(bytesOf(library), before);
}

// A readable list without entries counts as applied and is deleted. A wrong root element, cut-off
// XML, a document type declaration or an empty file gives false and leaves the file in place, so
// both expectations follow from the one flag.
TEST_F(UpdateListTest, shouldTellAnEmptyListFromOneThatCannotBeRead)
{
    const struct
    {
        const char *xml;
        bool applied;
    } cases[] = {
        {"<Update/>", true},
        {"<Update>\n  <!-- nothing -->\n</Update>", true},
        {"<Other><File a=\"x\" b=\"y\" c=\"0\"/></Other>", false},
        {"<Update><File a=\"x\"", false},
        {"<!DOCTYPE Update [<!ENTITY e \"x\">]><Update/>", false},
        {"", false},
    };
    for (const auto &c : cases) {
        const QString list = put(QStringLiteral("Update.xml"), c.xml);
        EXPECT_EQ(ApplyUpdateList(list, app, data), c.applied) << c.xml;
        EXPECT_EQ(QFileInfo::exists(list), !c.applied) << c.xml;
    }
    EXPECT_FALSE(ApplyUpdateList(unpacked + QStringLiteral("none.xml"), app, data, &report));
    EXPECT_FALSE(report.failure.isEmpty());
}

TEST_F(UpdateTest, shouldInstallALibraryThatIsNotPresentWithoutAskingForItsVersion)
{
    // The component is both listed and packed, so its absence from the installed files comes from
    // being skipped and not from a missing source.
    serve(QStringLiteral("L.rar"), libraryArchive("3", {{"QvL.ocx", "<SYS>\\QvL.ocx", "1"}},
                                                   {{QStringLiteral("QvL.ocx"), "MZ component"}}));
    answerDownload();
    EXPECT_EQ(update(), 0);
    EXPECT_EQ(version(quotas + QStringLiteral("L.KXDE")), "3");
    // The single request is the archive; with no library installed, no version list is fetched.
    EXPECT_EQ(server.requestTargets().size(), 1);
    EXPECT_EQ(report.skipped, QStringList{"QvL.ocx"});
    // The archive is gone; what stays unpacked is the component nobody installs.
    EXPECT_EQ(files(), (QStringList{"升级/L/QvL.ocx", "造价资料/定额库/L.KXDE"}));
}

TEST_F(UpdateTest, shouldOfferAnUpToDateLibraryAndLeaveItWhenDeclined)
{
    const QString installed = quotaLibrary(QStringLiteral("L.KXDE"), "L", "定额", "2");
    const QByteArray before = bytesOf(installed);
    // The server says "2.0" and the library "2", and the heading asserted below still calls it up
    // to date, so the versions are not compared as plain text.
    serve(QStringLiteral("L.xml"), versionList("2.0"));
    serve(QStringLiteral("L.rar"), libraryArchive("2"));
    answerDownload();
    QString heading;
    answerVersions("cmdCancel", &heading);
    EXPECT_EQ(update(), 4);
    EXPECT_EQ(heading, "定额库数据为最新[2]版，不需要更新！");
    EXPECT_EQ(bytesOf(installed), before);
    // Only the version list was requested. The archive is served all the same, so a download in
    // spite of the refusal would succeed and be noticed here.
    EXPECT_EQ(server.requestTargets().size(), 1);
    EXPECT_EQ(files(), (QStringList{"升级/L.xml", "造价资料/定额库/L.KXDE"}));
}

TEST_F(UpdateTest, shouldListTheChangesAndReplaceTheLibraryWhenTheUserStarts)
{
    quotaLibrary(QStringLiteral("L.KXDE"), "L", "定额", "1");
    serve(QStringLiteral("L.xml"), versionList("2", {{"土石方工程", 0}, {"A1-1 勘误", 1}}));
    serve(QStringLiteral("L.rar"), libraryArchive("2"));
    answerDownload();
    QString heading;
    auto &info = qv::view::frmNet_UpdateDEInfo::shared();
    QStringList rows;
    // The window is read from inside the answer, while it is open, and the click on cmdSure then
    // lets update() go on to the second download. Row 0 is the heading, so the changes start at
    // row 1. The change given with 0 is shown underlined, the one with 1 is not.
    dialogs.answerForm([&](QDialog &form) {
        heading = form.findChild<QLabel *>(QStringLiteral("lblTitle"))->text();
        for (int r = 1; r < info.changes()->rows(); ++r)
            rows << info.changes()->textMatrix(r, 1) + QLatin1Char('|')
                        + info.changes()->cell(qv::grid::CellProperty::FontUnderline, r, 1).toString();
        form.findChild<QPushButton *>(QStringLiteral("cmdSure"))->click();
    });
    answerDownload();
    EXPECT_EQ(update(), 0);
    EXPECT_EQ(heading, "当前定额库版本 [1] 最新版本 [2],更新内容如下：");
    EXPECT_EQ(rows, (QStringList{"土石方工程|true", "A1-1 勘误|false"}));
    EXPECT_EQ(version(quotas + QStringLiteral("L.KXDE")), "2");
    EXPECT_EQ(files(), (QStringList{"升级/L.xml", "造价资料/定额库/L.KXDE"}));
}

TEST_F(UpdateTest, shouldFailWithoutTouchingTheLibraryWhenTheArchiveIsMissing)
{
    const QString installed = quotaLibrary(QStringLiteral("L.KXDE"), "L", "定额", "1");
    const QByteArray before = bytesOf(installed);
    // A version list that cannot be fetched opens no version window, so two download answers are
    // enough. A list that arrives but cannot be read does open it, as a later test shows.
    answerDownload(); // the version list: 404, the update goes on
    answerDownload(); // the archive: 404
    EXPECT_EQ(update(), 1);
    EXPECT_EQ(bytesOf(installed), before);
    EXPECT_EQ(server.requestTargets().size(), 2);
    EXPECT_EQ(files(), QStringList{"造价资料/定额库/L.KXDE"});
}

TEST_F(UpdateTest, shouldRefuseHostileAndOversizedArchivesBeforeWritingAnything)
{
    const QString installed = quotaLibrary(QStringLiteral("L.KXDE"), "L", "定额", "1");
    const QByteArray before = bytesOf(installed);
    serve(QStringLiteral("L.xml"), versionList("2"));
    const QByteArray good = libraryArchive("2");
    QByteArray oversized = zip({{QStringLiteral("Update.xml"), updateList({})}, {QStringLiteral("big.KXDE"), "small"}});
    // The directory says the second entry unpacks to nearly 4 GB.
    const qsizetype directory = oversized.lastIndexOf("PK\x01\x02");
    // In a ZIP directory entry the unpacked size is the four-byte field at offset 24. lastIndexOf
    // finds the entry of big.KXDE because it was packed last. The value is 4294967280, while the
    // real content is five bytes, so only a check of the declared size can reject this archive up
    // front.
    qToLittleEndian<quint32>(0xFFFFFFF0u, oversized.data() + directory + 24);
    // In the first case the misplaced path comes after two ordinary entries, so all names must be
    // checked before the first file is written. The halved archive loses its end, where ZIP keeps
    // the directory.
    const QByteArray cases[] = {
        zip({{QStringLiteral("Update.xml"), updateList({{"x.KXDE", "...\\x.KXDE", "0"}})},
             {QStringLiteral("x.KXDE"), "x"},
             {QStringLiteral("../../../造价资料/定额库/L.KXDE"), "evil"}}),
        zip({{QStringLiteral("Update.xml"), updateList({})}, {QStringLiteral("/tmp/qv_absolute.txt"), "evil"}}),
        zip({{QStringLiteral("Update.xml"), updateList({})}, {QStringLiteral("..\\..\\evil.txt"), "evil"}}),
        oversized,
        good.left(good.size() / 2),
        QByteArray("not an archive"),
    };
    for (const QByteArray &archive : cases) {
        // Every round begins with version 1 still installed, because the one before changed
        // nothing. The version window therefore opens again and the same three answers fit each
        // archive.
        serve(QStringLiteral("L.rar"), archive);
        answerDownload();
        answerVersions("cmdSure");
        answerDownload();
        EXPECT_EQ(update(), 2);
        EXPECT_FALSE(report.failure.isEmpty());
        EXPECT_EQ(bytesOf(installed), before);
        EXPECT_EQ(files(), (QStringList{"升级/L.xml", "造价资料/定额库/L.KXDE"}));
    }
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/qv_absolute.txt")));
}

TEST_F(UpdateTest, shouldReportASystemFolderTargetAndKeepTheList)
{
    serve(QStringLiteral("L.rar"), libraryArchive("2", {{"QvL.txt", "<SYS>\\QvL.txt", "0"}},
                                                   {{QStringLiteral("QvL.txt"), "for the system folder"}}));
    answerDownload();
    // The result is 3 although the library was installed: a single refused entry decides the
    // return value, and the caller has to read the report to learn what did arrive.
    EXPECT_EQ(update(), 3);
    EXPECT_EQ(report.refused.size(), 1);
    EXPECT_TRUE(report.refused.value(0).startsWith(QStringLiteral("QvL.txt：")));
    // The library itself is installed; the list and the refused file stay for the user to see.
    EXPECT_EQ(files(), (QStringList{"升级/L/QvL.txt", "升级/L/Update.xml", "造价资料/定额库/L.KXDE"}));
}

TEST_F(UpdateTest, shouldNeverTakeAnEarlierAcceptanceForAnAnswer)
{
    quotaLibrary(QStringLiteral("L.KXDE"), "L", "定额", "1");
    serve(QStringLiteral("L.xml"), versionList("2"));
    serve(QStringLiteral("L.rar"), libraryArchive("2"));
    // The first update is accepted in full. The version window is a shared instance that outlives
    // the call, so its acceptance could still be set when the next update opens it.
    answerDownload();
    answerVersions("cmdSure");
    answerDownload();
    ASSERT_EQ(update(), 0);

    // A version list that cannot be read, and the window closed: declined, nothing fetched.
    serve(QStringLiteral("L.xml"), "<Update/>");
    answerDownload();
    QString heading;
    answerVersions("cmdClose", &heading);
    EXPECT_EQ(update(), 4);
    EXPECT_EQ(heading, "无法读取定额库的版本信息。");
    // Two requests belong to the first update and one to the second, its version list; closing the
    // window fetched no archive.
    EXPECT_EQ(server.requestTargets().size(), 3);
}

TEST_F(UpdateTest, shouldSayThatNoServerIsSetAndThatANameIsNoFileName)
{
    QFile::remove(app + QStringLiteral("System/Config.mdb"));
    EXPECT_EQ(update(), 1);
    EXPECT_TRUE(report.failure.contains(QStringLiteral("UpdateURL")));
    // ".KXDE" has nothing before its extension and is rejected as a name. This gives 3 and not the
    // 1 of the missing server address, so the name is checked first.
    EXPECT_EQ(UpdateDELibrary(QStringLiteral(".KXDE"), app, data, &report), 3);
    EXPECT_TRUE(report.failure.contains(QStringLiteral("无效")));
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(server.requestTargets().isEmpty());
}
