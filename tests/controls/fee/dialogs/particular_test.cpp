// The particular-rates panel over a real work database and rate standard: what it stores as the
// user types, and what it hands back to the fee table, which a recording stand-in plays here.
#include "dialogfixture.h"

#include "com/dispatch.h"
#include "dao/engine.h"
#include "frmfl_particular.h"
#include "hostedcontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QTest>

using namespace qv;
using namespace qv::test;
using qv::fee::frmFL_Particular;

namespace {

// The fee table as the panel calls it: each call recorded as "member(text,class,row,list)".
class RecordingFeeTable : public QObject
{
    Q_OBJECT
public:
    void AnalyzInterPolating(QString &p_Text, QString &p_Class, short &p_Row, QString &p_ListText)
    {
        calls << QStringLiteral("AnalyzInterPolating(%1,%2,%3,%4)").arg(p_Text, p_Class).arg(p_Row).arg(p_ListText);
    }
    void AnalyzeGFLCoe(QString &p_Text, QString &p_Class, short &p_ChkTag)
    {
        calls << QStringLiteral("AnalyzeGFLCoe(%1,%2,%3)").arg(p_Text, p_Class).arg(p_ChkTag);
    }
    // The panel is handed this object without knowing its class, so its calls arrive through this
    // table. The ids are the fee module's own constants; with others the calls would not reach the
    // recorder.
    static com::DispatchTable dispatchTable()
    {
        return com::DispatchBuilder<RecordingFeeTable>()
            .method(fee::dispatchid::kFeeTableAnalyzInterPolating, QStringLiteral("AnalyzInterPolating"),
                    &RecordingFeeTable::AnalyzInterPolating)
            .method(fee::dispatchid::kFeeTableAnalyzeGFLCoe, QStringLiteral("AnalyzeGFLCoe"), &RecordingFeeTable::AnalyzeGFLCoe)
            .table();
    }
    QStringList calls;
};
// Registered at namespace scope, so the table is known before any test hands the recorder to a
// panel. The entry is tied to the meta object, which is why the class needs Q_OBJECT and the moc
// include at the end.
const com::DispatchRegistration registration(&RecordingFeeTable::staticMetaObject, &RecordingFeeTable::dispatchTable);

const QString kClass = QStringLiteral("一类工程");

class ParticularRates : public DialogFixture
{
protected:
    ParticularRates()
    {
        // The ID here is what FL_List refers to as FLID: 2 stands for FL_GDZY_GL, so only the
        // divisions with FLID 2 belong to that key.
        const TableRows rates{QStringLiteral("FY_FL"), {QStringLiteral("ID"), QStringLiteral("Key")},
                              {{1, QStringLiteral("FL_ZFSBT_GL")}, {2, QStringLiteral("FL_GDZY_GL")}, {3, QStringLiteral("FL_GLF_GL")}}};
        const TableRows defaults{QStringLiteral("PatCoe"), {QStringLiteral("Class"), QStringLiteral("Key"), QStringLiteral("Coe")},
                                 {{QStringLiteral("FL_ZFSBT_GL"), QStringLiteral("ZFSBT_LS"), 1.167},
                                  {QStringLiteral("FL_ZFSBT_GL"), QStringLiteral("ZFSBT_RL"), 0.167},
                                  {QStringLiteral("FL_ZFSBT_GL"), QStringLiteral("ZFSBT_SC"), 0.5},
                                  {QStringLiteral("FL_ZFSBT_GL"), QStringLiteral("ZFSBT_Water"), 0.25},
                                  {QStringLiteral("FL_GLF_GL"), QStringLiteral("GLF"), 1}}};
        // Stored against their OCode order, with one row of another rate, so a panel that skipped
        // the sorting or the filter would show it.
        const TableRows divisions{QStringLiteral("FL_List"), {QStringLiteral("FLID"), QStringLiteral("OCode"), QStringLiteral("ListText")},
                                  {{2, 2, QStringLiteral("二类区")}, {2, 1, QStringLiteral("一类区")}, {1, 1, QStringLiteral("别的")}}};
        standard = rateStandard(QStringLiteral("公路.KXFL"), {rates, defaults, divisions});
        unlisted = rateStandard(QStringLiteral("无列表.KXFL"), {rates, defaults});
        // The table is dropped after the file is built, so this standard has no division table at
        // all, which is a different case from an empty one.
        dao::Engine().openDatabase(unlisted).execute(QStringLiteral("DROP TABLE FL_List"));
    }

