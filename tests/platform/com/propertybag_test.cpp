// Property bags: keys, defaults and the file round trip.
#include "com/comerror.h"
#include "com/picture.h"
#include "com/propertybag.h"

#include "tempfolder.h"

#include <gtest/gtest.h>

#include <QSize>

using namespace qv::com;

TEST(PropertyBag, shouldMatchKeysWithoutRegardToCaseAndKeepWriteOrder)
{
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("Caption"), QStringLiteral("标题"));
    bag.writeProperty(QStringLiteral("BackColor"), 255);
    bag.writeProperty(QStringLiteral("caption"), QStringLiteral("新")); // same key, keeps its place
    EXPECT_EQ(bag.keys(), (QStringList{QStringLiteral("Caption"), QStringLiteral("BackColor")}));
    EXPECT_EQ(bag.readProperty(QStringLiteral("CAPTION")).toString(), QStringLiteral("新"));
    // The second argument is returned when the key is missing. Without it the result is an invalid
    // QVariant, which lets a caller tell a missing key from a stored value.
    EXPECT_EQ(bag.readProperty(QStringLiteral("Missing"), 5).toInt(), 5);
    EXPECT_FALSE(bag.readProperty(QStringLiteral("Missing")).isValid());
}

TEST(PropertyBag, shouldLeaveOutAValueEqualToItsWriteDefault)
{
    PropertyBag bag;
    // The third argument is the default for writing: a value equal to it is not stored.
    // BorderStyle is kept because false differs from its default of true.
    bag.writeProperty(QStringLiteral("Enabled"), true, true);
    bag.writeProperty(QStringLiteral("HideBorder"), false, false);
    bag.writeProperty(QStringLiteral("BorderStyle"), false, true);
    EXPECT_EQ(bag.keys(), QStringList{QStringLiteral("BorderStyle")});
    // a later write of the default removes the earlier value
    bag.writeProperty(QStringLiteral("borderstyle"), true, true);
    // Writing true, the default, under a differently cased key removed the stored false, and that
    // was the last entry left.
    EXPECT_EQ(bag.count(), 0);
}

TEST(PropertyBag, shouldRoundTripEveryTypeThroughAFile)
{
    qv::test::TempFolder folder;
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    PropertyBag inner;
    inner.writeProperty(QStringLiteral("Caption"), QStringLiteral("确定"));
    PropertyBag bag;
    // The literal is too large for an int, so C++ gives it an unsigned type. The bag keeps the
    // same 32 bits as an int, which reads as -2147483633; the type check after loading depends on
    // that.
    bag.writeProperty(QStringLiteral("BackColor"), 0x8000000F); // unsigned: kept as the Long of its bits
    bag.writeProperty(QStringLiteral("DisLeft"), QVariant::fromValue<short>(50));
    bag.writeProperty(QStringLiteral("ShowCloseBotton"), true);
    // The line break, angle brackets, ampersand and quotes all have meaning in XML, the format of
    // the file, so they come back unchanged only if they are escaped on saving.
    bag.writeProperty(QStringLiteral("Caption"), QStringLiteral("多行\n<文本> & \"引号\""));
    // 0.125 is an exact binary fraction, so the comparison of the two bags at the end is not
    // disturbed by rounding.
    bag.writeProperty(QStringLiteral("Coe"), 0.125);
    bag.writeProperty(QStringLiteral("Ico"), QVariant::fromValue(Picture::fromImage(image)));
    // An empty picture is a value in its own right, distinct from no picture at all. After loading
    // it must report isEmpty but not isNothing.
    bag.writeProperty(QStringLiteral("Empty"), QVariant::fromValue(Picture::empty()));
    bag.writeProperty(QStringLiteral("cmdSure"), QVariant::fromValue(inner));
    const QString path = folder.file(QStringLiteral("form.bag"));
    bag.save(path);

    const PropertyBag loaded = PropertyBag::load(path);
    EXPECT_EQ(loaded.keys(), bag.keys());
    EXPECT_EQ(loaded.readProperty(QStringLiteral("BackColor")).typeId(), QMetaType::Int);
    EXPECT_EQ(loaded.readProperty(QStringLiteral("DisLeft")).typeId(), QMetaType::Short);
    EXPECT_EQ(loaded.readProperty(QStringLiteral("Caption")).toString(), QStringLiteral("多行\n<文本> & \"引号\""));
    const Picture ico = loaded.readProperty(QStringLiteral("Ico")).value<Picture>();
    // Both images are brought to one pixel format first, because the loaded one may use another
    // format and QImage's comparison can then fail on equal pixels.
    EXPECT_EQ(ico.image().convertToFormat(QImage::Format_ARGB32), image);
    EXPECT_TRUE(loaded.readProperty(QStringLiteral("Empty")).value<Picture>().isEmpty());
    EXPECT_FALSE(loaded.readProperty(QStringLiteral("Empty")).value<Picture>().isNothing());
    EXPECT_EQ(loaded.readProperty(QStringLiteral("cmdSure")).value<PropertyBag>(), inner);
    EXPECT_TRUE(loaded == bag);
}

TEST(PropertyBag, shouldNameTheFileWhenItCannotBeRead)
{
    qv::test::TempFolder folder;
    const QString missing = folder.file(QStringLiteral("none.bag"));
    const QString broken = folder.file(QStringLiteral("broken.bag"));
    const QString badValue = folder.file(QStringLiteral("bad.bag"));
    // Three different ways to fail, one error code: a file that does not exist, XML that ends
    // before its elements are closed, and well-formed XML whose Long is "12abc". The last must be
    // refused as a whole, not read as 12.
    folder.write(QStringLiteral("broken.bag"), "<PropertyBag><Property name=\"a\" type=\"String\">x");
    folder.write(QStringLiteral("bad.bag"), "<PropertyBag><Property name=\"a\" type=\"Long\">12abc</Property></PropertyBag>");
    for (const QString &path : {missing, broken, badValue}) {
        try {
            PropertyBag::load(path);
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const ComError &e) {
            EXPECT_EQ(e.code(), ComError::Code::FileError);
            // The path has to be in the message, since the code FileError alone does not say which
            // file was at fault.
            EXPECT_NE(QString::fromStdString(e.what()).indexOf(path), -1) << e.what();
        }
    }
}

TEST(PropertyBag, shouldKeepTheOldFileWhenASaveFails)
{
    qv::test::TempFolder folder;
    const QString path = folder.file(QStringLiteral("form.bag"));
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("Caption"), QStringLiteral("旧"));
    bag.save(path);
    PropertyBag other;
    // A QSize is refused as soon as it is written to the bag, so an unsupported type shows up at
    // the line that caused it and not later in save.
    EXPECT_THROW(other.writeProperty(QStringLiteral("Bad"), QVariant::fromValue(QSize(1, 2))), ComError);
    // The folders in this path do not exist, so the save has to throw instead of creating them.
    EXPECT_THROW(bag.save(folder.file(QStringLiteral("no/such/folder/x.bag"))), ComError);
    EXPECT_EQ(PropertyBag::load(path).readProperty(QStringLiteral("Caption")).toString(), QStringLiteral("旧"));
}
