/*
 * Builds a find dialog from controls made by the registry and keeps its outcome outside the
 * window. ShowModal first marks the outcome as declined, puts the last accepted text back and runs
 * the dialog. accept, reached from the OK button or from Enter in the text field, copies the
 * controls into the shared values. The getters read those values, so instances on one thread
 * report the same outcome, and a cancelled showing leaves the earlier text and choices in place.
 */
#include "frmpub_find.h"

#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "com/propertybag.h"
#include "com/registry.h"
#include "ui/dialogservice.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv::view {

namespace {

using com::InvokeKind;

constexpr int kText = 0x68030000;
constexpr int kTextKeyDown = 2;
constexpr int kButtonClick = 1;
constexpr short kEnter = 13;

struct FindValues
{
    qint32 unloadState = 1;
    QString findName;
    qint32 rangeKind = 0;
    qint32 findKind = 0;
};

// One set per thread: a dialog used on another thread starts from the defaults and does not see
// what was accepted here.
FindValues &shared()
{
    thread_local FindValues values;
    return values;
}

QWidget *placeButton(QWidget *parent, const QString &name, const QString &caption)
{
    com::PropertyBag bag;
    bag.writeProperty(QStringLiteral("Caption"), caption);
    QWidget *button = com::ControlRegistry::instance().create(QStringLiteral("Qv_Picture.QvPicture"), parent, &bag);
    button->setObjectName(name);
    button->setFixedSize(80, 26);
    return button;
}

QRadioButton *option(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

frmPub_Find::frmPub_Find(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPub_Find"));
    setWindowTitle(QStringLiteral("查找与替换"));

    auto *lbl1 = new QLabel(QStringLiteral("查找内容："), this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    txtFindName = com::ControlRegistry::instance().create(QStringLiteral("Qv_Text.QvText"), this);
    txtFindName->setObjectName(QStringLiteral("txtFindName"));
    txtFindName->setMinimumSize(220, 24);

    auto *fra = new QGroupBox(QStringLiteral("查找内容"), this);
    fra->setObjectName(QStringLiteral("fra"));
    // Radio buttons exclude each other among children of one parent, so each group needs its own
    // box; otherwise choosing a field would clear the match choice.
    opt1 = option(fra, QStringLiteral("opt1"), QStringLiteral("1.编号"));
    opt2 = option(fra, QStringLiteral("opt2"), QStringLiteral("2.名称"));
    opt3 = option(fra, QStringLiteral("opt3"), QStringLiteral("3.单位"));
    auto *ranges = new QHBoxLayout(fra);
    ranges->addWidget(opt1);
    ranges->addWidget(opt2);
    ranges->addWidget(opt3);

    auto *fra1 = new QGroupBox(QStringLiteral("查找方式"), this);
    fra1->setObjectName(QStringLiteral("fra1"));
    optkind1 = option(fra1, QStringLiteral("optkind1"), QStringLiteral("1.模糊查找"));
    optKind2 = option(fra1, QStringLiteral("optKind2"), QStringLiteral("2.精确查找"));
    auto *kinds = new QHBoxLayout(fra1);
    kinds->addWidget(optkind1);
    kinds->addWidget(optKind2);

    QWidget *cmdSure = placeButton(this, QStringLiteral("cmdSure"), QStringLiteral("确定"));
    QWidget *cmdCancel = placeButton(this, QStringLiteral("cmdCancel"), QStringLiteral("取消"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSure);
    buttons->addWidget(cmdCancel);

    auto *field = new QHBoxLayout;
    field->addWidget(lbl1);
    field->addWidget(txtFindName, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addWidget(fra);
    layout->addWidget(fra1);
    layout->addLayout(buttons);

    com::connectEvent(cmdSure, kButtonClick, this, [this](QVariantList &) { accept(); });
    com::connectEvent(cmdCancel, kButtonClick, this, [this](QVariantList &) { reject(); });
    // A missing argument reads as 0 and is ignored like any key other than Enter.
    com::connectEvent(txtFindName, kTextKeyDown, this, [this](QVariantList &args) {
        if (args.value(0).toInt() == kEnter)
            accept();
    });
}

frmPub_Find::~frmPub_Find() = default;

QString frmPub_Find::GetFindName() const { return shared().findName; }
qint32 frmPub_Find::GetRangeKind() const { return shared().rangeKind; }
qint32 frmPub_Find::GetFindKind() const { return shared().findKind; }
qint32 frmPub_Find::GetUnloadState() const { return shared().unloadState; }

void frmPub_Find::ShowModal()
{
    // Set before the window opens, so Cancel, Escape and the window's close button report 1
    // without code of their own.
    shared().unloadState = 1;
    com::invoke(txtFindName, kText, InvokeKind::PropertyPut, {shared().findName});
    // Only the text is carried over; these choices start afresh whatever rangeKind and findKind
    // hold.
    opt2->setChecked(true);
    optkind1->setChecked(true);
    txtFindName->setFocus();
    ui::execDialog(*this);
}

void frmPub_Find::accept()
{
    FindValues &v = shared();
    v.unloadState = 0;
    v.findName = com::invoke(txtFindName, kText, InvokeKind::PropertyGet).toString();
    v.rangeKind = opt1->isChecked() ? 0 : opt2->isChecked() ? 1 : 2;
    // Runs against the captions' numbering: the first option gives 1 and the second 0.
    v.findKind = optkind1->isChecked() ? 1 : 0;
    // The base class closes the dialog, so the values have to be stored by now.
    QDialog::accept();
}

} // namespace qv::view
