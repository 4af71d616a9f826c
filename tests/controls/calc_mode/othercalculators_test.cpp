// The furniture purchase and price-rise reserve calculators through the dialog service: the
// rate table of the edition, the amounts of the worked cases as the user types, OK keeping one
// row of inputs, Cancel none, and the amount of the saved inputs without showing anything.
#include "calcfixture.h"

#include "frmother_gzf.h"
#include "frmother_ybf.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace calcfixture;
using qv::calcmode::FrmOther_GZF;
using qv::calcmode::FrmOther_YBF;
using qv::ui::ScriptedDialogs;

namespace {

const QString kEdition = QStringLiteral("家具购置07");

template <class W> W *child(QDialog &p_Form, const char *p_Name)
{
    W *w = p_Form.findChild<W *>(QString::fromLatin1(p_Name));
    EXPECT_NE(w, nullptr) << p_Name;
    return w;
}

void click(QDialog &p_Form, const char *p_Button) { child<QPushButton>(p_Form, p_Button)->click(); }

QString text(QDialog &p_Form, const char *p_Label) { return child<QLabel>(p_Form, p_Label)->text(); }

// Types into a text box with real keys, replacing its text.
void typeBox(QDialog &p_Form, const char *p_Box, const QString &p_Text)
{
    QLineEdit *box = child<QLineEdit>(p_Form, p_Box);
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    typeText(box, p_Text);
}

class OtherCalcTest : public ::testing::Test
{
protected:
    OtherCalcTest()
    {
        QDir().mkpath(app + QStringLiteral("System"));
        QList<QVariantList> rates;
        const char *const keys[] = {"GSGL", "YJGL", "EJGL", "QTGL", "YBDQ", "JSDQ"};
        for (int k = 0; k < 6; ++k) {
            rates << QVariantList{keys[k], "A", kEdition, QString::number(600 - 20 * k)}
                  << QVariantList{keys[k], "B", kEdition, QString::number(500 - 20 * k)}
                  << QVariantList{keys[k], "B", QStringLiteral("家具购置"), QStringLiteral("1")};
        }
        rates.removeAt(rates.size() - 2); // no JSDQ rate of region B in the edition: an empty cell
        qv::test::createDatabase(app + QStringLiteral("System/Other_GZF.mdb"), {QStringLiteral("other_gzf")},
                                 {{QStringLiteral("Other_GZF"), {"Key", "DQ", "Class", "Value"}, rates}});
    }

    void prepare(FrmOther_GZF &p_Form, const QString &p_SumKind = QStringLiteral("0"))
    {
        p_Form.SetDataPath(app);
        p_Form.SetSumKind(p_SumKind);
        p_Form.SetWorkID(1);
        p_Form.SetClass(kEdition);
        p_Form.SetWorkFileName(work);
    }

    void prepare(FrmOther_YBF &p_Form, short p_Work = 1)
    {
        p_Form.SetSumKind(QStringLiteral("0"));
        p_Form.SetWorkID(p_Work);
        p_Form.SetWorkFileName(work);
    }

    qv::test::TempFolder folder;
    QString app = folder.path() + QStringLiteral("程序/");
    // Work 1 has part one's construction cost 1 000 000 in two items; work 2 its own.
    QString work = workDatabase(
        folder, {{QStringLiteral("Items"), {"ID", "WorkID", "ParentID", "Name"}, {{1, 1, 0, "甲"}, {2, 1, 0, "乙"}, {3, 2, 0, "丙"}}},
                 {QStringLiteral("Items_Price"),
                  {"ItemsID", "Key", "Price"},
                  {{1, "$JAF$", 600000}, {2, "$JAF$", 400000}, {2, "$RGF$", 7}, {3, "$JAF$", 24690}}}});
};

} // namespace

TEST_F(OtherCalcTest, shouldShowTheRatesOfTheEditionAndComputeTheFeeAsTheUserTypes)
{
    FrmOther_GZF gzf;
    prepare(gzf);
    ScriptedDialogs script;
    QStringList seen;
    script.answerForm([&](QDialog &form) {
        qv::grid::Grid &g = *gzf.grid();
        seen << rowText(g, 1, 0, 6) << rowText(g, 2, 1, 6) << rowText(g, 3, 1, 6);
        g.rowShown(0); // brings the merged cells up to date
        seen << QStringLiteral("%1,%2").arg(g.rowSpan(0, 0)).arg(g.columnSpan(0, 1)) << text(form, "lblPrice");
        // A double click on a heading takes nothing; on a rate it takes the rate
        g.select(1, 2);
        emit g.dblClick();
        seen << child<QLineEdit>(form, "txtPrice")->text();
        g.select(3, 1);
        emit g.dblClick();
        typeBox(form, "txtNum", QStringLiteral("1.237km"));
        seen << child<QLineEdit>(form, "txtPrice")->text() << text(form, "lblPrice");
        child<QRadioButton>(form, "optRebuild")->click();
        seen << text(form, "lblPrice");
        click(form, "cmdSure");
    });
    gzf.ShowModal();

    EXPECT_EQ(seen, (QStringList{"工程所在地|高速公路|一级公路|汽车专用\r\n\r\n二级公路|二、三、\r\n\r\n四级公路|一般大桥|技术复杂大桥",
                                 "600|580|560|540|520|500", "500|480|460|440|420|", "2,4", "", "", "500", " 619", " 495"}));
    EXPECT_EQ(gzf.UnloadState(), 0);
    EXPECT_DOUBLE_EQ(gzf.GetSumPrice(), 495);
    EXPECT_EQ(rowsOf(work, QStringLiteral("SELECT WorkID, Class, Price, Number, Tag FROM Other_GZF")),
              QStringList{"1|家具购置07|500|1.237km|2"});
}

