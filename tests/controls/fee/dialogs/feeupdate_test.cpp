// The fee-file update against a local update server: from the explorer's button to the files in
// the fee-file folders, with failing downloads, hostile archives, refused targets and cut-off
// transfers.
#include "dialogfixture.h"
#include "httpserver.h"
#include "updatefixture.h"

#include "feeupdate.h"
#include "frmexplorer.h"
#include "frmnet_updatebylinkfile.h"
#include "grid/grid.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>

using namespace qv;
using namespace qv::test;
using qv::fee::frmExplorer;
using qv::fee::frmNet_UpdateByLinkFile;
using qv::grid::CellProperty;
using qv::grid::Tick;

namespace {

const QString kListPath = QStringLiteral("更新数据/费用/FYList.xml");

// One file row of a list: shown name, From, To.
struct Link
{
    QString name;
    QString from;
    QString to;
};

class FeeUpdate : public DialogFixture
{
protected:
    FeeUpdate()
    {
        const QString host = QStringLiteral("127.0.0.1:%1").arg(server.port());
        config({{QStringLiteral("URL_FY"), host + QStringLiteral("\\更新数据\\费用\\FYList.xml")},
                {QStringLiteral("URL"), host + QStringLiteral("\\更新数据\\费用")}});
    }

    static QByteArray listXml(const QList<Link> &links)
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Update>\n"
                         "  <Row Name=\"标准费用文件\" From=\"\" To=\"\" Level=\"0\"/>\n";
        for (const Link &l : links)
            xml += QStringLiteral("  <Row Name=\"%1\" From=\"%2\" To=\"%3\" Level=\"1\"/>\n")
                       .arg(l.name.toHtmlEscaped(), l.from.toHtmlEscaped(), l.to.toHtmlEscaped())
                       .toUtf8();
        return xml + "</Update>\n";
    }
    // A server file below the base address ("建筑/甲.KXFY").
    void serve(const QString &path, const HttpResponse &response) { server.serve(QStringLiteral("更新数据/费用/") + path, response); }
    void serve(const QString &path, const QByteArray &bytes) { serve(path, HttpResponse::ok(bytes)); }

    // The list as if fetched already, in the staging folder.
    QString stagedList(const QList<Link> &links) const
    {
        return tmp.write(QStringLiteral("app/Temp/升级/费用/FYList.xml"), listXml(links));
    }
    // Ticks every file row of the update dialog and starts the update, whose p_Downloads
    // download dialogs wait for their outcome and whose result message is confirmed.
    void tickAllAndStart(QDialog &form, int p_Downloads)
    {
        auto &update = static_cast<frmNet_UpdateByLinkFile &>(form);
        for (int r = 1; r < update.grid().rows(); ++r)
            update.ToggleRow(r);
        for (int i = 0; i < p_Downloads; ++i)
            dialogs.answerForm(waitForDownloadOutcome);
        dialogs.answer(ui::Button::Ok);
        click(form, "cmdSure");
    }
    void runUpdate(const QString &linkFile, int p_Downloads)
    {
        frmNet_UpdateByLinkFile update;
        update.SetAppPath(app);
        update.SetDataPath(m_dataPath);
        update.SetLinkFile(linkFile);
        update.SetTitle(QStringLiteral("更新费用文件"));
        show(update, [&](QDialog &form) { tickAllAndStart(form, p_Downloads); });
    }
    // The bytes of a database built from these schema files, as the server holds one.
    QByteArray databaseBytes(const QStringList &p_Schemas) const
    {
        const QString file = tmp.file(QStringLiteral("server-%1.db").arg(++m_built));
        createDatabase(file, p_Schemas);
        return tmp.read(QFileInfo(file).fileName());
    }
    QByteArray feeFileBytes() const { return databaseBytes({QStringLiteral("feefile")}); }
    QByteArray rateStandardBytes() const { return databaseBytes({QStringLiteral("keyinfo"), QStringLiteral("ratestandard")}); }

