// The two loan-interest calculators driven through the dialog service as a user drives them:
// typing into the grid's editor, Enter moving on, the right-click commands, OK storing the rows
// of the work and class in LoanRate in one go, Cancel storing nothing.
#include "calcfixture.h"

#include "frmother_loan.h"
#include "frmother_loanr.h"

#include <QLabel>
#include <QPushButton>

using namespace calcfixture;
using qv::calcmode::FrmOther_Loan;
using qv::calcmode::FrmOther_LoanR;
using qv::ui::Button;
using qv::ui::ScriptedDialogs;

namespace {

// The Class values that keep the two calculators' rows apart in the one LoanRate table: the first
// for FrmOther_Loan, the second for FrmOther_LoanR. The first is the beginning of the second, so
// rows have to be matched by the whole text.
const QString kLoan = QStringLiteral("贷款利息");
const QString kLoanR = QStringLiteral("贷款利息07");

// ASSERT_NE leaves only this helper, so after a missing button the calling form script still goes
// on to its next step.
void click(QDialog &p_Form, const char *p_Button)
{
    auto *button = p_Form.findChild<QPushButton *>(QString::fromLatin1(p_Button));
    ASSERT_NE(button, nullptr) << p_Button;
    button->click();
}

QString label(QDialog &p_Form, const char *p_Name)
{
    auto *l = p_Form.findChild<QLabel *>(QString::fromLatin1(p_Name));
    return l ? l->text() : QStringLiteral("<none>");
}

class LoanTest : public ::testing::Test
{
protected:
    // Takes either form, since both have these four setters. Sum kind "0" rounds interest to whole
    // numbers and "2" to two decimals: 76.25 becomes 76 under "0" and stays 76.25 under "2". The
    // work ID must stay the one that stored() reads.
    template <class Form> void prepare(Form &p_Form, const QString &p_Class, const QString &p_SumKind = QStringLiteral("0"))
    {
        p_Form.SetClass(p_Class);
        p_Form.SetSumKind(p_SumKind);
        p_Form.SetWorkFileName(work);
        p_Form.SetWorkID(1);
    }

    // Gives one text per row, the columns joined by "|". Only the class is bound; the column list
    // goes into the SQL as written, so it can also hold an expression such as Name IS NULL.
    QStringList stored(const QString &p_Class, const QString &p_Columns)
    {
        return rowsOf(work, QStringLiteral("SELECT %1 FROM LoanRate WHERE WorkID=1 AND Class=? ORDER BY OCode").arg(p_Columns),
                      {p_Class});
    }

    // Must stay above work: members are initialised in the order of declaration, and the database
    // is created inside this folder.
    qv::test::TempFolder folder;
    QString work = workDatabase(folder);
};

} // namespace

// Interest is price x rate % x years, a started year counting as a whole one, and the tag 否 takes
// one year off. Row 1 gives 100000 x 6 % x 3 = 18000. In row 2 the 2.5 years count as 3, less one
// is 2, so 12000, and the total is 30000.
TEST_F(LoanTest, shouldComputeEachInstalmentAsItIsTypedAndStoreTheListOnOk)
{
    FrmOther_Loan loan;
    prepare(loan, kLoan);
    ScriptedDialogs script;
    QStringList seen;
    // The lambda runs while ShowModal has the form open, so it has to be handed over before that
    // call. It fills seen by reference, and the comparison waits until the form has closed.
    script.answerForm([&](QDialog &form) {
        qv::grid::Grid &g = *loan.grid();
        EXPECT_EQ(g.rows(), 12) << "eleven empty rows for a class without rows";
        // Row 1: typed cell after cell, Enter moving on; the tag picked from the list
        g.select(1, 1);
        for (const char *text : {"第一期", "100000", "6", "3"})
            typeIntoCurrent(g, QString::fromUtf8(text));
        // Four texts, each ended by Enter, lead from column 1 to column 5. The pick below works on
        // the current cell, so it relies on the tag being reached here.
        EXPECT_EQ(g.col(), 5);
        pickInCurrent(g, 0);
        seen << rowText(g, 1, 0, 7) << label(form, "lblSubTotal");
        // Row 2 without interest in the current year, and 2.5 years counting 3
        typeInto(g, 2, 2, QStringLiteral("100000"));
        typeIntoCurrent(g, QStringLiteral("6"));
        typeIntoCurrent(g, QStringLiteral("2.5"));
        pickInCurrent(g, 1);
        seen << rowText(g, 2, 0, 7) << label(form, "lblSubTotal");
        // Enter in the note of a row goes on to the name of the next
        typeInto(g, 2, 7, QStringLiteral("备注"));
        seen << QStringLiteral("%1,%2").arg(g.row()).arg(g.col());
        click(form, "cmdSure");
    });

    loan.ShowModal();

    EXPECT_EQ(seen, (QStringList{"1|第一期|100000|6|3|是|18000|", "18000", "2||100000|6|2.5|否|12000|", "30000", "3,1"}));
    EXPECT_EQ(loan.UnloadState(), 0);
    EXPECT_DOUBLE_EQ(loan.GetSumPrice(), 30000);
    const QStringList rows = stored(kLoan, QStringLiteral("OCode, Name, Price, Rate, Year, RateTag, SumPrice, SM"));
    ASSERT_EQ(rows.size(), 11) << "empty rows are stored too";
    // Untouched rows keep their number, with 0 in the numeric columns and empty texts. Loading
    // does the reverse and shows those zeros as empty cells.
    EXPECT_EQ(rows.mid(0, 3), (QStringList{"1|第一期|100000|6|3|是|18000|", "2||100000|6|2.5|否|12000|备注", "3||0|0|0||0|"}));
}

