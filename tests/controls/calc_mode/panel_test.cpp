// The panel as a host drives it: the mode's option and the event each load and click raises,
// the layout in twips, the border and its property bag, the formula's fee keys and the rate
// choices that rewrite the formula.
#include "panelfixture.h"

#include "com/registry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextEdit>

using namespace panelfixture;
using qv::com::PropertyBag;
using qv::com::TwipsRect;

namespace {

// Keeps the order of the list, so a comparison checks the sorting as well as the texts.
QStringList itemsOf(const QComboBox *p_Box)
{
    QStringList items;
    for (int i = 0; i < p_Box->count(); ++i)
        items << p_Box->itemText(i);
    return items;
}

} // namespace

TEST(QvCalcModeLibrary, shouldCreateThePanelByItsIdentifierWithItsIdentities)
{
    std::unique_ptr<QWidget> control(qv::com::ControlRegistry::instance().create("QvCalcMode.QvCalcMode"));
    // Stops the test if the registry gives nothing or another class; the static_cast further down
    // relies on this check.
    ASSERT_NE(qobject_cast<qv::calcmode::QvCalcMode *>(control.get()), nullptr);
    const QMetaObject *meta = control->metaObject();
    EXPECT_STREQ(meta->classInfo(meta->indexOfClassInfo("ClassID")).value(), "{5C3E9A41-7B2D-4E8F-9A16-3D0B8C7E2F51}");
    EXPECT_EQ(get(control.get(), id::BorderColor).toUInt(), qv::com::rgb(128, 128, 128));
    EXPECT_TRUE(get(control.get(), id::ShowBorder).toBool());
    // The detail list is laid out at Initialize, without a database
    const qv::grid::Grid &g = *static_cast<qv::calcmode::QvCalcMode *>(control.get())->grid();
    EXPECT_EQ(calcfixture::rowText(g, 0, 0, 10), "序号|项目名称|单位|数量|单价|运杂费|采保费率%|合价|备注|材料ID|标记");
    // The heading and nine empty rows, which are already numbered 1 to 9 in column 0.
    EXPECT_EQ(g.rows(), 10);
    EXPECT_EQ(g.textMatrix(9, 0), "9");
}

// An event is written as its number, a colon and its value: 1 for DE, 2 for GS with the formula, 3
// for QD. An empty mode counts as DE, while "de" selects nothing because case matters. GS with a
// formula already loaded selects its option without an event.
TEST_F(PanelTest, shouldSelectTheOptionOfTheModeAndReportItOnce)
{
    const struct
    {
        const char *mode;
        const char *wffs;
        const char *option; // "" none selected
        const char *events;
    } cases[] = {
        {"", "", "optDE", "1:"},   {"DE", "", "optDE", "1:"},        {"de", "", "", ""},
        {"QD", "", "optQD", "3:0"}, {"GS", "", "optGS", "2:"},        {"GS", "$JAF$*3%", "optGS", ""},
    };
    for (const auto &c : cases) {
        // Calling SetUp by hand also starts the event list afresh. load() leaves that list alone,
        // so without this call the events of one case would run into the next.
        SetUp(); // a fresh panel: no option selected yet
        load(Plain, QString::fromLatin1(c.mode), QString::fromLatin1(c.wffs));
        QString selected;
        for (const char *name : {"optDE", "optGS", "optQD", "optBZ"})
            if (child<QRadioButton>(name)->isChecked())
                selected = QString::fromLatin1(name);
        // With no option checked, selected is still a null string, which Qt treats as equal to the
        // empty text in the table.
        EXPECT_EQ(selected, QString::fromLatin1(c.option)) << c.mode;
        EXPECT_EQ(events.join(QLatin1Char('/')), QString::fromLatin1(c.events)) << c.mode << " " << c.wffs;
        // The mode reads back exactly as it was set: "" does not turn into "DE", and the unmatched
        // "de" is kept.
        EXPECT_EQ(get(panel.get(), id::CalcMode).toString(), QString::fromLatin1(c.mode));
    }
}