TEST_F(OtherCalcTest, shouldReadTheSavedInputsWhenLoadedWithoutShowingAndKeepOneRowPerWorkAndClass)
{
    execute(work, "INSERT INTO Other_GZF (WorkID, Class, Price, Number, Tag) VALUES (1, '家具购置07', '500', '1.237', '2'),"
                  "(1, '家具购置', '9', '9', '1')");
    FrmOther_GZF gzf;
    prepare(gzf, QStringLiteral("1"));
    gzf.Load();
    EXPECT_DOUBLE_EQ(gzf.GetSumPrice(), 494.8) << "reconstruction, two decimals";
    ScriptedDialogs script;
    QStringList seen;
    script.answerForm([&](QDialog &form) {
        seen << text(form, "lblPrice") << QString::number(child<QRadioButton>(form, "optRebuild")->isChecked());
        child<QRadioButton>(form, "optNew")->click();
        seen << text(form, "lblPrice");
        click(form, "cmdSure");
    });
    gzf.ShowModal(); // loaded already: shown with the inputs it read
    EXPECT_EQ(seen, (QStringList{" 494.8", "1", " 618.5"}));
    EXPECT_EQ(rowsOf(work, QStringLiteral("SELECT Class, Price, Number, Tag FROM Other_GZF ORDER BY Class")),
              (QStringList{"家具购置|9|9|1", "家具购置07|500|1.237|1"}));

    // A loading without saved inputs and nothing typed gives 0; Cancel keeps the row
    execute(work, "DELETE FROM Other_GZF WHERE Class='家具购置07'");
    script.answerForm([&](QDialog &form) {
        seen << text(form, "lblPrice") << child<QLineEdit>(form, "txtPrice")->text();
        typeBox(form, "txtPrice", QStringLiteral("7"));
        click(form, "cmdCancel");
    });
    gzf.ShowModal();
    EXPECT_EQ(seen.mid(3), (QStringList{"", ""}));
    EXPECT_EQ(gzf.UnloadState(), 1);
    EXPECT_EQ(rowsOf(work, QStringLiteral("SELECT Class FROM Other_GZF")), QStringList{"家具购置"});
}

TEST_F(OtherCalcTest, shouldComputeTheReserveOfTheWorksConstructionCostInPercent)
{
    FrmOther_YBF ybf;
    prepare(ybf);
    ScriptedDialogs script;
    QStringList seen;
    script.answerForm([&](QDialog &form) {
        seen << child<QLineEdit>(form, "txtInterest")->text() << text(form, "lblPrice");
        typeBox(form, "txtInterest", QStringLiteral("5"));
        QTest::keyClick(child<QLineEdit>(form, "txtInterest"), Qt::Key_Return);
        seen << QString::number(form.focusWidget() == child<QLineEdit>(form, "txtYear"));
        typeBox(form, "txtYear", QStringLiteral("3"));
        seen << text(form, "lblPrice");
        QTest::keyClick(child<QLineEdit>(form, "txtYear"), Qt::Key_Return); // on to OK
        QTest::keyClick(child<QPushButton>(form, "cmdSure"), Qt::Key_Return);
    });
    ybf.ShowModal();

    EXPECT_EQ(seen, (QStringList{"", "", "1", "102500"}));
    EXPECT_EQ(ybf.UnloadState(), 0);
    EXPECT_EQ(rowsOf(work, QStringLiteral("SELECT WorkID, Interest, Year FROM Other_YBF")), QStringList{"1|5|3"});
    // The amount is read from the saved inputs again, with P of the last load
    execute(work, "UPDATE Other_YBF SET Year='2'");
    EXPECT_DOUBLE_EQ(ybf.GetSumPrice(), 50000);
}

TEST_F(OtherCalcTest, shouldKeepTheLastTextsForAWorkWithoutSavedInputsAndTurnAnOverflowIntoZero)
{
    execute(work, "INSERT INTO Other_YBF (WorkID, Interest, Year) VALUES (2, '5', '2')");
    FrmOther_YBF ybf;
    prepare(ybf, 2);
    ybf.Load();
    EXPECT_DOUBLE_EQ(ybf.GetSumPrice(), 1235) << "24690 x 5 % is 1234.5";
    ScriptedDialogs script;
    script.answerForm([&](QDialog &form) { click(form, "cmdCancel"); });
    ybf.ShowModal();

    prepare(ybf, 1);
    QStringList seen;
    script.answerForm([&](QDialog &form) {
        // Work 1 has no saved inputs: the texts of work 2 stay, now over work 1's P
        seen << child<QLineEdit>(form, "txtInterest")->text() << text(form, "lblPrice");
        typeBox(form, "txtInterest", QStringLiteral("1e6"));
        typeBox(form, "txtYear", QStringLiteral("1e6"));
        seen << text(form, "lblPrice") << text(form, "lblNote");
        click(form, "cmdCancel");
    });
    ybf.ShowModal();
    EXPECT_EQ(seen, (QStringList{"5", "50000", "0", "计算结果超出数值范围，按 0 计。"}));
    EXPECT_EQ(rowsOf(work, QStringLiteral("SELECT WorkID FROM Other_YBF")), QStringList{"2"}) << "Cancel saved nothing";
}
