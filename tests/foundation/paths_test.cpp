/*
 * Checks the path helpers, which take paths with either separator apart, create folders, build
 * file filters and list files, and then the notice box. The splitting and filter tests compare
 * plain strings. The tests that touch the disk each work in a temporary folder of their own. The
 * notice test answers its box through a script, so nobody has to click.
 */
#include "foundation/notice.h"
#include "foundation/paths.h"

#include "tempfolder.h"
#include "ui/scripteddialogs.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// One path with the result expected from each of the four splitting functions; the texts are UTF-8
// and go through u().
struct SplitCase
{
    const char *path;
    const char *name;
    const char *folder;
    const char *baseName;
    const char *ext;
};

QString u(const char *s) { return QString::fromUtf8(s); }

} // namespace

// Name and folder need a separator, so a bare "b.KXJG" gives neither, though it still has a base
// name and an extension. The base name ends at the first dot after the last separator ("b.c.KXJG"
// gives "b"), while the extension starts at the last dot of the whole path, even one in a folder
// name: "C:\a.d\b" gives ".d\b".
TEST(PathsTest, shouldTakePathsApartWithEitherSeparator)
{
    const SplitCase cases[] = {
        {"C:\\a\\b.KXJG", "b.KXJG", "C:\\a\\", "b", ".KXJG"},
        {"C:\\a\\", "", "C:\\a\\", "", ""},
        {"b.KXJG", "", "", "b", ".KXJG"},
        {"C:\\a\\b.c.KXJG", "b.c.KXJG", "C:\\a\\", "b", ".KXJG"},
        {"C:\\a.d\\b", "b", "C:\\a.d\\", "b", ".d\\b"},
        {"C:\\a\\.hidden", ".hidden", "C:\\a\\", "", ".hidden"},
        {"/data/材料库/钢材.KXCJ", "钢材.KXCJ", "/data/材料库/", "钢材", ".KXCJ"},
        {"/data\\mixed/x.JG", "x.JG", "/data\\mixed/", "x", ".JG"},
        {"", "", "", "", ""},
    };
    for (const SplitCase &c : cases) {
        // The four checks below print no path themselves; the trace adds it to their failure
        // messages.
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetFileName(u(c.path)), u(c.name));
        EXPECT_EQ(GetFilePath(u(c.path)), u(c.folder));
        EXPECT_EQ(GetFileNameNoExt(u(c.path)), u(c.baseName));
        EXPECT_EQ(GetFileExt(u(c.path)), u(c.ext));
    }
}

// One final separator is ignored before the last level is cut off, so "/data/价格/" and "/data/价格"
// both give "/data/". When no separator is left the remaining text comes back as it is: "abc/"
// gives "abc".
TEST(PathsTest, shouldGiveTheParentFolderWithItsSeparator)
{
    const struct
    {
        const char *path;
        const char *parent;
    } cases[] = {
        {"C:\\a\\b", "C:\\a\\"},    {"C:\\a\\b\\", "C:\\a\\"}, {"C:\\", "C:"}, {"", ""},
        {"/data/价格/", "/data/"}, {"/data/价格", "/data/"},   {"abc", "abc"}, {"abc/", "abc"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetParentPath(u(c.path)), u(c.parent)) << c.path;
}

TEST(PathsTest, shouldCreateMissingFoldersAndAcceptExistingOnes)
{
    // Given a fresh folder
    qv::test::TempFolder tmp;

    // When a three-level path is created with "\" separators and then created again
    const QString deep = tmp.path() + QStringLiteral("x\\y\\z\\");
    // Where "\" is an ordinary character in file names, this must still make three nested folders,
    // which the check through "x/y/z" shows.
    CreatePath(deep);
    // An error for a folder that already exists would end the test here with an exception.
    CreatePath(deep);

    // Then every level exists
    EXPECT_TRUE(QFileInfo(tmp.file(QStringLiteral("x/y/z"))).isDir());
}

TEST(PathsTest, shouldCreateAFolderNamedWithoutAnySeparator)
{
    qv::test::TempFolder tmp;
    // A name without a separator is created in the current folder, which belongs to the whole
    // process, so it is put back before the result is judged; later tests would otherwise run in
    // this temporary folder.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(tmp.path()));
    CreatePath(QStringLiteral("单层"));
    const bool created = QFileInfo(tmp.file(QStringLiteral("单层"))).isDir();
    QDir::setCurrent(previous);
    EXPECT_TRUE(created);
}

TEST(PathsTest, shouldReportAFolderThatCannotBeCreated)
{
    // Given a file where a folder is wanted
    qv::test::TempFolder tmp;
    // A file cannot contain a folder, so creation fails whatever rights the user running the test
    // has.
    tmp.write(QStringLiteral("blocker"), "x");

    // Then creating a folder below it fails with an error naming it
    try {
        CreatePath(tmp.file(QStringLiteral("blocker/sub/")));
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("blocker/sub"), std::string::npos) << e.what();
    }
}

