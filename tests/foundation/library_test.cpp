// Finding a library by its key in a folder of library files.
#include "dao/daoerror.h"
#include "foundation/library.h"
#include "tempfolder.h"
#include "testdb.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

class LibraryTest : public ::testing::Test
{
protected:
    // A library file in the folder with KeyInfo rows (code, value) pairs.
    QString library(const QString &name, const QList<QVariantList> &keyInfo)
    {
        return test::createDatabase(tmp.file("lib/" + name), {"keyinfo"}, {{"KeyInfo", {"Code", "WithCode"}, keyInfo}});
    }

    void SetUp() override { QDir().mkpath(tmp.file("lib")); }

    QString folder() const { return tmp.file("lib/"); }

    test::TempFolder tmp;
};

} // namespace

TEST_F(LibraryTest, shouldReturnTheFirstFileInListingOrderWhoseKeyInfoHoldsTheKey)
{
    // Given two libraries of one key, a damaged file and a file of another kind before them
    tmp.write("lib/0damaged.KXCJ", QByteArray(4096, 'x'));
    tmp.write("lib/0empty.KXCJ", QByteArray());
    library("1other.KXDE", {{"Key", "M1"}});
    library("2second.KXCJ", {{"Key", "M2"}});
    library("3first.KXCJ", {{"Key", "M1"}});
    library("4later.KXCJ", {{"Key", "M1"}});
    // Then the first of them in the listing is found, the others skipped
    EXPECT_EQ(FindLibraryFile(folder(), ".KXCJ", "M1"), folder() + "3first.KXCJ");
    EXPECT_EQ(FindLibraryFile(folder(), "*.KXCJ", "m1"), folder() + "3first.KXCJ");
    EXPECT_EQ(FindLibraryFile(folder(), ".KXCJ", "M2"), folder() + "2second.KXCJ");
    EXPECT_EQ(FindLibraryFile(folder(), ".KXDE", "M1"), folder() + "1other.KXDE");
    EXPECT_EQ(FindLibraryFile(folder(), ".KXCJ", "M3"), "");
}

TEST_F(LibraryTest, shouldMatchAnyKeyInfoValueAndAnUpperOrLowerCaseExtension)
{
    // Given a library whose ShortName (not its Key) equals the key sought, listed first
    library("a.kxcj", {{"Key", "X"}, {"ShortName", "M1"}});
    library("b.KXCJ", {{"Key", "M1"}});
    library("c.KXCJ", {{"Key", "Y"}, {"Name", ""}});
    library("d.KXCJ", {{"Key", "Z"}, {"Name", QVariant()}});
    EXPECT_EQ(FindLibraryFile(folder(), ".KXCJ", "M1"), folder() + "a.kxcj");
    // The empty key matches the first file with an empty (not null) value
    EXPECT_EQ(FindLibraryFile(folder(), ".KXCJ", ""), folder() + "c.KXCJ");
    // A single quote in the key is looked up literally
    EXPECT_EQ(FindLibraryFile(folder(), ".KXCJ", "x' OR '1'='1"), "");
}

TEST_F(LibraryTest, shouldReturnNothingForAMissingFolderOrFilesWithoutKeyInfo)
{
    test::createDatabase(tmp.file("lib/nokeys.KXCJ"), {"withdata"});
    EXPECT_EQ(FindLibraryFile(folder(), ".KXCJ", "M1"), "");
    EXPECT_EQ(FindLibraryFile(tmp.file("nowhere/"), ".KXCJ", "M1"), "");
}

TEST_F(LibraryTest, shouldGiveTheMaterialKeyOfAQuotaLibraryAndNameAMissingKey)
{
    library("de.KXDE", {{"Key", "DE2020"}, {"WithMateKey", "CJ2020"}});
    EXPECT_EQ(GetDEMateKey(folder(), "de2020"), "CJ2020");
    try {
        GetDEMateKey(folder(), "DE1999");
        FAIL() << "no error for a key no quota library carries";
    } catch (const dao::DaoError &e) {
        EXPECT_EQ(e.fileName(), folder());
        EXPECT_TRUE(e.message().contains("DE1999")) << e.what();
    }
}
