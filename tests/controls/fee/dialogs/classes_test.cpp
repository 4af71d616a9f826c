// The project class dialogs over a real work database: the name check of a new class and the
// choice of a work's class.
#include "dialogfixture.h"

#include "frmclass.h"
#include "frmcolvalue.h"
#include "hostedcontrols.h"

#include <QComboBox>
#include <QTest>

using namespace qv;
using namespace qv::test;
using qv::fee::frmClass;
using qv::fee::frmColValue;

namespace {

// Work 1 has the classes 二类 (OCode 2) and 一类 (OCode 1); work 2 has "Ⅲ类"; one name holds a quote.
class ProjectClasses : public DialogFixture
{
protected:
    // Runs after the base constructor has created the work database, so workDB already exists when
    // the rows go in.
    ProjectClasses()
    {
        // The class with OCode 2 is inserted before the one with OCode 1, so a list in insertion
        // order would differ from one sorted by OCode.
        workRows({{QStringLiteral("Class"), {QStringLiteral("WorkID"), QStringLiteral("Name"), QStringLiteral("OCode")},
                   {{1, QStringLiteral("二类"), 2}, {1, QStringLiteral("一类"), 1}, {2, QStringLiteral("Bridge"), 3}}}});
        name.SetWorkFileName(workDB);
    }

    // Types p_Name and presses OK, answering the refusal when one is expected; returns whether
    // the dialog stayed open.
    bool offer(const QString &p_Name, bool p_Refused = false)
    {
        // Visibility has to be read inside the act, because show() rejects a dialog that is still
        // open once the act returns.
        bool open = false;
        show(name, [&](QDialog &dialog) {
            fee::SetFieldText(name.nameField(), p_Name);
            // The answer is queued before the click, since the refusal box comes up while the
            // click is still being handled.
            if (p_Refused)
                dialogs.answer(ui::Button::Ok);
            click(dialog, "cmdSure");
            open = dialog.isVisible();
        });
        return open;
    }

    frmClass name;
};

} // namespace

TEST_F(ProjectClasses, shouldRefuseAnEmptyNameAndOneAnyWorkHasWhateverItsCase)
{
    struct Case { const char *typed; const char *message; };
    const Case cases[] = {
        {"", "工程类别不能为空！"},
        {"二类", "工程类别已经存在请重新命名！"},
        {"bridge", "工程类别已经存在请重新命名！"}, // another work's, in other letters
    };
    // One dialog object serves all three cases; show() closes it after each refusal so that the
    // next case can show it again.
    for (const Case &c : cases) {
        EXPECT_TRUE(offer(QString::fromUtf8(c.typed), true)) << c.typed;
        EXPECT_EQ(dialogs.messages().last(), QString::fromUtf8(c.message)) << c.typed;
        EXPECT_EQ(dialogs.shown().last().title, QStringLiteral("友情提示"));
        EXPECT_EQ(name.UnloadState(), 0) << c.typed;
    }
}

TEST_F(ProjectClasses, shouldAcceptANewNameAsTypedBlanksAndQuotesIncluded)
{
    // Two blanks pass although the empty string is refused, so the name is not trimmed before the
    // check. The second name carries a quote that must survive the lookup and come back unchanged.
    for (const QString &typed : {QStringLiteral("  "), QStringLiteral("三类'或 1=1")}) {
        EXPECT_FALSE(offer(typed));
        EXPECT_EQ(name.UnloadState(), 1);
        EXPECT_EQ(name.GetText(), typed);
    }
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(ProjectClasses, shouldCloseWithoutANameOnEscInTheFieldOrCancel)
{
    show(name, [&](QDialog &) {
        fee::SetFieldText(name.nameField(), QStringLiteral("四类"));
        // The key goes to the focus proxy, the inner widget that holds the keyboard focus for the
        // field, as real typing would.
        QTest::keyClick(name.nameField()->focusProxy(), Qt::Key_Escape);
    });
    EXPECT_EQ(name.UnloadState(), 0);
    show(name, [&](QDialog &dialog) { click(dialog, "cmdCancel"); });
    EXPECT_EQ(name.UnloadState(), 0);
}

TEST_F(ProjectClasses, shouldListTheClassesOfTheWorkInOrderAndReturnTheChosenOne)
{
    frmColValue choice;
    choice.WorkFullName(workDB);
    choice.WorkID(1);
    QStringList listed;
    show(choice, [&](QDialog &dialog) {
        for (int i = 0; i < choice.classBox()->count(); ++i)
            listed << choice.classBox()->itemText(i);
        // One Down from the first entry, 一类, reaches 二类. Had the box started with nothing
        // selected, the same key would have landed on 一类 and the check below would fail.
        QTest::keyClick(choice.classBox(), Qt::Key_Down);
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    EXPECT_EQ(listed, (QStringList{QStringLiteral("一类"), QStringLiteral("二类")}));
    EXPECT_EQ(choice.GetProjectClass(), QStringLiteral("二类"));

    // Shown again after 二类 was returned, so this also proves that closing drops the earlier
    // choice.
    show(choice, [&](QDialog &dialog) { click(dialog, "cmdClose"); });
    EXPECT_EQ(choice.GetProjectClass(), QString());
}

TEST_F(ProjectClasses, shouldReturnNothingForAWorkWithoutClassesOrWithoutADatabase)
{
    frmColValue choice;
    choice.WorkFullName(workDB);
    // No class row was inserted for work 3.
    choice.WorkID(3);
    show(choice, [&](QDialog &dialog) { QTest::keyClick(&dialog, Qt::Key_Return); });
    EXPECT_EQ(choice.GetProjectClass(), QString());

    choice.WorkFullName(QString());
    // Starts at -1 so that the 0 expected below can come only from the act having run.
    int count = -1;
    show(choice, [&](QDialog &dialog) {
        count = choice.classBox()->count();
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    EXPECT_EQ(count, 0);
    EXPECT_EQ(choice.GetProjectClass(), QString());
}