    // Every file below the fee-file folders, relative to the data folder.
    QStringList feeFolders() const
    {
        QStringList files;
        for (const char *folder : {"费用文件", "System", "费率模板"}) {
            QDirIterator it(data + QString::fromUtf8(folder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                files << QDir(data).relativeFilePath(it.next());
        }
        files.sort();
        return files;
    }
    // Every file of the whole temporary folder, relative.
    QStringList everything() const
    {
        QStringList files;
        QDirIterator it(tmp.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(tmp.path()).relativeFilePath(it.next());
        return files;
    }

    HttpServer server;
    QString m_dataPath; // "" for the application folder's "造价资料/"
    mutable int m_built = 0;
};

} // namespace

TEST_F(FeeUpdate, shouldInstallOnlyTheGoodFileWhenOneIsMissingOnTheServerAndOneArchiveIsHostile)
{
    // Given a list of three files: a good archive, one the server does not have, and an archive
    // that would also write outside its folder
    server.serve(kListPath, listXml({{QStringLiteral("建筑\\甲.KXFY"), QStringLiteral("...\\建筑\\甲.rar"),
                                      QStringLiteral("...造价资料\\费用文件\\建筑\\甲.KXFY")},
                                     {QStringLiteral("乙.KXFY"), QStringLiteral("...\\乙.rar"), QStringLiteral("...造价资料\\费用文件\\乙.KXFY")},
                                     {QStringLiteral("丙.KXFY"), QStringLiteral("...\\丙.RAR"), QStringLiteral("...造价资料\\费用文件\\丙.KXFY")}}));
    const QByteArray good = feeFileBytes();
    serve(QStringLiteral("建筑/甲.rar"), makeZip({{"甲.KXFY", good}}));
    serve(QStringLiteral("丙.RAR"), makeZip({{"丙.KXFY", "hostile"}, {"../../../../逃出.KXFY", "escaped"}}));

    // When the user starts the update from the explorer and ticks every file
    frmExplorer explorer;
    explorer.SetAppPath(app);
    explorer.SetDataPath(data);
    dialogs.answerForm([](QDialog &form) { click(form, "cmdUpdate"); });
    dialogs.answerForm(waitForDownloadOutcome); // the list
    QStringList shownRows;
    dialogs.answerForm([&](QDialog &form) {
        auto &update = static_cast<frmNet_UpdateByLinkFile &>(form);
        for (int r = 1; r < update.grid().rows(); ++r)
            shownRows << update.grid().textMatrix(r, 3);
        tickAllAndStart(form, 3);
    });
    explorer.ShowModal();

    // Then the explorer closed as cancelled, the list showed its rows, and the fee-file folders
    // hold exactly the good file
    EXPECT_EQ(explorer.GetUnloadState(), 1);
    EXPECT_EQ(shownRows, (QStringList{QStringLiteral("标准费用文件"), QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}));
    EXPECT_EQ(feeFolders(), QStringList{QStringLiteral("费用文件/建筑/甲.KXFY")});
    EXPECT_EQ(tmp.read(QStringLiteral("app/造价资料/费用文件/建筑/甲.KXFY")), good);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("更新了[ 1 ]个文件!\n\n以下文件未更新：\n乙：下载失败\n"
                                                             "丙：压缩文件无效或含有越出目标文件夹的文件，已拒绝")});
    // and nothing of the hostile archive is anywhere
    for (const QString &file : everything())
        EXPECT_FALSE(file.contains(QStringLiteral("逃出")) || file.contains(QStringLiteral("丙"))) << file.toStdString();
}