    // LoadData comes last because it works from what the setters before it supplied. A second call
    // on the same panel stands for the next opening. The work id 1 is the one patCoe() filters on.
    void load(const QString &p_Key, const QString &p_Standard)
    {
        panel.WorkFileName(workDB);
        panel.GetFLVar(p_Key);
        panel.SetQvControl(&table);
        panel.NodeClass(kClass);
        panel.SetFLFileName(p_Standard);
        panel.WorkID(1);
        panel.LoadData();
    }
    // The work's PatCoe rows, "Key|Coe|Value", by key.
    QStringList patCoe() const { return workQuery(QStringLiteral("SELECT \"Key\", Coe, \"Value\" FROM PatCoe WHERE WorkID=1 ORDER BY \"Key\"")); }
    // Sets the whole text at once, so typing "35" counts as one change and one notification, not
    // one per digit.
    static void type(QWidget *p_Field, const QString &p_Text) { fee::SetFieldText(p_Field, p_Text); }
    static QString text(QWidget *p_Field) { return fee::FieldText(p_Field); }

    QString standard;
    QString unlisted;
    // Declared before the panel, so it is destroyed after it: the panel keeps calling this table
    // after load() returns.
    RecordingFeeTable table;
    frmFL_Particular panel;
};

} // namespace

TEST_F(ParticularRates, shouldCopyTheDefaultWeightsOfAFirstOpeningIntoTheWorkWithoutNotifying)
{
    load(QStringLiteral("FL_ZFSBT_GL"), standard);

    // Only the weights are copied. Value stays empty until a distance is typed, and no
    // ZFSBT_Result row exists yet.
    EXPECT_EQ(patCoe(), (QStringList{QStringLiteral("ZFSBT_LS|1.167|"), QStringLiteral("ZFSBT_RL|0.167|"),
                                     QStringLiteral("ZFSBT_SC|0.5|"), QStringLiteral("ZFSBT_Water|0.25|")}));
    EXPECT_EQ(text(panel.coeField(0)), QStringLiteral("1.167"));
    EXPECT_EQ(text(panel.nameField(0)), QString());
    EXPECT_EQ(text(panel.resultField()), QString());
    // Loading fills the fields too, yet that must not reach the fee table as if the user had
    // typed.
    EXPECT_TRUE(table.calls.isEmpty());
    // The panel itself is never shown here, so isVisible() would be false for every frame;
    // isHidden() reads the frame's own state.
    EXPECT_FALSE(panel.findChild<QGroupBox *>(QStringLiteral("Frame"))->isHidden());
    EXPECT_TRUE(panel.findChild<QGroupBox *>(QStringLiteral("Frame_GDZY"))->isHidden());
}

TEST_F(ParticularRates, shouldAddProductsRoundedToCentsAndNotifyOnlyWhenTheCompositeChanges)
{
    load(QStringLiteral("FL_ZFSBT_GL"), standard);

    // When the user types the distances 2, 2, 0 (the last leaves the composite as it is)
    type(panel.nameField(0), QStringLiteral("2"));
    type(panel.nameField(1), QStringLiteral("2"));
    // 0 x 0.5 adds nothing, so the composite stays 2.66 and no third call follows, but the typed 0
    // is still stored.
    type(panel.nameField(2), QStringLiteral("0"));

    // Then 2 x 1.167 and 2 x 0.167 are rounded before they are added: 2.33 + 0.33
    EXPECT_EQ(text(panel.resultField()), QStringLiteral("2.66"));
    // The first call comes after one distance, 2 x 1.167 = 2.334, cut to 2.33; the second adds
    // 0.334, cut to 0.33. Adding before rounding would give 2.668 and so 2.67.
    EXPECT_EQ(table.calls, (QStringList{QStringLiteral("AnalyzInterPolating(2.33,一类工程,0,)"),
                                        QStringLiteral("AnalyzInterPolating(2.66,一类工程,0,)")}));
    // Rows come sorted by key, which puts the composite between LS and RL. It has no weight of its
    // own, so its Coe is empty.
    EXPECT_EQ(patCoe(), (QStringList{QStringLiteral("ZFSBT_LS|1.167|2"), QStringLiteral("ZFSBT_Result||2.66"),
                                     QStringLiteral("ZFSBT_RL|0.167|2"), QStringLiteral("ZFSBT_SC|0.5|0"),
                                     QStringLiteral("ZFSBT_Water|0.25|")}));
}