// The rows go in with OCode 2 before 1, mixed with one of the other class and one of another work.
// This shows that loading sorts by OCode and that OK replaces nothing beyond its own work and
// class.
TEST_F(LoanTest, shouldLoadTheStoredRowsAgainAndReplaceThemOnTheNextOk)
{
    execute(work, "INSERT INTO LoanRate (WorkID, Class, OCode, Name, Price, Rate, Year, RateTag, SumPrice, SM) VALUES "
                  "(1, '贷款利息', 2, '乙', 200, 5, 1, '否', 0, ''), (1, '贷款利息', 1, '甲', 12345, 5.5, 1, '是', 679, 'a'),"
                  "(1, '贷款利息07', 1, '', 100, 6, 0, '', 3, ''), (2, '贷款利息', 1, '丙', 1, 1, 1, '是', 0, '')");
    FrmOther_Loan loan;
    prepare(loan, kLoan, QStringLiteral("2"));
    ScriptedDialogs script;
    QStringList shown;
    script.answerForm([&](QDialog &form) {
        qv::grid::Grid &g = *loan.grid();
        shown << QString::number(g.rows() - 1) << rowText(g, 1, 0, 7) << rowText(g, 2, 0, 7) << label(form, "lblSubTotal");
        // Typing the same year again is enough to recompute the row: 12345 x 5.5 % x 1 = 678.975,
        // rounded to 678.98 in place of the stored 679.
        typeInto(g, 1, 4, QStringLiteral("1")); // recomputed under sum kind "2"
        shown << g.textMatrix(1, 6);
        click(form, "cmdSure");
    });
    loan.ShowModal();

    EXPECT_EQ(shown, (QStringList{"2", "1|甲|12345|5.5|1|是|679|a", "2|乙|200|5|1|否||", "679", "678.98"}))
        << "zeros load as empty cells; the stored interest is shown as stored";
    EXPECT_EQ(stored(kLoan, QStringLiteral("OCode, Name, SumPrice")), (QStringList{"1|甲|678.98", "2|乙|0"}));
    EXPECT_EQ(stored(kLoanR, QStringLiteral("Price")), QStringList{"100"}) << "the other class stays";
    EXPECT_EQ(rowsOf(work, QStringLiteral("SELECT Name FROM LoanRate WHERE WorkID=2")), QStringList{"丙"});
}

TEST_F(LoanTest, shouldKeepTheStoredRowsOnCancelAndReportNoResult)
{
    execute(work, "INSERT INTO LoanRate (WorkID, Class, OCode, Name, Price) VALUES (1, '贷款利息', 1, '甲', 5)");
    FrmOther_Loan loan;
    prepare(loan, kLoan);
    ScriptedDialogs script;
    script.answerForm([&](QDialog &form) {
        typeInto(*loan.grid(), 1, 1, QStringLiteral("改了"));
        click(form, "cmdCancel");
    });
    loan.ShowModal();
    // 1 after Cancel, 0 after OK: this is how a caller tells the two endings apart once ShowModal
    // has returned.
    EXPECT_EQ(loan.UnloadState(), 1);
    EXPECT_EQ(stored(kLoan, QStringLiteral("Name, Price")), QStringList{"甲|5"});
}

