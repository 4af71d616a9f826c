// Replacing a file whole: the complete copy, a failure that keeps the old file, links refused,
// the permissions of new files, temporaries left by a run that ended, the folder spelling.
#include "file/folderpath.h"
#include "file/temporaries.h"
#include "file/wholefile.h"
#include "filesizelimit.h"
#include "qtprinters.h"
#include "tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <sys/stat.h>
#include <gtest/gtest.h>

using namespace qv::file;
using Failure = qv::file::WholeFileError::Failure;

namespace {

// A folder "in/" to write into and a file "outside.txt" beside it that no write may reach.
class WholeFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(tmp.file("in"));
        tmp.write("outside.txt", "outside");
    }

    QString in() const { return tmp.file("in/"); }
    // Every entry of "in/", hidden ones included, so a temporary file left behind shows.
    QStringList entries() const
    {
        return QDir(in()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // Runs act under a file-size limit of 64 KiB; the limit holds for root as well.
    template <typename Act>
    void underSizeLimit(Act act)
    {
        const qv::test::FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.active());
        act();
    }

    // The failure of act, which must throw WholeFileError.
    template <typename Act>
    std::optional<WholeFileError> failureOf(Act act)
    {
        try {
            act();
        } catch (const WholeFileError &e) {
            return e;
        }
        ADD_FAILURE() << "no WholeFileError";
        return std::nullopt;
    }

    qv::test::TempFolder tmp;
};

TEST_F(WholeFileTest, shouldCreateOrReplaceTheFileWithExactlyTheBytesAndLeaveNoTemporaryFile)
{
    // Given an old file that only its owner may read, and a source larger than one piece read
    tmp.write("in/old.txt", "an old, longer content");
    QFile::setPermissions(in() + "old.txt", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray large(3 * 1024 * 1024 + 17, '\0');
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i * 7);
    const QString source = tmp.write("source.bin", large);

    // When a new file and the old one are written with bytes and one is copied from the source
    replaceFileWhole(in() + "new.txt", "new", in());
    replaceFileWhole(in() + "old.txt", "short");
    replaceFileWithCopy(source, in() + "copy.bin", in());
    replaceFileWhole(in() + "empty.txt", QByteArray());

    // Then each holds exactly its bytes, the old file keeps its permissions, nothing else is there
    EXPECT_EQ(tmp.read("in/new.txt"), "new");
    EXPECT_EQ(tmp.read("in/old.txt"), "short");
    EXPECT_EQ(tmp.read("in/copy.bin"), large);
    EXPECT_TRUE(QFileInfo(in() + "empty.txt").isFile());
    EXPECT_EQ(QFileInfo(in() + "empty.txt").size(), 0);
    EXPECT_EQ(QFileInfo(in() + "old.txt").permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    EXPECT_EQ(entries(), QStringList({"copy.bin", "empty.txt", "new.txt", "old.txt"}));
}

TEST_F(WholeFileTest, shouldKeepTheOldFileAndRemoveTheCopyWhenTheCopyCannotBeCompleted)
{
    // Given an old file and content, as bytes and as a file, beyond the process's file-size limit
    tmp.write("in/a.txt", "old a");
    const QByteArray big(256 * 1024, 'n');
    const QString source = tmp.write("big.bin", big);
    std::optional<WholeFileError> fromBytes;
    std::optional<WholeFileError> fromFile;
    underSizeLimit([&] {
        fromBytes = failureOf([&] { replaceFileWhole(in() + "a.txt", big, in()); });
        fromFile = failureOf([&] { replaceFileWithCopy(source, in() + "a.txt", in()); });
    });

    // Then both fail as a full disk naming the target, and the old file is all the folder holds
    for (const auto &failure : {fromBytes, fromFile}) {
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->failure(), Failure::Full);
        EXPECT_EQ(failure->fileName(), in() + "a.txt");
        EXPECT_TRUE(failure->message().startsWith(in() + "a.txt: the disk is full: ")) << failure->what();
    }
    EXPECT_EQ(tmp.read("in/a.txt"), "old a");
    EXPECT_EQ(entries(), QStringList({"a.txt"}));
}