// The match is exact in letter case: ".kxjg" gives an empty filter, like an extension that is not
// known.
TEST(PathsTest, shouldBuildFiltersForTheDataFilesOnly)
{
    EXPECT_EQ(GetFileFilter(QStringLiteral(".KXJG")), QStringLiteral("价格文件(*.KXJG)|*.KXJG"));
    EXPECT_EQ(GetFileFilter(QStringLiteral(".JG")), QStringLiteral("价格文件(*.JG)|*.JG"));
    EXPECT_EQ(GetFileFilter(QStringLiteral(".KXCJ")), QStringLiteral("材料库文件(*.KXCJ)|*.KXCJ"));
    EXPECT_EQ(GetFileFilter(QStringLiteral(".KXDE")), QStringLiteral("定额库文件(*.KXDE)|*.KXDE"));
    EXPECT_EQ(GetFileFilter(QStringLiteral(".kxjg")), QString());
    EXPECT_EQ(GetFileFilter(QStringLiteral(".mdb")), QString());
}

TEST(PathsTest, shouldListFilesOfAnExtensionInAnyLetterCaseSortedByName)
{
    // Given files of mixed case and other extensions, and a folder carrying the extension
    qv::test::TempFolder tmp;
    for (const char *name : {"b.kxcj", "A.KXCJ", "c.KxCj", "d.KXDE", "e.KXCJ.bak"})
        tmp.write(u(name), "x");
    // A folder must not be listed even though its name matches.
    QDir(tmp.path()).mkdir(QStringLiteral("f.KXCJ"));

    // When the folder is listed through a "\"-separated path without a final separator
    QString folder = tmp.path();
    // Takes off the final separator, so listFiles has to supply it to return full paths.
    folder.chop(1);
    const QStringList files = listFiles(folder, QStringLiteral(".KXCJ"));

    // Then only the matching files come, full paths, in name order
    EXPECT_EQ(files, QStringList({tmp.file(QStringLiteral("A.KXCJ")), tmp.file(QStringLiteral("b.kxcj")),
                                  tmp.file(QStringLiteral("c.KxCj"))}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(listFiles(tmp.file(QStringLiteral("missing/")), QStringLiteral(".KXCJ")).isEmpty());
}

TEST(NoticeTest, shouldShowTheNoticeBoxWithItsTitleIconAndOkButton)
{
    qv::ui::ScriptedDialogs script;
    // The answer must be queued before ShowNotice, which gets it while its box is showing.
    script.answer(qv::ui::Button::Ok);
    ShowNotice(QStringLiteral("请先选择价格文件"));
    // Stops the test here if no box was recorded, since at(0) needs an entry.
    ASSERT_EQ(script.shown().size(), 1);
    const qv::ui::ShownDialog &box = script.shown().at(0);
    EXPECT_EQ(box.title, QStringLiteral("友情提示"));
    EXPECT_EQ(box.text, QStringLiteral("请先选择价格文件"));
    EXPECT_EQ(box.icon, qv::ui::Icon::Exclamation);
    EXPECT_EQ(box.buttons, qv::ui::Buttons::Ok);
}