// The formula box goes with GS and the grid with QD. Clicking GS stays silent as long as its
// formula came from load(); after that each typed character raises event 2 with the whole text so
// far.
TEST_F(PanelTest, shouldReportOptionClicksAndFormulaChangesOnceTheFormulaWasTyped)
{
    load(Plain, QStringLiteral("GS"), QStringLiteral("$JAF$*3%"));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(panel->formulaBox()->isVisible());
    EXPECT_FALSE(panel->grid()->isVisible());
    child<QRadioButton>("optDE")->click();
    EXPECT_FALSE(panel->formulaBox()->isVisible());
    child<QRadioButton>("optGS")->click(); // the formula was put in: the typed flag holds
    EXPECT_EQ(events, QStringList{"1:"});
    // End puts the cursor behind the loaded formula, so the typed text is appended to it.
    QTest::keyClick(panel->formulaBox()->lineEdit(), Qt::Key_End);
    QTest::keyClicks(panel->formulaBox()->lineEdit(), QStringLiteral("+1"));
    EXPECT_EQ(events, (QStringList{"1:", "2:$JAF$*3%+", "2:$JAF$*3%+1"}));
    child<QRadioButton>("optQD")->click();
    EXPECT_TRUE(panel->grid()->isVisible());
    EXPECT_EQ(events.last(), "3:0");

    // A disabled option cannot be clicked but the mode still selects it
    bool off = false;
    // Disabling affects only clicks by the user: click() does nothing on a disabled button,
    // whereas LoadData checks the option itself.
    call(panel.get(), id::SetOptState_DE, {off});
    child<QRadioButton>("optDE")->click();
    EXPECT_FALSE(child<QRadioButton>("optDE")->isChecked());
    put(panel.get(), id::CalcMode, QStringLiteral("DE"));
    call(panel.get(), id::LoadData);
    EXPECT_TRUE(child<QRadioButton>("optDE")->isChecked());
}

// The counterpart to a loaded formula: with an empty one, a click on GS raises "2:" although
// nothing was typed. Loading DE again moves the selection back from GS, and that change raises
// "1:" once more.
TEST_F(PanelTest, shouldRaiseTheFormulaOfAnEmptyFormulaWhenGsIsClicked)
{
    load(Plain, QStringLiteral("DE"));
    child<QRadioButton>("optGS")->click();
    EXPECT_EQ(events, (QStringList{"1:", "2:"}));
    // The mode's option selected again by a second load reports the item just loaded
    load(Plain, QStringLiteral("DE"));
    EXPECT_EQ(events.last(), "1:");
    EXPECT_EQ(events.size(), 3);
}

// Items read as key, hyphen, name, and a pick keeps the text before the first hyphen. "$JAF$-建安费"
// gives "$JAF$", and "$A-B$-带横线的键" gives "$A". The picked key replaces the whole formula and is
// not inserted into it.
TEST_F(PanelTest, shouldOfferTheFeeKeysAndReplaceTheFormulaByAPickedKey)
{
    load(Plain, QStringLiteral("GS"), QStringLiteral("$ZJF$*2+$JAF$"));
    QComboBox *box = panel->formulaBox();
    EXPECT_EQ(itemsOf(box), (QStringList{"$ZJF$-直接费", "$JAF$-建安费", "$RGF_SC$-人工费", "@JL-计量", "$A-B$-带横线的键"}));
    EXPECT_EQ(box->currentText(), "$ZJF$*2+$JAF$");
    for (const auto &[index, key] : {std::pair{1, "$JAF$"}, std::pair{3, "@JL"}, std::pair{4, "$A"}}) {
        box->setCurrentIndex(index);
        // Qt sends activated only when a user picks an item, so setCurrentIndex alone would not
        // reach the panel's handler.
        emit box->activated(index); // the user's pick
        EXPECT_EQ(box->currentText(), QString::fromLatin1(key));
        EXPECT_EQ(events.last(), QStringLiteral("2:") + QString::fromLatin1(key)) << "the key alone reaches the host";
    }
    // One event for each of the three picks: the full item text that setCurrentIndex puts into the
    // box for a moment is not reported.
    EXPECT_EQ(events.size(), 3);
    // Enter after typing keeps the typed formula: no item stays picked
    QTest::keyClicks(box->lineEdit(), QStringLiteral("*2"));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(box->currentText(), "$A*2");
    EXPECT_EQ(events.last(), "2:$A*2");
}