TEST_F(ParticularRates, shouldNotifyTwiceForAWeightThatChangesTheCompositeAndKeepTypedTextLiterally)
{
    load(QStringLiteral("FL_ZFSBT_GL"), standard);
    type(panel.nameField(0), QStringLiteral("10"));
    // The distance alone has already sent 10 x 1.167 = 11.67; clearing the record leaves just the
    // calls caused by the weight.
    table.calls.clear();

    // The product uses the leading number, 10 x 0.5 = 5, while the quote is kept in the stored
    // text. It would end a string literal early if the text were pasted into an SQL statement.
    type(panel.coeField(0), QStringLiteral("0.5'"));

    EXPECT_EQ(table.calls, (QStringList{QStringLiteral("AnalyzInterPolating(5,一类工程,0,)"),
                                        QStringLiteral("AnalyzInterPolating(5,一类工程,0,)")}));
    EXPECT_EQ(patCoe().first(), QStringLiteral("ZFSBT_LS|0.5'|10"));
}

TEST_F(ParticularRates, shouldOfferTheRegionDivisionsInOrderAndHandTheChosenOneBack)
{
    load(QStringLiteral("FL_GDZY_GL"), standard);
    QComboBox *box = panel.divisionBox();
    ASSERT_FALSE(box->isHidden());
    EXPECT_EQ(box->count(), 2);
    // 一类区 has OCode 1 and comes first although it was stored second. With nothing stored in the
    // work yet, the first entry is the current one.
    EXPECT_EQ(box->currentText(), QStringLiteral("一类区"));

    type(panel.distanceField(), QStringLiteral("35"));
    // Down in a closed combo box moves to the next entry, so the unchanged distance 35 is sent
    // again with the new division.
    QTest::keyClick(box, Qt::Key_Down);

    EXPECT_EQ(table.calls, (QStringList{QStringLiteral("AnalyzInterPolating(35,一类工程,0,一类区)"),
                                        QStringLiteral("AnalyzInterPolating(35,一类工程,0,二类区)")}));
    // Both choices go into Value under keys of their own, with Coe left empty.
    EXPECT_EQ(patCoe(), (QStringList{QStringLiteral("GDZY_List||二类区"), QStringLiteral("GDZY_Result||35")}));

    // and the next opening shows what was stored
    load(QStringLiteral("FL_GDZY_GL"), standard);
    // The stored division takes the place of the first entry, which a first opening would select.
    EXPECT_EQ(box->currentText(), QStringLiteral("二类区"));
    EXPECT_EQ(text(panel.distanceField()), QStringLiteral("35"));
}

TEST_F(ParticularRates, shouldHideTheDivisionOfAStandardWithoutAListAndStillStoreItEmpty)
{
    load(QStringLiteral("FL_GDZY_GL"), unlisted);
    EXPECT_TRUE(panel.divisionBox()->isHidden());

    type(panel.distanceField(), QStringLiteral("12"));
    // Without divisions the list argument is empty, and the distance is the only row in the work.
    EXPECT_EQ(table.calls, QStringList{QStringLiteral("AnalyzInterPolating(12,一类工程,0,)")});
    EXPECT_EQ(patCoe(), QStringList{QStringLiteral("GDZY_Result||12")});
}

