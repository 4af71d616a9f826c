// A host form with one of each small control: created by identifier, configured by dispatch ID,
// saved to a file as one bag of bags and restored from it.
#include "latebound.h"

#include "com/extender.h"

#include "tempfolder.h"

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
