/*
 * Gives each test its own temporary folder holding a copy of the sample's work database, and a
 * shown control built by the registry over that copy. The helpers put properties and call methods
 * on it by name, read the grid it holds, and run SQL on the copy to compare what is shown with
 * what is stored. Events the control raises gather as strings in one shared list, which every load
 * empties. Form helpers find widgets by object name and operate them as clicks and typed text.
 */
#include "mateopsfixture.h"

#include "samplemate.h"
#include "sampleresources.h"

#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "com/registry.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "grid/grid.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>

namespace qv::test {

using com::InvokeKind;

void MateOpsTest::SetUp()
{
    folder = std::make_unique<TempFolder>();
    workDB = folder->file(QStringLiteral("work.mdb"));
    ASSERT_TRUE(QFile::copy(s_sample.workDBFullName, workDB));
    control.reset(com::ControlRegistry::instance().create(QStringLiteral("Qv_MateTable.QvMateTable")));
    ASSERT_NE(control, nullptr);
    control->resize(1400, 600);
    control->show();
    for (const char *event : {"RowChange", "ChangeNotT", "AferEditPrice", "ChangeWithFile"})
        com::connectEvent(control.get(), QString::fromLatin1(event), control.get(), [this, event](QVariantList &args) {
            if (qstrcmp(event, "RowChange") == 0 || qstrcmp(event, "ChangeWithFile") == 0)
                return; // the moves of the current cell are the edit path's, tested there
            // An entry is the event's name followed by its arguments, separated by spaces; an
            // event without arguments is its bare name.
            QStringList parts{QString::fromLatin1(event)};
            for (const QVariant &a : args)
                parts << a.toString();
            events << parts.join(' ');
        });
    load();
}

void MateOpsTest::TearDown()
{
    // Members are destroyed in reverse order of declaration, so without this reset events would go
    // before the control whose handlers append to it.
    control.reset();
}

void MateOpsTest::load(qint32 node, bool subtree)
{
    QWidget *c = control.get();
    const auto put = [c](const char *member, const QVariant &value) {
        com::invoke(c, QString::fromLatin1(member), InvokeKind::PropertyPut, {value});
    };
    put("Path_App", s_sample.appPath);
    put("Path_Data", s_sample.dataPath);
    put("WorkDBFullName", workDB);
    put("WorkID", sample::kGridWorkID);
    put("NodeID", node);
    put("TableClass", QStringLiteral("1"));
    put("deKey", sample::kDEKey);
    put("CanEdit", true);
    call("InitTable");
    call("LoadMate", {subtree});
    // Drops what loading raised, so a test finds only the events of its own actions.
    events.clear();
}

// args is a copy here, so anything the member writes back is lost; callBack keeps it.
QVariant MateOpsTest::call(const char *member, QVariantList args)
{
    return com::invoke(control.get(), QString::fromLatin1(member), InvokeKind::Method, args);
}

QVariant MateOpsTest::callBack(const char *member, QVariantList &args)
{
    return com::invoke(control.get(), QString::fromLatin1(member), InvokeKind::Method, args);
}

grid::Grid &MateOpsTest::g() const
{
    return *control->findChild<grid::Grid *>(QStringLiteral("F"));
}

int MateOpsTest::row(const QString &name) const
{
    const int r = g().findRow(name, -1, 3);
    // Row 0 holds the column titles, so a match must lie below it. The check doesn't stop the
    // test, and r is returned either way.
    EXPECT_GT(r, 0) << name.toStdString();
    return r;
}

int MateOpsTest::col(const QString &title) const
{
    for (int c = 1; c < g().cols(); ++c)
        if (g().textMatrix(0, c) == title)
            return c;
    ADD_FAILURE() << "no column " << title.toStdString();
    // The failure is already recorded; column 1 only lets the caller run on.
    return 1;
}

int MateOpsTest::keyCol(const QString &key) const
{
    return g().colIndex(key);
}

QString MateOpsTest::cell(const QString &name, int c) const
{
    return g().textMatrix(row(name), c);
}

void MateOpsTest::select(int r, int c, int endRow)
{
    g().select(r, c, endRow < 0 ? r : endRow, c);
}

// Reads the first record only: fields a and b give "a|b", and no record gives an empty string.
QString MateOpsTest::stored(const QString &sql, const QVariantList &params) const
{
    dao::Recordset rs = OpenDB(workDB).openRecordset(sql, params);
    QStringList cells;
    for (int i = 0; !rs.eof() && i < rs.fieldCount(); ++i)
        cells << dao::text(rs.value(i));
    return cells.join('|');
}

void MateOpsTest::work(const QString &sql, const QVariantList &params) const
{
    OpenDB(workDB).execute(sql, params);
}

qint32 MateOpsTest::mateID(const QString &name) const
{
    return sample::SampleResourceNamed(name).ID;
}

QString MateOpsTest::subtotals(const QString &column) const
{
    const int c = col(column);
    QStringList out;
    for (const char *title : {"人工小计", "材料小计", "机械小计"})
        out << g().textMatrix(g().findRow(QString::fromUtf8(title), -1, 3), c);
    return out.join('|');
}

// A missing widget ends only this helper; the calling test runs on with the failure recorded.
void MateOpsTest::tick(QDialog &form, const char *name, bool on)
{
    auto *box = form.findChild<QCheckBox *>(QLatin1String(name));
    ASSERT_NE(box, nullptr) << name;
    // A click toggles, so a box already in the wanted state must be left alone.
    if (box->isChecked() != on)
        box->click();
}

void MateOpsTest::type(QDialog &form, const char *name, const QString &text)
{
    auto *field = form.findChild<QLineEdit *>(QLatin1String(name));
    ASSERT_NE(field, nullptr) << name;
    field->selectAll();
    // Replaces the selected old text and validates the result, so a validator can refuse it as it
    // would typed keys.
    field->insert(text);
}

void MateOpsTest::choose(QDialog &form, const char *name)
{
    auto *option = form.findChild<QRadioButton *>(QLatin1String(name));
    ASSERT_NE(option, nullptr) << name;
    option->click();
}

void MateOpsTest::press(QDialog &form, const char *name)
{
    // Looked up as a plain QWidget because the name may belong to a wrapper; the search for a face
    // below covers its descendants, not the widget itself.
    QWidget *button = form.findChild<QWidget *>(QLatin1String(name));
    ASSERT_NE(button, nullptr) << name;
    // A bordered button has a face to click; a picture button takes the click itself.
    if (auto *face = button->findChild<QAbstractButton *>())
        face->click();
    else
        QMetaObject::invokeMethod(button, "Click");
}

} // namespace qv::test