TEST_F(FeeUpdate, shouldRefuseTargetsOutsideTheFeeFileFoldersWithoutFetchingThem)
{
    const QString outside = tmp.path() + QStringLiteral("外面/");
    QDir().mkpath(outside);
    QDir().mkpath(data + QStringLiteral("费用文件"));
    ASSERT_TRUE(QFile::link(outside, data + QStringLiteral("费用文件/链接")));
    serve(QStringLiteral("x.KXFY"), feeFileBytes());
    const QString list = stagedList({{QStringLiteral("上级"), QStringLiteral("...\\x.KXFY"), QStringLiteral("...造价资料\\费用文件\\..\\..\\x.KXFY")},
                                     {QStringLiteral("配置"), QStringLiteral("...\\x.KXFY"), QStringLiteral("...System\\Config.mdb")},
                                     {QStringLiteral("别的类型"), QStringLiteral("...\\x.KXFY"), QStringLiteral("...造价资料\\费用文件\\x.dll")},
                                     {QStringLiteral("绝对"), QStringLiteral("...\\x.KXFY"), outside + QStringLiteral("x.KXFY")},
                                     {QStringLiteral("文件名"), QStringLiteral("...\\.."), QStringLiteral("...造价资料\\费用文件\\x.KXFY")},
                                     {QStringLiteral("链接"), QStringLiteral("...\\x.KXFY"), QStringLiteral("...造价资料\\费用文件\\链接\\x.KXFY")}});
    // Only the file for the linked folder is fetched, then not installed
    runUpdate(list, 1);

    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("更新了[ 0 ]个文件!\n\n以下文件未更新：\n"
                                                             "上级：目标不是费用文件夹中的费用文件，已拒绝\n"
                                                             "配置：目标不是费用文件夹中的费用文件，已拒绝\n"
                                                             "别的类型：目标不是费用文件夹中的费用文件，已拒绝\n"
                                                             "绝对：目标不是费用文件夹中的费用文件，已拒绝\n"
                                                             "文件名：目标不是费用文件夹中的费用文件，已拒绝\n"
                                                             "链接：无法写入目标文件，原文件保持不变")});
    EXPECT_EQ(QDir(outside).entryList(QDir::Files), QStringList{});
    EXPECT_FALSE(QFileInfo::exists(app + QStringLiteral("x.KXFY")));
    EXPECT_EQ(server.requestTargets().size(), 1);
}

TEST_F(FeeUpdate, shouldKeepTheInstalledFileWhenTheNewOneIsNoStandardOrArrivesCutOffAndReplaceItWhole)
{
    // Given an installed rate standard, and a server that first sends bytes that are no database
    const QByteArray old = rateStandardBytes();
    tmp.write(QStringLiteral("app/造价资料/System/公路.KXFL"), old);
    serve(QStringLiteral("公路.KXFL"), noise(60000));
    const QString list = stagedList({{QStringLiteral("公路.KXFL"), QStringLiteral("...\\公路.KXFL"), QStringLiteral("...造价资料\\System\\公路.KXFL")}});
    runUpdate(list, 1);
    EXPECT_EQ(tmp.read(QStringLiteral("app/造价资料/System/公路.KXFL")), old);
    EXPECT_EQ(dialogs.messages().last(),
              QStringLiteral("更新了[ 0 ]个文件!\n\n以下文件未更新：\n公路：下载的文件不是有效的费用文件，原文件保持不变"));

    // then cuts the new one off half way
    const QByteArray fresh = rateStandardBytes();
    HttpResponse cut = HttpResponse::ok(fresh);
    cut.closeAfter = fresh.size() / 2;
    serve(QStringLiteral("公路.KXFL"), cut);
    runUpdate(list, 1);
    EXPECT_EQ(tmp.read(QStringLiteral("app/造价资料/System/公路.KXFL")), old);
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("更新了[ 0 ]个文件!\n\n以下文件未更新：\n公路：下载失败"));

    // When the whole file arrives, it replaces the old one and its download stays in the staging folder
    serve(QStringLiteral("公路.KXFL"), fresh);
    runUpdate(list, 1);
    EXPECT_EQ(tmp.read(QStringLiteral("app/造价资料/System/公路.KXFL")), fresh);
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("更新了[ 1 ]个文件!"));
    EXPECT_TRUE(QFileInfo::exists(app + QStringLiteral("Temp/升级/费用/公路.KXFL")));
    EXPECT_EQ(feeFolders(), QStringList{QStringLiteral("System/公路.KXFL")});
}

TEST_F(FeeUpdate, shouldInstallIntoTheDataFolderTheHostGaveBesideTheApplicationFolder)
{
    // Given a data folder beside the application folder, not in it
    m_dataPath = tmp.path() + QStringLiteral("资料/");
    const QByteArray fee = feeFileBytes();
    serve(QStringLiteral("甲.KXFY"), fee);
    const QString list = stagedList({{QStringLiteral("甲.KXFY"), QStringLiteral("...\\甲.KXFY"), QStringLiteral("...造价资料\\费用文件\\甲.KXFY")}});
    runUpdate(list, 1);
    EXPECT_EQ(tmp.read(QStringLiteral("资料/费用文件/甲.KXFY")), fee);
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("费用文件/甲.KXFY")));
}