TEST_F(WholeFileTest, shouldFailNamingTheFileAtFaultAndLeaveTheTargetAsItWas)
{
    // Given an old file and a folder standing in another target's place
    tmp.write("in/a.txt", "old a");
    QDir().mkpath(in() + "folder.txt");

    // When the source is missing, a folder stands in the target's place, or the folder is missing
    const auto missingSource = failureOf([&] { replaceFileWithCopy(tmp.file("none.txt"), in() + "a.txt", in()); });
    const auto folderInPlace = failureOf([&] { replaceFileWhole(in() + "folder.txt", "x", in()); });
    const auto missingFolder = failureOf([&] { replaceFileWhole(in() + "sub/b.txt", "x", in()); });

    // Then each names its file, and nothing changed
    ASSERT_TRUE(missingSource && folderInPlace && missingFolder);
    EXPECT_EQ(missingSource->failure(), Failure::Read);
    EXPECT_EQ(missingSource->fileName(), tmp.file("none.txt"));
    EXPECT_TRUE(missingSource->message().startsWith(tmp.file("none.txt") + ": cannot be read: "));
    EXPECT_EQ(folderInPlace->failure(), Failure::Write);
    EXPECT_EQ(folderInPlace->fileName(), in() + "folder.txt");
    EXPECT_EQ(missingFolder->failure(), Failure::Write);
    EXPECT_EQ(missingFolder->fileName(), in() + "sub/b.txt");
    EXPECT_EQ(tmp.read("in/a.txt"), "old a");
    EXPECT_TRUE(QFileInfo(in() + "folder.txt").isDir());
    EXPECT_EQ(entries(), QStringList({"a.txt", "folder.txt"}));
}

