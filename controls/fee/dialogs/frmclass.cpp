/*
 * Asks for a class name and closes only when the name is new or the user cancels. Both the OK
 * button and Enter lead to Sure, which checks the field against the database and stores the result
 * for the caller to read after ShowModal returns.
 */
#include "frmclass.h"

#include "dialogfailure.h"
#include "hostedcontrols.h"

#include "com/eventrelay.h"
#include "com/extender.h"
#include "com/twips.h"
#include "dao/recordset.h"
#include "foundation/keyinfo.h"
#include "ui/dialogservice.h"

#include <QLabel>

namespace qv::fee {

namespace {

const QString kWhat = QStringLiteral("检查工程类别");
const QString kNoticeTitle = QStringLiteral("友情提示");

} // namespace

frmClass::frmClass(QWidget *parent) : FeeDialog(parent)
{
    setWindowTitle(QStringLiteral("工程类别"));
    auto *label = new QLabel(QStringLiteral("类别名称："), this);
    label->setObjectName(QStringLiteral("Label1"));
    txtName = PlaceTextField(this, QStringLiteral("txtName"));
    txtName->setMinimumWidth(200);
    cmdSure = PlaceButton(this, QStringLiteral("cmdSure"), QStringLiteral("确定"), kWhat, [this] { Sure(); });
    cmdCancel = PlaceButton(this, QStringLiteral("cmdCancel"), QStringLiteral("取消"), kWhat, [this] { reject(); });
    com::connectEvent(txtName, dispatchid::kTextKeyDown, this, [this](QVariantList &args) {
        // value(0) of an empty list converts to 0, so an event without arguments closes nothing.
        if (args.value(0).toInt() == 27)
            reject();
    });

    layOutFieldRow({label, txtName}, buttonRow({}, {cmdSure, cmdCancel}));
    resize(com::pixelFromTwips(4800), com::pixelFromTwips(1800));
}

frmClass::~frmClass() = default;

void frmClass::formLoad()
{
    // m_text is not cleared here and may still hold an earlier name.
    m_unloadState = 0;
    com::Extender(txtName).SetFocus();
}

void frmClass::enterPressed()
{
    // Sure can throw on an unreadable database; here that becomes a warning and the form stays
    // open.
    RunCommand(kWhat, [this] { Sure(); }, this);
}

void frmClass::Sure()
{
    const QString name = FieldText(txtName);
    if (name.isEmpty()) {
        ui::warn(QStringLiteral("工程类别不能为空！"), kNoticeTitle, this);
        com::Extender(txtName).SetFocus();
        return;
    }
    // The block after this ends the database object before a message box waits for the user.
    bool taken = false;
    {
        // Class names are one list over every work of the database; text compares without case.
        const dao::Database work = OpenDB(m_workFile);
        // The name is bound as a parameter, so a quote in it cannot break the SQL.
        taken = !work.openRecordset(QStringLiteral("SELECT Name FROM Class WHERE Name=?"), {name}).eof();
    }
    if (taken) {
        ui::warn(QStringLiteral("工程类别已经存在请重新命名！"), kNoticeTitle, this);
        com::Extender(txtName).SetFocus();
        return;
    }
    m_text = name;
    m_unloadState = 1;
    accept();
}

} // namespace qv::fee
