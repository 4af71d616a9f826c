// Replacing a file whole: the complete copy, a failure that keeps the old file, links refused.
#include "foundation/wholefile.h"
#include "filesizelimit.h"
#include "tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <gtest/gtest.h>

using namespace qv;
using Failure = qv::WholeFileError::Failure;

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

    test::TempFolder tmp;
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
    ReplaceFileWhole(in() + "new.txt", "new", in());
    ReplaceFileWhole(in() + "old.txt", "short");
    ReplaceFileWithCopy(source, in() + "copy.bin", in());
    ReplaceFileWhole(in() + "empty.txt", QByteArray());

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
        fromBytes = failureOf([&] { ReplaceFileWhole(in() + "a.txt", big, in()); });
        fromFile = failureOf([&] { ReplaceFileWithCopy(source, in() + "a.txt", in()); });
    });

    // Then both fail as writes naming the target, and the old file is all the folder holds
    for (const auto &failure : {fromBytes, fromFile}) {
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->failure(), Failure::Write);
        EXPECT_EQ(failure->fileName(), in() + "a.txt");
        EXPECT_TRUE(failure->message().startsWith(in() + "a.txt: cannot be written: ")) << failure->what();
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
    const auto missingSource = failureOf([&] { ReplaceFileWithCopy(tmp.file("none.txt"), in() + "a.txt", in()); });
    const auto folderInPlace = failureOf([&] { ReplaceFileWhole(in() + "folder.txt", "x", in()); });
    const auto missingFolder = failureOf([&] { ReplaceFileWhole(in() + "sub/b.txt", "x", in()); });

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
        for (const auto &failure : {failureOf([&] { CheckWholeFileTarget(target, folder); }),
                                    failureOf([&] { ReplaceFileWhole(target, "new", folder); }),
                                    failureOf([&] { ReplaceFileWithCopy(source, target, folder); })}) {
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
    ReplaceFileWhole(tmp.file("alias/a.txt"), "a", tmp.file("alias/"));
    EXPECT_EQ(tmp.read("real/a.txt"), "a");
}

} // namespace
