// The special-fee mode of the panel: the calculator the item's trait names, its amount taken
// without a dialog when the option is selected, the dialog of the button with OK reporting and
// Cancel not, and nothing at all for another trait or a missing item.
#include "panelfixture.h"

#include "frmother_gzf.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace calcfixture;
using namespace panelfixture;
using qv::ui::ScriptedDialogs;

namespace {

class CalcDispatchTest : public PanelTest
{
protected:
    // Clicks the button while the script answers the calculator shown with p_Answer (none is
    // expected without one); returns the class of the dialog shown ("" when none was).
    QString clickMore(const std::function<void(QDialog &)> &p_Answer = {})
    {
        ScriptedDialogs script;
        if (p_Answer)
            script.answerForm(p_Answer);
        child<QPushButton>("btnMore")->click();
        return script.shown().isEmpty() ? QString() : script.shown().first().text;
    }
};

void press(QDialog &p_Form, const char *p_Button) { p_Form.findChild<QPushButton *>(QString::fromLatin1(p_Button))->click(); }

} // namespace

TEST_F(CalcDispatchTest, shouldTakeTheReserveOfTheStoredInputsWhenTheOptionIsSelected)
{
    load(Reserve, QStringLiteral("BZ"));
    EXPECT_EQ(events, QStringList{"4:102500"}) << "P = 1 000 000, 5 %, 3 years; no dialog shown";
    EXPECT_TRUE(child<QPushButton>("btnMore")->isVisible());
}

TEST_F(CalcDispatchTest, shouldOpenTheCalculatorOfTheTraitAndReportItsAmountOnlyAfterOk)
{
    execute(work, "INSERT INTO Other_GZF (WorkID, Class, Price, Number, Tag) VALUES (1, '家具购置07', '500', '1.237', '1')");
    load(Furniture07, QStringLiteral("BZ"));
    EXPECT_EQ(events, QStringList{"4:619"});

    // Shown with the inputs just read; OK reports the amount even when unchanged
    QString price;
    EXPECT_EQ(clickMore([&](QDialog &form) {
                  price = form.findChild<QLineEdit *>(QStringLiteral("txtPrice"))->text();
                  press(form, "cmdSure");
              }),
              "qv::calcmode::FrmOther_GZF");
    EXPECT_EQ(price, "500");
    EXPECT_EQ(events, (QStringList{"4:619", "4:619"}));
    // Cancel reports nothing
    clickMore([](QDialog &form) { press(form, "cmdCancel"); });
    EXPECT_EQ(events.size(), 2);
}

TEST_F(CalcDispatchTest, shouldChooseTheCalculatorByTheExactTrait)
{
    const struct
    {
        Item item;
        const char *form;
    } cases[] = {{Furniture, "qv::calcmode::FrmOther_GZF"},  {Furniture07, "qv::calcmode::FrmOther_GZF"},
                 {Loan, "qv::calcmode::FrmOther_Loan"},      {Loan07, "qv::calcmode::FrmOther_LoanR"},
                 {Reserve, "qv::calcmode::FrmOther_YBF"},    {Other, ""},
                 {Plain, ""},                                {Item(999), ""}};
    for (const auto &c : cases) {
        SetUp();
        load(c.item, QStringLiteral("BZ"));
        const bool none = QString::fromLatin1(c.form).isEmpty();
        EXPECT_EQ(events.size(), none ? 0 : 1) << c.item;
        EXPECT_TRUE(child<QPushButton>("btnMore")->isVisible()) << "the button is shown whatever the trait";
        const auto cancel = [](QDialog &form) { press(form, "cmdCancel"); };
        EXPECT_EQ(none ? clickMore() : clickMore(cancel), QString::fromLatin1(c.form)) << c.item;
    }
    // The furniture calculator received the exact trait as its class
    execute(work, "INSERT INTO Other_GZF (WorkID, Class, Price, Number, Tag) VALUES (1, '家具购置', '2', '3', '1')");
    SetUp();
    load(Furniture, QStringLiteral("BZ"));
    EXPECT_EQ(events, QStringList{"4:6"});
}

TEST_F(CalcDispatchTest, shouldSayWhyWhenTheCalculatorCannotOpen)
{
    load(Loan, QStringLiteral("DE"));
    execute(work, "DROP TABLE LoanRate");
    ScriptedDialogs script;
    script.answer(qv::ui::Button::Ok);
    child<QRadioButton>("optBZ")->click();
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.messages().at(0).startsWith(QStringLiteral("特殊计费项的计算失败。\n无法读写数据库文件“"))) << script.messages().at(0).toStdString();
    EXPECT_EQ(events, QStringList{"1:"}) << "nothing reported for the failed calculator";
}