TEST_F(FeeUpdate, shouldCountNothingForAnArchiveWithoutTheTargetAndDeleteIt)
{
    serve(QStringLiteral("模板.rar"), makeZip({{"别的.SFL", "x"}}));
    const QString list = stagedList({{QStringLiteral("一般.SFL"), QStringLiteral("...\\模板.rar"), QStringLiteral("...造价资料\\费率模板\\一般.SFL")}});
    runUpdate(list, 1);
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("更新了[ 0 ]个文件!\n\n以下文件未更新：\n一般：压缩文件中没有该文件"));
    EXPECT_FALSE(QFileInfo::exists(app + QStringLiteral("Temp/升级/费用/模板.rar")));
    EXPECT_EQ(feeFolders(), QStringList{});
}

TEST_F(FeeUpdate, shouldShowHeadingsWithoutBoxesAndMarkFilesNotYetPresent)
{
    feeFile(QStringLiteral("乙.KXFY"), QStringLiteral("已有"));
    const QString list = stagedList({{QStringLiteral("甲.KXFY"), QStringLiteral("...\\甲.KXFY"), QStringLiteral("...造价资料\\费用文件\\甲.KXFY")},
                                     {QStringLiteral("乙.KXFY"), QStringLiteral("...\\乙.KXFY"), QStringLiteral("...造价资料\\费用文件\\乙.KXFY")}});
    frmNet_UpdateByLinkFile update;
    update.SetAppPath(app);
    update.SetLinkFile(list);
    update.SetTitle(QStringLiteral("更新费用文件"));
    show(update, [&](QDialog &form) {
        grid::Grid &F = update.grid();
        ASSERT_EQ(F.rows(), 4);
        EXPECT_EQ(F.cell(CellProperty::Checked, 1, 2).toInt(), int(Tick::None));
        EXPECT_TRUE(F.cell(CellProperty::FontBold, 1, 3).toBool());
        EXPECT_EQ(F.cell(CellProperty::Checked, 2, 2).toInt(), int(Tick::Unchecked));
        EXPECT_FALSE(F.cell(CellProperty::Picture, 2, 1).value<QPixmap>().isNull()); // 甲 is not there yet
        EXPECT_TRUE(F.cell(CellProperty::Picture, 3, 1).value<QPixmap>().isNull());  // 乙 is
        // A double click toggles a file row and colours its name; a heading does not react
        F.select(2, 3);
        emit F.dblClick();
        EXPECT_EQ(F.cell(CellProperty::Checked, 2, 2).toInt(), int(Tick::Checked));
        EXPECT_EQ(F.cell(CellProperty::ForeColor, 2, 3).toInt(), 0x0000FF);
        emit F.dblClick();
        EXPECT_EQ(F.cell(CellProperty::Checked, 2, 2).toInt(), int(Tick::Unchecked));
        F.select(1, 3);
        emit F.dblClick();
        EXPECT_EQ(F.cell(CellProperty::Checked, 1, 2).toInt(), int(Tick::None));
        dialogs.answer(ui::Button::Ok);
        click(form, "cmdSure");
    });
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("更新了[ 0 ]个文件!")});
    EXPECT_TRUE(server.requestTargets().isEmpty());
}

TEST_F(FeeUpdate, shouldStartNothingWithoutAListAddressAndStayOpenWhenTheListDoesNotArrive)
{
    frmExplorer explorer;
    explorer.SetAppPath(app);
    explorer.SetDataPath(data);
    // No address: the button says so and fetches nothing
    config({{QStringLiteral("URL_FY"), QString()}});
    bool open = false;
    show(explorer, [&](QDialog &form) {
        dialogs.answer(ui::Button::Ok);
        click(form, "cmdUpdate");
        open = form.isVisible();
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("没有设置费用文件的更新地址，无法远程更新！")});
    EXPECT_TRUE(server.requestTargets().isEmpty());

    // A list the server does not have: the download dialog says so, the explorer stays open
    config({{QStringLiteral("URL_FY"), QStringLiteral("127.0.0.1:%1\\没有.xml").arg(server.port())}});
    open = false;
    show(explorer, [&](QDialog &form) {
        dialogs.answerForm(waitForDownloadOutcome);
        click(form, "cmdUpdate");
        open = form.isVisible();
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(dialogs.shown().last().text, QStringLiteral("qv::frmPub_DownLoad"));
}
