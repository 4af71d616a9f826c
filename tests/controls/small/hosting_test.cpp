// A host form with one of each small control: created by identifier, configured by dispatch ID,
// saved to a file as one bag of bags and restored from it.
#include "latebound.h"

#include "com/extender.h"

#include "keyboard.h"

#include "tempfolder.h"

#include <QVBoxLayout>

using namespace qv::com;
using namespace latebound;

TEST(HostedSmallControls, shouldRestoreAWholeFormFromItsSavedFile)
{
    // Given a form whose controls a host set up late-bound
    const QStringList ids{"Qv_Picture.QvPicture", "Qv_Button.QvButton", "Qv_Text.QvText", "Qv_Head.QvHeadWithClose"};
    const QStringList names{"cmdSure", "cmdCancel", "txtFindName", "box"};
    const int captionOrText[] = {0x68030003, 0x6803000E, 0x68030000, 0x68030001};
    const QStringList values{"确定", "取消", "水泥", ""};
    PropertyBag form;
    for (int i = 0; i < ids.size(); ++i) {
        auto control = create(ids[i]);
        put(control.get(), captionOrText[i], values[i]);
        form.writeProperty(names[i], QVariant::fromValue(saveProperties(control.get())));
    }
    qv::test::TempFolder folder;
    const QString path = folder.file(QStringLiteral("frmPub_Find.bag"));
    form.save(path);

    // When the form loads again
    const PropertyBag loaded = PropertyBag::load(path);
    ASSERT_EQ(loaded.keys(), names);
    for (int i = 0; i < ids.size(); ++i) {
        const PropertyBag saved = loaded.readProperty(names[i]).value<PropertyBag>();
        auto control = create(ids[i], &saved);
        // Then each control shows what was saved and saves the same bag again
        EXPECT_EQ(get(control.get(), captionOrText[i]).toString(), values[i]) << names[i].toStdString();
        EXPECT_TRUE(saveProperties(control.get()) == saved) << names[i].toStdString();
    }
}

TEST(HostedSmallControls, shouldPlaceAControlOnlyThroughTheContainersMembers)
{
    QWidget form;
    std::unique_ptr<QWidget> owned = create(QStringLiteral("Qv_Head.QvHeadWithClose"));
    QWidget *head = owned.release();
    head->setParent(&form);
    Extender box(head);
    box.Move(150, 300, 3000, 600);
    EXPECT_EQ(box.Width(), 3000);
    EXPECT_EQ(line(head, "lie_Right"), (TwipsLine{2980, 10, 2980, 580}));
    box.setVisible(false);
    EXPECT_FALSE(box.Visible());
    box.setHeight(900);
    EXPECT_EQ(line(head, "lie_Blow"), (TwipsLine{10, 880, 2980, 880})) << "a hidden control still lays out";
}

TEST(HostedSmallControls, shouldBeReachedByTabAndClickedByEnterOrSpace)
{
    // Given a form with a picture button, a bordered button, a text box and a caption whose close
    // button is shown, and a second caption without one
    QWidget form;
    const QStringList ids{"Qv_Picture.QvPicture", "Qv_Button.QvButton", "Qv_Text.QvText",
                          "Qv_Head.QvHeadWithClose", "Qv_Head.QvHeadWithClose"};
    const QStringList names{"cmdSure", "cmdCancel", "txtFindName", "hedClose", "hedPlain"};
    auto *layout = new QVBoxLayout(&form);
    QList<QWidget *> controls;
    for (int i = 0; i < ids.size(); ++i) {
        QWidget *control = create(ids[i]).release();
        control->setObjectName(names[i]);
        control->setMinimumSize(120, 25);
        layout->addWidget(control);
        controls << control;
    }
    qv::com::invoke(controls[3], QStringLiteral("ShowCloseBotton"), InvokeKind::PropertyPut, {true});
    const auto pictureClicks = count(controls[0], QStringLiteral("Click"));
    const auto buttonClicks = count(controls[1], QStringLiteral("Click"));
    const auto closes = count(controls[3], QStringLiteral("CloseHead"));
    const qv::test::Keyboard keys(form);
    controls[0]->setFocus();

    // Then Tab stops at each control that has a command or takes text, in order, and comes round
    EXPECT_EQ(keys.tabStops(names, 4), QStringLiteral("cmdCancel|txtFindName|hedClose|cmdSure"));
    // And Enter and Space click the picture button, Enter the bordered one and the close button
    keys.press(Qt::Key_Return);
    keys.press(Qt::Key_Space);
    EXPECT_EQ(*pictureClicks, 2);
    keys.press(Qt::Key_Tab);
    keys.press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(*buttonClicks, 1);
    keys.pressTimes(Qt::Key_Tab, 2);
    keys.press(Qt::Key_Return);
    EXPECT_EQ(*closes, 1);
    // A close button hidden again takes the caption out of the Tab order
    qv::com::invoke(controls[3], QStringLiteral("ShowCloseBotton"), InvokeKind::PropertyPut, {false});
    EXPECT_EQ(keys.focusAmong(names), QStringLiteral("cmdSure"));
    EXPECT_EQ(keys.tabStops(names, 3), QStringLiteral("cmdCancel|txtFindName|cmdSure"));
}