// The first parameter in braces decides which choices are listed, and a choice is written behind
// its name: {费率} becomes {费率=30%}, while {其他=1%} stays as it is.
TEST_F(PanelTest, shouldListTheRateChoicesOfTheParameterAndWriteTheChoiceIntoTheFormula)
{
    load(Plain, QStringLiteral("GS"), QStringLiteral("$JAF$*{费率}+{其他=1%}"));
    QComboBox *rates = panel->rateBox();
    EXPECT_TRUE(rates->isVisible());
    EXPECT_EQ(child<QLabel>("lblParaName")->text(), "{费率}=");
    // The hyphen is added even without a note, which is why the last item reads "3-".
    EXPECT_EQ(itemsOf(rates), (QStringList{"3%-一类", "30%-二类", "3-"})) << "in OCode order, a Null note adds nothing";
    EXPECT_EQ(rates->currentIndex(), -1) << "no value, no choice";
    rates->setCurrentIndex(1);
    emit rates->activated(1);
    EXPECT_EQ(panel->formulaBox()->currentText(), "$JAF$*{费率=30%}+{其他=1%}");
    EXPECT_EQ(events, QStringList{"2:$JAF$*{费率=30%}+{其他=1%}"});

    // A value selects the first longer item beginning with it
    load(Plain, QStringLiteral("GS"), QStringLiteral("{费率=3}"));
    // The value 3 fits the beginning of all three items, and the first in the list, "3%-一类", wins.
    EXPECT_EQ(rates->currentIndex(), 0);
    // Loading alone completes the value from the matched item: no choice was made here, yet 3 has
    // become 3%.
    EXPECT_EQ(panel->formulaBox()->currentText(), "{费率=3%}");

    // Without a parameter the rate key gives the choices, and a choice replaces the rate text
    load(Plain, QStringLiteral("GS"), QStringLiteral("$JAF$*5%"), QStringLiteral("FL_GLF"));
    EXPECT_EQ(child<QLabel>("lblParaName")->text(), "FL_GLF=");
    // Without braces there is no parameter to fill in, so the choice takes the place of the "5%"
    // itself and the rest of the formula stays.
    emit rates->activated(0);
    EXPECT_EQ(panel->formulaBox()->currentText(), "$JAF$*8%");
}

// The note box and the rate list exclude each other: a parameter that has only a note shows the
// note. With no parameter and no rate key, or with an unknown parameter, the label goes too.
TEST_F(PanelTest, shouldShowTheNoteOfAParameterWithoutChoicesAndHideTheRateRowOtherwise)
{
    load(Plain, QStringLiteral("GS"), QStringLiteral("$JAF$*{说明}"));
    EXPECT_TRUE(child<QTextEdit>("txtSM")->isVisible());
    EXPECT_EQ(child<QTextEdit>("txtSM")->toPlainText(), "按实计算");
    EXPECT_FALSE(panel->rateBox()->isVisible());
    for (const char *formula : {"$JAF$*3%", "$JAF$*{无此参数}"}) {
        load(Plain, QStringLiteral("GS"), QString::fromUtf8(formula));
        EXPECT_FALSE(child<QTextEdit>("txtSM")->isVisible()) << formula;
        EXPECT_FALSE(panel->rateBox()->isVisible()) << formula;
        EXPECT_FALSE(child<QLabel>("lblParaName")->isVisible()) << formula;
    }
}