TEST_F(LoanTest, shouldDeleteCopyAndPasteInstalmentsWithTheTotalFollowing)
{
    execute(work, "INSERT INTO LoanRate (WorkID, Class, OCode, Name, Price, Rate, Year, RateTag, SumPrice) VALUES "
                  "(1, '贷款利息', 1, '甲', 100000, 6, 3, '是', 18000), (1, '贷款利息', 2, '乙', 100000, 6, 3, '否', 12000)");
    FrmOther_Loan loan;
    prepare(loan, kLoan);
    ScriptedDialogs script;
    QStringList seen;
    script.answerForm([&](QDialog &form) {
        qv::grid::Grid &g = *loan.grid();
        // Paste before any copy: the message, and the empty row inserted stays
        rightClickCommand(script, g, 1, 1, QStringLiteral("Pop_PasteRow"), Button::Ok);
        seen << QString::number(g.rows() - 1) << rowText(g, 1, 0, 2);
        // Removes the empty row left by the refused paste, so the steps below start again from the
        // two stored instalments.
        rightClickCommand(script, g, 1, 1, QStringLiteral("Pop_DelRow"));
        // Copy the second row, paste it before the first
        rightClickCommand(script, g, 2, 1, QStringLiteral("Pop_CopyRow"));
        rightClickCommand(script, g, 1, 1, QStringLiteral("Pop_PasteRow"));
        // The list is now 乙, 甲, 乙, numbered afresh in column 0, and the total is 12000 + 18000 +
        // 12000 = 42000. Deleting 甲 then leaves 24000.
        seen << rowText(g, 1, 0, 7) << rowText(g, 2, 0, 2) << label(form, "lblSubTotal");
        // Deleting the first instalment takes its interest off the total at once
        rightClickCommand(script, g, 2, 1, QStringLiteral("Pop_DelRow"));
        seen << label(form, "lblSubTotal");
        // The new row goes in above the clicked one, so 乙 moves from row 2 to row 3.
        rightClickCommand(script, g, 2, 1, QStringLiteral("Pop_AddRow"));
        seen << QString::number(g.rows() - 1) << rowText(g, 2, 0, 1) << rowText(g, 3, 0, 1);
        click(form, "cmdSure");
    });
    loan.ShowModal();

    ASSERT_EQ(script.messages(), QStringList{"没有复制内容"});
    // Entry 0 is the form, entry 1 the popup of the first paste and entry 2 its message, so the
    // index depends on that paste staying the first command.
    EXPECT_EQ(script.shown().at(2).icon, qv::ui::Icon::Critical) << "after the form and the popup";
    EXPECT_EQ(seen, (QStringList{"3", "1||", "1|乙|100000|6|3|否|12000|", "2|甲|100000", "42000", "24000", "3", "2|",
                                 "3|乙"}));
    EXPECT_DOUBLE_EQ(loan.GetSumPrice(), 24000);
    EXPECT_EQ(stored(kLoan, QStringLiteral("OCode, Name, SumPrice")), (QStringList{"1|乙|12000", "2||0", "3|乙|12000"}));
}

TEST_F(LoanTest, shouldShowAnEmptyTotalForInstalmentsWithoutInterest)
{
    FrmOther_Loan loan;
    prepare(loan, kLoan);
    loan.Load();
    ScriptedDialogs script;
    script.answerForm([&](QDialog &form) {
        typeInto(*loan.grid(), 1, 2, QStringLiteral("100000"));
        typeIntoCurrent(*loan.grid(), QStringLiteral("6"));
        typeIntoCurrent(*loan.grid(), QStringLiteral("1")); // one year, not in the current one: 0
        // The tag is left empty and counts like 否, which leaves 1 - 1 = 0 years. A total of 0 is
        // shown here as an empty label, while the other calculator starts with "0".
        EXPECT_EQ(label(form, "lblSubTotal"), QString());
        click(form, "cmdSure");
    });
    loan.ShowModal(); // shown as loaded, not loaded again
    EXPECT_DOUBLE_EQ(loan.GetSumPrice(), 0);
}