TEST_F(ParticularRates, shouldClearTheDeductionWhenARegionClassIsChosenAndNotifyOnce)
{
    load(QStringLiteral("FL_GLF_GL"), standard);
    QCheckBox *deduct = panel.deductionBox();
    EXPECT_TRUE(deduct->isChecked()); // the standard's default switch
    // For this key Coe holds the deduction switch and Value the region class, which is still empty
    // on a first opening.
    EXPECT_EQ(patCoe(), QStringList{QStringLiteral("GLF|1|")});

    QTest::keyClick(panel.regionClassBox(), Qt::Key_Down);
    EXPECT_FALSE(deduct->isChecked());
    // Choosing a class also unticks the box. Both changes reach the fee table as one call that
    // already carries the cleared switch, 0.
    EXPECT_EQ(table.calls, QStringList{QStringLiteral("AnalyzeGFLCoe(一类地区,一类工程,0)")});
    EXPECT_EQ(patCoe(), QStringList{QStringLiteral("GLF|0|一类地区")});

    // Ticking the box again keeps the chosen class and changes only the switch, in the call and in
    // the stored row.
    deduct->click();
    EXPECT_EQ(table.calls.last(), QStringLiteral("AnalyzeGFLCoe(一类地区,一类工程,1)"));
    EXPECT_EQ(patCoe(), QStringList{QStringLiteral("GLF|1|一类地区")});
}

TEST_F(ParticularRates, shouldShowNoFrameAndStoreNothingForAnotherRateKey)
{
    // This key lacks the "_GL" ending of the one the panel knows, so a match on the beginning of
    // the key would wrongly open a frame.
    load(QStringLiteral("FL_GLF"), standard);
    for (const char *frame : {"Frame", "Frame_GDZY", "Frame_GLF"})
        EXPECT_TRUE(panel.findChild<QGroupBox *>(QLatin1String(frame))->isHidden()) << frame;
    EXPECT_TRUE(patCoe().isEmpty());
}

TEST_F(ParticularRates, shouldMoveOnEnterDownTheFieldsOfOneKindToTheComposite)
{
    load(QStringLiteral("FL_ZFSBT_GL"), standard);
    // The fields are hosts around an inner editor, so the key must go to the focus proxy, which is
    // the widget that receives typing.
    const auto enterIn = [](QWidget *field) { QTest::keyClick(field->focusProxy(), Qt::Key_Return); };
    enterIn(panel.nameField(0));
    // focusWidget() tells which child was last given the focus inside the panel, and so works
    // without an active window, where hasFocus() would be false.
    EXPECT_EQ(panel.focusWidget(), panel.nameField(1)->focusProxy());
    enterIn(panel.coeField(2));
    EXPECT_EQ(panel.focusWidget(), panel.coeField(3)->focusProxy());
    // The last weight has no successor of its kind, so Enter goes on to the composite.
    enterIn(panel.coeField(3));
    EXPECT_EQ(panel.focusWidget(), panel.resultField()->focusProxy());
}

TEST_F(ParticularRates, shouldStoreTheFourWeightsTogetherOrNoneOfThem)
{
    // Given a work database that refuses the third weight of a first opening
    dao::Engine().openDatabase(workDB).execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON PatCoe WHEN NEW.\"Key\"='ZFSBT_SC' BEGIN SELECT RAISE(ABORT, 'full'); END"));
    // The answer must be queued before load(), because the message appears while LoadData is still
    // running.
    dialogs.answer(ui::Button::Ok);

    load(QStringLiteral("FL_ZFSBT_GL"), standard);

    // Then neither of the two weights before it was kept, and the failure was said
    EXPECT_TRUE(patCoe().isEmpty());
    // Asserted, not just expected, since the next line takes the first message and needs one to
    // exist.
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().startsWith(QStringLiteral("读取特殊费率参数失败。")));
    EXPECT_TRUE(table.calls.isEmpty());
}

TEST_F(ParticularRates, shouldReportAWorkDatabaseThatCannotBeReadInAMessage)
{
    dialogs.answer(ui::Button::Ok);
    // No fee table and no node class are set here, so the failure has to be reported without them.
    panel.WorkFileName(tmp.file(QStringLiteral("没有.mdb")));
    panel.GetFLVar(QStringLiteral("FL_ZFSBT_GL"));
    panel.SetFLFileName(standard);
    panel.LoadData();
    ASSERT_EQ(dialogs.messages().size(), 1);
    // Only the beginning is compared, which leaves the details after the colon open.
    EXPECT_TRUE(dialogs.messages().first().startsWith(QStringLiteral("读取特殊费率参数失败。\n无法读写文件："))) << dialogs.messages().first().toStdString();
}

#include "particular_test.moc"
