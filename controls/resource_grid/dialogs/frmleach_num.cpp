/*
 * Resets its inputs at each load and turns them at OK into a count, a percentage and a kind key,
 * which callers then read through the getters. Until sure() runs again the results of the previous
 * OK stay readable, so GetUnloadState() tells whether they belong to the current showing.
 */
#include "frmleach_num.h"

#include "foundation/numbers.h"
#include "foundation/wholenumber.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv::mate {

namespace {

// Caption and result key share a row: opt[i] shows the first and sure() returns the second. The
// order also decides which option formLoad() checks and which grid row it stands in.
const char *const kOptions[4][2] = {
    {"1.按用量筛选", "ByNum"}, {"2.按单价筛选", "ByDJ"}, {"3.按合价筛选", "ByHJ"}, {"4.按金额比例筛选", "ByScale"}};

} // namespace

frmLeach_Num::frmLeach_Num(QWidget *parent)
    : MateForm(parent), Frame1(new QGroupBox(QStringLiteral("条件"), this)), lbl1(new QLabel(QStringLiteral("筛选项数"), Frame1)),
      txtNum(new QLineEdit(Frame1)), txtScale(new QLineEdit(Frame1)), lbl2(new QLabel(QStringLiteral("%"), Frame1)),
      lie1(new QFrame(this))
{
    setWindowTitle(QStringLiteral("筛选主要材料"));
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtNum->setObjectName(QStringLiteral("txtNum"));
    txtScale->setObjectName(QStringLiteral("txtScale"));
    lbl1->setBuddy(txtNum);
    auto *grid = new QGridLayout(Frame1);
    for (int i = 0; i < 4; ++i) {
        opt[i] = new QRadioButton(QString::fromUtf8(kOptions[i][0]), Frame1);
        opt[i]->setObjectName(QStringLiteral("opt%1").arg(i + 1));
        grid->addWidget(opt[i], i, 0);
    }
    // The number beside the first three options, the share beside the fourth.
    grid->addWidget(lbl1, 1, 1);
    grid->addWidget(txtNum, 1, 2);
    grid->addWidget(txtScale, 3, 1, 1, 2);
    grid->addWidget(lbl2, 3, 3);
    grid->setColumnStretch(2, 1);
    lie1->setObjectName(QStringLiteral("lie1"));
    lie1->setFrameShape(QFrame::HLine);
    lie1->setFrameShadow(QFrame::Sunken);
    lie1->setFixedHeight(2);
    cmdSure = placeSure([this] { sure(); });
    cmdCancel = placeCancel();
    auto *body = new QVBoxLayout;
    body->addWidget(Frame1);
    body->addWidget(lie1);
    layOut(body, {cmdSure, cmdCancel});
}

frmLeach_Num::~frmLeach_Num() = default;

void frmLeach_Num::formLoad()
{
    m_unloadState = 1;
    opt[0]->setChecked(true);
    txtNum->setText(QStringLiteral("20"));
    txtScale->clear();
    txtNum->setFocus();
    txtNum->selectAll();
}

void frmLeach_Num::sure()
{
    m_unloadState = 0;
    // Both boxes are read whichever option is chosen. "7.5" gives 8 and "6.5" gives 6; empty text
    // counts as 0.
    m_num = WholeNumber<short>(Val(txtNum->text()));
    m_scale = Val(txtScale->text());
    // Radio buttons under one parent exclude one another, so the first checked one found is the
    // choice.
    for (int i = 0; i < 4; ++i)
        if (opt[i]->isChecked()) {
            m_kind = QString::fromLatin1(kOptions[i][1]);
            break;
        }
    accept();
}

} // namespace qv::mate