// A year's interest is the rate on all earlier loans and their interest plus half of its own loan.
// Year 1: 500 x 5 % = 25. Year 2: (1000 + 25 + 500) x 5 % = 76.25. Year 3: (2000 + 25 + 76.25 +
// 500) x 5 % = 130.0625, shown as 130.06 or 130 by the sum kind.
TEST_F(LoanTest, shouldChargeEachConstructionYearOnTheLoansBeforeIt)
{
    for (const char *kind : {"0", "2"}) {
        // Both rounds use the same work database, so the rows stored by the first must go before
        // the second loads.
        execute(work, "DELETE FROM LoanRate");
        FrmOther_LoanR loan;
        prepare(loan, kLoanR, QString::fromLatin1(kind));
        ScriptedDialogs script;
        QStringList seen;
        script.answerForm([&](QDialog &form) {
            qv::grid::Grid &g = *loan.grid();
            seen << g.textMatrix(1, 0) << g.textMatrix(11, 0) << label(form, "lblSubTotal");
            g.select(1, 1);
            for (int year = 1; year <= 3; ++year) {
                typeIntoCurrent(g, QStringLiteral("1000")); // Enter: on to the rate
                typeIntoCurrent(g, QStringLiteral("5"));    // on to the note
                typeIntoCurrent(g, QString());              // on to the next year
            }
            seen << rowText(g, 1, 4, 4) + QLatin1Char(',') + rowText(g, 2, 4, 4) + QLatin1Char(',') + rowText(g, 3, 4, 4)
                 << label(form, "lblSubTotal") << QStringLiteral("%1,%2").arg(g.row()).arg(g.col());
            click(form, "cmdSure");
        });
        loan.ShowModal();
        const bool whole = kind[0] == '0';
        EXPECT_EQ(seen, (QStringList{"第1年度", "第11年度", "0", whole ? "25,76,130" : "25,76.25,130.06",
                                     whole ? "231" : "231.31", "4,1"}))
            << kind;
        EXPECT_DOUBLE_EQ(loan.GetSumPrice(), whole ? 231 : 231.31);
        // The year captions of column 0 are not stored: Name stays Null, and the year follows from
        // OCode. A year left empty is stored with zeros.
        EXPECT_EQ(stored(kLoanR, QStringLiteral("OCode, Price, Rate, SumPrice, Name IS NULL")).mid(0, 4),
                  (QStringList{"1|1000|5|25|1", QStringLiteral("2|1000|5|%1|1").arg(whole ? "76" : "76.25"),
                               QStringLiteral("3|1000|5|%1|1").arg(whole ? "130" : "130.06"), "4|0|0|0|1"}));
    }
}

// Year 2 starts with (100 + 3 + 100) x 6 % = 12.18, rounded to 12, which makes 15 with the 3 of
// year 1. Once it is the first year, only half its own loan bears interest: 100 x 6 % = 6.
TEST_F(LoanTest, shouldMakeTheNextYearTheFirstWhenTheFirstIsDeleted)
{
    execute(work, "INSERT INTO LoanRate (WorkID, Class, OCode, Price, Rate, SumPrice) VALUES "
                  "(1, '贷款利息07', 1, 100, 6, 3), (1, '贷款利息07', 2, 200, 6, 12)");
    FrmOther_LoanR loan;
    prepare(loan, kLoanR);
    ScriptedDialogs script;
    QStringList seen;
    script.answerForm([&](QDialog &form) {
        qv::grid::Grid &g = *loan.grid();
        seen << label(form, "lblSubTotal");
        rightClickCommand(script, g, 1, 1, QStringLiteral("Pop_PasteRow"), Button::Ok); // nothing copied
        seen << QString::number(g.rows() - 1);
        // Two deletions are needed: the first takes the empty row that the refused paste left, the
        // second the loan of 100.
        rightClickCommand(script, g, 1, 1, QStringLiteral("Pop_DelRow"));
        rightClickCommand(script, g, 1, 1, QStringLiteral("Pop_DelRow"));
        seen << rowText(g, 1, 0, 4) << label(form, "lblSubTotal");
        click(form, "cmdCancel");
    });
    loan.ShowModal();
    EXPECT_EQ(script.messages(), QStringList{"没有复制内容！"});
    EXPECT_EQ(seen, (QStringList{"15", "3", "第1年度|200|6||6", "6"}));
    EXPECT_EQ(stored(kLoanR, QStringLiteral("Price")), (QStringList{"100", "200"})) << "Cancel stored nothing";
}

TEST_F(LoanTest, shouldReportAFailedSaveAndStayOpenWithNothingWritten)
{
    execute(work, "INSERT INTO LoanRate (WorkID, Class, OCode, Name) VALUES (1, '贷款利息', 1, '旧')");
    FrmOther_Loan loan;
    prepare(loan, kLoan);
    ScriptedDialogs script;
    bool open = false;
    script.answerForm([&](QDialog &form) {
        // The trigger stops inserts but not deletes, so the old name found at the end shows that a
        // failed save does not leave the old rows deleted.
        typeInto(*loan.grid(), 1, 1, QStringLiteral("新"));
        // The table refuses every new row: the old rows must survive the failed replacement
        execute(work, "CREATE TRIGGER refuse BEFORE INSERT ON LoanRate BEGIN SELECT RAISE(ABORT, 'refused'); END");
        // Queued before the click, because the failure message comes up while the click is still
        // being handled.
        script.answer(Button::Ok);
        click(form, "cmdSure");
        // Has to be read inside the script, before Cancel closes the form; after ShowModal it
        // would say nothing about the failed save.
        open = form.isVisible();
        click(form, "cmdCancel");
    });
    loan.ShowModal();
    EXPECT_TRUE(open);
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.messages().at(0).startsWith(QStringLiteral("保存失败。"))) << script.messages().at(0).toStdString();
    EXPECT_EQ(loan.UnloadState(), 1);
    EXPECT_EQ(stored(kLoan, QStringLiteral("Name")), QStringList{"旧"});
}
