/*
 * Asks for four coefficients and hands them over as numbers. The boxes, labels and m_coe share one
 * index from 0 to 3, which the getters rely on.
 */
#include "frmt.h"

#include "foundation/numbers.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qv::mate {

namespace {

// Object name and label of each box, in the index order of m_coe; reordering the rows would swap
// the getters' values.
const char *const kBoxes[4][2] = {
    {"txtRCoe", "人工系数："}, {"txtCCoe", "材料系数："}, {"txtJCoe", "机械系数："}, {"txtZCCoe", "主材系数："}};

} // namespace

frmT::frmT(QWidget *parent) : MateForm(parent), Frame1(new QGroupBox(QStringLiteral("浮动系数"), this))
{
    setWindowTitle(QStringLiteral("系数"));
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *form = new QFormLayout(Frame1);
    for (int i = 0; i < 4; ++i) {
        lbl[i] = new QLabel(QString::fromUtf8(kBoxes[i][1]), Frame1);
        lbl[i]->setObjectName(QStringLiteral("lbl%1").arg(i));
        txt[i] = new QLineEdit(Frame1);
        txt[i]->setObjectName(QString::fromLatin1(kBoxes[i][0]));
        lbl[i]->setBuddy(txt[i]);
        form->addRow(lbl[i], txt[i]);
    }
    cmdSure = placeSure([this] { sure(); });
    cmdCancel = placeCancel();
    auto *body = new QVBoxLayout;
    body->addWidget(Frame1);
    layOut(body, {cmdSure, cmdCancel});
}

frmT::~frmT() = default;

void frmT::formLoad()
{
    // Stays 1 unless OK is pressed. The coefficients of an earlier OK are not cleared here, so
    // read this state before them.
    m_unloadState = 1;
    for (QLineEdit *t : txt)
        t->clear();
    txt[0]->setFocus();
}

void frmT::sure()
{
    for (int i = 0; i < 4; ++i)
        m_coe[i] = Val(txt[i]->text());
    m_unloadState = 0;
    accept();
}

} // namespace qv::mate