// One pixel is 15 twips here, so 800 x 300 gives 12000 x 4500. The formula box, rate list and note
// box all end at 10070, which is 1930 from the right edge: 2615 + 7455 and 5390 + 4680.
TEST_F(PanelTest, shouldLayTheControlsOutInTwipsAndKeepThoseThatNoLongerFit)
{
    panel->resize(800, 300); // 12000 x 4500 twips
    const auto box = [this](const char *name) { return panel->twipsModel().box(QString::fromLatin1(name)); };
    EXPECT_EQ(box("Shape"), (TwipsRect{0, 0, 12000, 4500}));
    EXPECT_EQ(box("optDE"), (TwipsRect{100, 100, 1935, 300}));
    EXPECT_EQ(box("optBZ"), (TwipsRect{100, 1150, 1815, 300}));
    EXPECT_EQ(box("cboEdit"), (TwipsRect{2615, 435, 7455, 300}));
    EXPECT_EQ(box("cboParaFL"), (TwipsRect{5390, 765, 4680, 300}));
    EXPECT_EQ(box("txtSM"), (TwipsRect{2615, 785, 7455, 3665}));
    EXPECT_EQ(box("btnMore"), (TwipsRect{2015, 1135, 1335, 375}));
    EXPECT_EQ(box("F"), (TwipsRect{2715, 10, 9255, 4465}));
    // Too low for the note box and too narrow for the grid: both keep their places
    panel->resize(150, 50);
    // With the same margins the note box would get a height of 750 - 50 - 785 = -85 and the grid a
    // width of 2250 - 30 - 2715 = -495, so both keep their last place. The border still follows
    // the panel.
    EXPECT_EQ(box("txtSM"), (TwipsRect{2615, 785, 7455, 3665}));
    EXPECT_EQ(box("F"), (TwipsRect{2715, 10, 9255, 4465}));
    EXPECT_EQ(box("Shape"), (TwipsRect{0, 0, 2250, 750}));
}

TEST_F(PanelTest, shouldKeepTheBorderInTheBagOnlyWhenItDiffersFromTheDefault)
{
    QSignalSpy notices(panel.get(), &qv::calcmode::QvCalcMode::propertyChanged);
    put(panel.get(), id::BorderColor, qv::com::rgb(128, 128, 128));
    EXPECT_EQ(qv::com::saveProperties(panel.get()).count(), 0);
    put(panel.get(), id::BorderColor, qv::com::rgb(0, 0, 255));
    put(panel.get(), id::ShowBorder, false);
    // Setting the colour to the value it already had raises a notice too, which makes three. The
    // bag goes by the value alone and was still empty after that first put.
    EXPECT_EQ(notices.count(), 3);
    EXPECT_EQ(notices.at(2).at(0).toString(), "ShowBorder");
    EXPECT_FALSE(child<QWidget>("Shape")->isVisible());
    EXPECT_EQ(panel->twipsModel().box("optDE"), (TwipsRect{100, 100, 1935, 300})) << "the rest stays laid out";
    const PropertyBag bag = qv::com::saveProperties(panel.get());
    EXPECT_EQ(bag.keys(), (QStringList{"ShowBorder", "BorderColor"}));

    qv::calcmode::QvCalcMode again;
    again.readProperties(bag);
    EXPECT_FALSE(again.ShowBorder());
    EXPECT_EQ(again.BorderColor(), qv::com::rgb(0, 0, 255));
    qv::calcmode::QvCalcMode fresh;
    // Reading an empty bag must leave the defaults in place, since saving leaves out values equal
    // to them.
    fresh.readProperties(PropertyBag());
    EXPECT_EQ(fresh.BorderColor(), qv::com::rgb(128, 128, 128)) << "a bag without BorderColor";
}
