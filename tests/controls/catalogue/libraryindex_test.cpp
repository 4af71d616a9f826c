// Registering the library files of a folder in its index database: new files under the first
// top-level row with running OCodes beyond 16 bits, known files renamed from their KeyInfo, and a
// damaged file named and left out while the others are registered.
#include "libraryfixture.h"

#include "libraryindex.h"

#include "dao/daoerror.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"

using namespace libraryfixture;
using qv::view::RegisterLibraryFiles;

namespace {

// Each test builds an index database and library files in the quota folder, runs
// RegisterLibraryFiles on them and reads the table back through rows(), so the checks cover what
// was stored and not just what was returned.
class RegisterTest : public LibraryTest
{
protected:
    // An empty list still creates the table, which is the starting point for a first registration.
    void index(const QList<QVariantList> &rows)
    {
        qv::test::createDatabase(quotas + QStringLiteral("DEIndex.mdb"), {QStringLiteral("keyinfo"), QStringLiteral("index")},
                                 {{QStringLiteral("Index"), {"ID", "ParentID", "OCode", "Name", "WithFileName"}, rows}});
    }
    // "ID:ParentID:OCode:Name:WithFileName" of every row by ID.
    QStringList rows()
    {
        // Opened anew on each call, so a check after a second run reads the file's current state.
        const qv::dao::Database db = qv::OpenDB(quotas + QStringLiteral("DEIndex.mdb"));
        QStringList out;
        for (qv::dao::Recordset rs = db.openRecordset(
                 QStringLiteral("SELECT ID, ParentID, OCode, Name, WithFileName FROM \"Index\" ORDER BY ID"));
             !rs.eof(); rs.moveNext()) {
            QStringList cells;
            for (int i = 0; i < 5; ++i)
                cells << qv::dao::text(rs.value(i));
            out << cells.join(QLatin1Char(':'));
        }
        return out;
    }
    // Keeps the order of the returned list, so the tests also pin the order in which files are
    // reported.
    QString skipped(const QList<qv::view::SkippedLibrary> &list)
    {
        QStringList names;
        for (const auto &s : list)
            names << s.fileName;
        return names.join(QLatin1Char(','));
    }
};

} // namespace

TEST_F(RegisterTest, shouldPutNewFilesUnderTheFirstTopRowAndLeaveOutDamagedOnes)
{
    index({});
    // Created as b, a, c, yet a.KXDE is expected to get ID 1: the numbering follows the file
    // names, not the order of creation.
    quotaLibrary(QStringLiteral("b.KXDE"), "B", "乙定额");
    quotaLibrary(QStringLiteral("a.KXDE"), "A", "甲定额");
    // The lower-case extension must match ".KXDE" too, and the index keeps the file name as it is
    // spelled on disk.
    quotaLibrary(QStringLiteral("c.kxde"), "C", "丙定额");
    tmp.write(QDir(tmp.path()).relativeFilePath(quotas + QStringLiteral("bad.KXDE")), "not a database");
    // A readable database whose KeyInfo has a Key but no Name is left out like the damaged file,
    // since there is nothing to show for it.
    qv::test::createDatabase(quotas + QStringLiteral("noname.KXDE"), {QStringLiteral("keyinfo")},
                             {keyInfo({{"Key", "N"}})});
    // A file with another extension is neither registered nor reported.
    tmp.write(QDir(tmp.path()).relativeFilePath(quotas + QStringLiteral("readme.txt")), "text");

    const auto left = RegisterLibraryFiles(QStringLiteral("DEIndex.mdb"), quotas, QStringLiteral(".KXDE"));
    // The first new file becomes the top row; the later ones go under it.
    EXPECT_EQ(rows(), (QStringList{"1:0:1:甲定额:a.KXDE", "2:1:2:乙定额:b.KXDE", "3:1:3:丙定额:c.kxde"}));
    EXPECT_EQ(skipped(left), "bad.KXDE,noname.KXDE");
    for (const auto &s : left)
        EXPECT_FALSE(s.reason.isEmpty());
}

TEST_F(RegisterTest, shouldKeepKnownRowsInPlaceAndNumberNewOnesAfterTheHighestOCode)
{
    // Row 5 is the parent for new files although row 12, also at the top, has the lower OCode. New
    // IDs follow the highest ID (12, so 13 and 14) and new OCodes the highest OCode (70000, so
    // 70001 and 70002). Row 9 stays although its file does not exist.
    index({{5, 0, 70000, "旧名", "a.KXDE"}, {9, 5, 3, "已删除", "gone.KXDE"}, {12, 0, 2, "地区", ""}});
    quotaLibrary(QStringLiteral("a.KXDE"), "A", "甲定额");
    // The apostrophe would end a quoted SQL literal if the name were put into a statement
    // unescaped.
    quotaLibrary(QStringLiteral("it's.KXDE"), "Q", "引号定额");
    quotaLibrary(QStringLiteral("z.KXDE"), "Z", "末定额");
    EXPECT_TRUE(RegisterLibraryFiles(QStringLiteral("DEIndex.mdb"), quotas, QStringLiteral(".KXDE")).isEmpty());
    EXPECT_EQ(rows(), (QStringList{"5:0:70000:甲定额:a.KXDE", "9:5:3:已删除:gone.KXDE", "12:0:2:地区:",
                                   "13:5:70001:引号定额:it's.KXDE", "14:5:70002:末定额:z.KXDE"}));
    // A second run changes nothing.
    RegisterLibraryFiles(QStringLiteral("DEIndex.mdb"), quotas, QStringLiteral(".KXDE"));
    EXPECT_EQ(rows().size(), 5);
}

TEST_F(RegisterTest, shouldFailForAnIndexWithoutItsTableAndChangeNothing)
{
    qv::test::createDatabase(quotas + QStringLiteral("DEIndex.mdb"), {QStringLiteral("keyinfo")});
    quotaLibrary(QStringLiteral("a.KXDE"), "A", "甲定额");
    // A missing table and a missing index file both throw, unlike a bad library file, which only
    // lands in the returned list.
    EXPECT_THROW(RegisterLibraryFiles(QStringLiteral("DEIndex.mdb"), quotas, QStringLiteral(".KXDE")), qv::dao::DaoError);
    EXPECT_THROW(RegisterLibraryFiles(QStringLiteral("none.mdb"), quotas, QStringLiteral(".KXDE")), qv::dao::DaoError);
}
