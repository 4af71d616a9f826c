/*
 * Offers the classes of one work in a list and keeps the chosen name. The caller sets the file and
 * the work's number before ShowModal, since formLoad queries with them, and reads the choice after
 * it returns.
 */
#include "frmcolvalue.h"

#include "com/twips.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "ui/imagelist.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace qv::fee {

frmColValue::frmColValue(QWidget *parent) : FeeDialog(parent)
{
    setWindowTitle(QStringLiteral("选择工程类别列"));
    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(ui::ImageList::standard().image(12));
    auto *label = new QLabel(QStringLiteral("工程类别："), this);
    label->setObjectName(QStringLiteral("Label1"));
    cmbProjectClass = new QComboBox(this);
    cmbProjectClass->setObjectName(QStringLiteral("cmbProjectClass"));
    cmbProjectClass->setMinimumWidth(180);
    auto *cmdSure = new QPushButton(QStringLiteral("确定"), this);
    cmdSure->setObjectName(QStringLiteral("cmdSure"));
    auto *cmdClose = new QPushButton(QStringLiteral("关闭"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Push buttons in a QDialog are auto-default unless told otherwise; here FeeDialog decides
    // what Enter does.
    for (QPushButton *button : {cmdSure, cmdClose})
        button->setAutoDefault(false);
    connect(cmdSure, &QPushButton::clicked, this, &frmColValue::Sure);
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        m_chosen.clear();
        reject();
    });

    layOutFieldRow({image, label, cmbProjectClass}, buttonRow({}, {cmdSure, cmdClose}));
    // At 1440 twips to the inch this is 3 1/3 by 1 1/4 inches.
    resize(com::pixelFromTwips(4800), com::pixelFromTwips(1800));
}

frmColValue::~frmColValue() = default;

void frmColValue::formLoad()
{
    // Cleared before the database is read, so neither a failed load nor Esc can leave the previous
    // choice behind.
    m_chosen.clear();
    cmbProjectClass->clear();
    // Without a work file the list stays empty and the form still opens.
    if (m_workFile.isEmpty())
        return;
    const dao::Database work = OpenDB(m_workFile);
    for (dao::Recordset rs = work.openRecordset(QStringLiteral("SELECT Name FROM Class WHERE WorkID=? ORDER BY OCode"),
                                                {m_workID});
         !rs.eof(); rs.moveNext())
        cmbProjectClass->addItem(dao::text(rs.value(0)));
    if (cmbProjectClass->count() > 0)
        cmbProjectClass->setCurrentIndex(0);
    cmbProjectClass->setFocus();
}

void frmColValue::Sure()
{
    // An empty list has index -1, so OK then yields "" and still closes the form as accepted.
    m_chosen = cmbProjectClass->currentIndex() < 0 ? QString() : cmbProjectClass->currentText();
    accept();
}

} // namespace qv::fee
