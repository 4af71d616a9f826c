// Forward-only reads: rows in query order with bound values, Null kept apart from "", the same
// statement reused by the next read, and the errors of a bad query or a closed database.
#include "dao/daoerror.h"
#include "dao/database.h"
#include "dao/engine.h"
#include "dao/rowreader.h"
#include "dao/text.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

class RowReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = engine.createDatabase(tmp.file("work.mdb"),
                                   "CREATE TABLE Mate (ID INTEGER PRIMARY KEY AUTOINCREMENT, Code TEXT(20) COLLATE NOCASE, "
                                   "Price DOUBLE, SM LONGTEXT COLLATE NOCASE);");
        for (const QVariantList &r : {QVariantList{"C001", 450.0, QVariant()}, QVariantList{"c002", 80.5, ""},
                                      QVariantList{"C003", 60.0, "note"}})
            db.execute("INSERT INTO Mate (Code, Price, SM) VALUES (?, ?, ?)", r);
    }

    // "Code|Price|SM" of the rows the query returns, "<null>" for a Null.
    QStringList read(const QString &sql, const QVariantList &params = {})
    {
        QStringList out;
        dao::RowReader reader(db, sql, params);
        while (reader.next()) {
            QStringList row;
            for (int i = 0; i < reader.fieldCount(); ++i)
                row << (reader.value(i).isValid() ? dao::text(reader.value(i)) : QStringLiteral("<null>"));
            out << row.join('|');
        }
        return out;
    }

    test::TempFolder tmp;
    dao::Engine engine;
    dao::Database db;
};

} // namespace

TEST_F(RowReaderTest, shouldReadTheRowsOfABoundQueryInOrderAndReuseItsStatement)
{
    const QString sql = "SELECT Code, Price, SM FROM Mate WHERE Price>? ORDER BY Code";
    EXPECT_EQ(read(sql, {70}), QStringList({"C001|450|<null>", "c002|80.5|"}));
    // The statement went back to the handle's cache: the next read binds afresh.
    EXPECT_EQ(read(sql, {100}), QStringList({"C001|450|<null>"}));
    dao::RowReader reader(db, sql, {0});
    EXPECT_EQ(reader.fieldIndex("price"), 1);
    EXPECT_EQ(reader.fieldIndex("Missing"), -1);
}

TEST_F(RowReaderTest, shouldGiveValuesWithoutAVariantAsTheVariantReadsThem)
{
    dao::RowReader reader(db, "SELECT Code, Price, SM, ID FROM Mate ORDER BY ID");
    ASSERT_TRUE(reader.next());
    bool isNumber = false;
    EXPECT_EQ(reader.number(1, &isNumber), 450.0);
    EXPECT_TRUE(isNumber);
    EXPECT_EQ(reader.number(3, &isNumber), 1.0);
    EXPECT_EQ(reader.number(2, &isNumber), 0.0); // Null
    EXPECT_TRUE(isNumber);
    EXPECT_TRUE(reader.isNull(2));
    EXPECT_EQ(reader.number(0, &isNumber), 0.0);
    EXPECT_FALSE(isNumber); // a text is the caller's to read
    EXPECT_EQ(reader.text(0), "C001");
    EXPECT_EQ(reader.text(1), dao::text(reader.value(1)));
    EXPECT_TRUE(reader.text(2).isEmpty());
    ASSERT_TRUE(reader.next());
    EXPECT_FALSE(reader.isNull(2));
    EXPECT_EQ(reader.text(1), "80.5");
}

TEST_F(RowReaderTest, shouldFailNamingTheFileForABadQueryOrAClosedDatabase)
{
    try {
        dao::RowReader reader(db, "SELECT Nope FROM Mate");
        FAIL() << "no error";
    } catch (const dao::DaoError &e) {
        EXPECT_TRUE(e.fileName().endsWith("work.mdb")) << e.what();
    }
    EXPECT_THROW(dao::RowReader(db, "SELECT * FROM Mate WHERE ID=?"), dao::DaoError); // no value bound
    db.close();
    EXPECT_THROW(dao::RowReader(db, "SELECT * FROM Mate"), dao::DaoError);
}