TEST_F(WholeFileTest, shouldRefuseATargetThatWouldCarryTheBytesOutOfItsPlace)
{
    // Given a link to the file outside, a link to nowhere outside, a linked subfolder and a
    // folder outside "in/"
    ASSERT_TRUE(QFile::link(tmp.file("outside.txt"), in() + "link.txt"));
    ASSERT_TRUE(QFile::link(tmp.file("created-through-link.txt"), in() + "dangling.txt"));
    QDir().mkpath(tmp.file("elsewhere"));
    ASSERT_TRUE(QFile::link(tmp.file("elsewhere"), in() + "sub"));
    const QString source = tmp.write("source.txt", "new");
    const struct
    {
        const char *target;
        bool folderGiven;
    } cases[] = {
        {"in/link.txt", false}, {"in/link.txt", true}, {"in/dangling.txt", false},
        {"in\\dangling.txt", true}, {"in/sub/x.txt", true}, {"in/../x.txt", true},
    };
    for (const auto &c : cases) {
        const QString target = tmp.file(QString::fromLatin1(c.target));
        const QString folder = c.folderGiven ? in() : QString();
        // When the target is checked, written with bytes and written with a copy
        for (const auto &failure : {failureOf([&] { checkTarget(target, folder); }),
                                    failureOf([&] { replaceFileWhole(target, "new", folder); }),
                                    failureOf([&] { replaceFileWithCopy(source, target, folder); })}) {
            // Then each is refused naming the target
            ASSERT_TRUE(failure.has_value()) << c.target;
            EXPECT_EQ(failure->failure(), Failure::Refused) << c.target;
            EXPECT_TRUE(failure->message().startsWith(target + ": ")) << failure->what();
            EXPECT_TRUE(failure->message().endsWith("nothing was written")) << failure->what();
        }
    }
    // And nothing was written outside "in/", nor in it
    EXPECT_EQ(tmp.read("outside.txt"), "outside");
    EXPECT_FALSE(QFileInfo::exists(tmp.file("created-through-link.txt")));
    EXPECT_FALSE(QFileInfo::exists(tmp.file("x.txt")));
    EXPECT_EQ(QDir(tmp.file("elsewhere")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    EXPECT_EQ(entries(), QStringList({"dangling.txt", "link.txt", "sub"}));
    EXPECT_TRUE(QFileInfo(in() + "link.txt").isSymLink());
}

TEST_F(WholeFileTest, shouldAcceptAGivenFolderThatIsItselfALink)
{
    // Given a folder that is itself a link to a real folder (a data folder moved elsewhere)
    QDir().mkpath(tmp.file("real"));
    ASSERT_TRUE(QFile::link(tmp.file("real"), tmp.file("alias")));
    // When a file is written inside it, then it lands in the real folder
    replaceFileWhole(tmp.file("alias/a.txt"), "a", tmp.file("alias/"));
    EXPECT_EQ(tmp.read("real/a.txt"), "a");
}

TEST_F(WholeFileTest, shouldGiveANewFileTheUsualPermissionsAndKeepThoseOfAReplacedOne)
{
    // Given the usual umask and an old file only its owner may read
    const mode_t previous = ::umask(022);
    tmp.write("in/private.txt", "old");
    QFile::setPermissions(in() + "private.txt", QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // When a new file is written and the private one replaced
    replaceFileWhole(in() + "new.txt", "new");
    replaceFileWhole(in() + "private.txt", "new");
    ::umask(previous);

    // Then the new file is readable by all, as a copy would be, and the private one stays private
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser
                     | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    EXPECT_EQ(QFileInfo(in() + "new.txt").permissions(), all);
    EXPECT_EQ(QFileInfo(in() + "private.txt").permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
}

TEST_F(WholeFileTest, shouldPutWhatAnotherWriterBuiltInPlaceOnlyWhenCommitted)
{
    // Given a replacement whose content another writer puts at the temporary path
    tmp.write("in/a.txt", "old a");
    {
        WholeFile out(in() + "a.txt", in());
        QFile other(out.temporaryPath());
        ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Append));
        other.write("built elsewhere");
        other.close();
        EXPECT_EQ(out.size(), 15);
        EXPECT_EQ(tmp.read("in/a.txt"), "old a");
        // When it is dropped uncommitted, the old file stays and the temporary goes
    }
    EXPECT_EQ(tmp.read("in/a.txt"), "old a");
    EXPECT_EQ(entries(), QStringList({"a.txt"}));

    // When a new file is asked for where one exists, it fails and leaves that file
    WholeFile fresh(in() + "a.txt", in());
    fresh.write("new");
    try {
        fresh.commit(WholeFile::Existing::Refuse);
        ADD_FAILURE() << "no WholeFileError";
    } catch (const WholeFileError &e) {
        EXPECT_EQ(e.failure(), Failure::Exists);
    }
    EXPECT_EQ(tmp.read("in/a.txt"), "old a");
    EXPECT_EQ(entries(), QStringList({"a.txt"}));
}

TEST_F(WholeFileTest, shouldRemoveOnlyTheTemporariesOfRunsThatEnded)
{
    // Given a temporary and its journal left by a run that was killed, a lone journal, a
    // replacement still being written, and hidden files of other programs
    tmp.write("in/.a.KXJG.qv-0123456789ab.tmp", "left");
    tmp.write("in/.a.KXJG.qv-0123456789ab.tmp-journal", "left");
    tmp.write("in/.b.KXJG.qv-ba9876543210.tmp-wal", "left");
    tmp.write("in/.other.tmp", "other");
    tmp.write("in/.c.KXJG.qv-0123.tmp", "other");
    WholeFile running(in() + "d.KXJG", in());
    running.write("running");

    // When the folder is swept
    const QStringList removed = removeStaleTemporaries(in());

    // Then only the ended run's files are gone, and the running one can still be put in place
    EXPECT_EQ(removed, QStringList({".a.KXJG.qv-0123456789ab.tmp", ".b.KXJG.qv-ba9876543210.tmp-wal"}));
    QStringList kept{".c.KXJG.qv-0123.tmp", ".other.tmp", QFileInfo(running.temporaryPath()).fileName()};
    kept.sort();
    EXPECT_EQ(entries(), kept);
    running.commit();
    EXPECT_EQ(tmp.read("in/d.KXJG"), "running");
    EXPECT_TRUE(isOwnTemporary(QFileInfo(running.temporaryPath()).fileName()));
    EXPECT_EQ(removeStaleTemporaries(tmp.file("missing")), QStringList());
}

TEST(FolderPath, shouldSpellEveryFolderWithSlashesAndOneAtTheEnd)
{
    const struct
    {
        const char *given;
        const char *expected;
    } cases[] = {
        {"", ""}, {"/", "/"}, {"a", "a/"}, {"a/", "a/"}, {"a\\", "a/"}, {"C:\\数据\\价格", "C:/数据/价格/"},
        {"/x/y", "/x/y/"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(folderPath(QString::fromUtf8(c.given)), QString::fromUtf8(c.expected)) << c.given;
}

} // namespace
