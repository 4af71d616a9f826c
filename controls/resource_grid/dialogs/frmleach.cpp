/*
 * Translates between a string of five flags and five check boxes: formLoad() ticks the boxes from
 * the string, sure() builds a new string from them. Character i, kBoxes[i] and chk[i] must stay in
 * step.
 */
#include "frmleach.h"

#include "foundation/numbers.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace qv::mate {

namespace {

const char *const kBoxes[5][2] = {
    {"chkR", "人工"}, {"chkC", "材料"}, {"chkJ", "机械"}, {"chkZC", "主材"}, {"chkSB", "设备"},
};

} // namespace

frmLeach::frmLeach(QWidget *parent) : MateForm(parent), fra(new QGroupBox(QStringLiteral("显示内容"), this))
{
    setWindowTitle(QStringLiteral("过滤"));
    fra->setObjectName(QStringLiteral("fra"));
    auto *boxes = new QGridLayout(fra);
    for (int i = 0; i < 5; ++i) {
        chk[i] = new QCheckBox(QString::fromUtf8(kBoxes[i][1]), fra);
        chk[i]->setObjectName(QString::fromLatin1(kBoxes[i][0]));
        // Fills rows of three: i = 4 lands in row 1, column 1.
        boxes->addWidget(chk[i], i / 3, i % 3);
    }
    cmdSure = placeSure([this] { sure(); });
    cmdCancel = placeCancel();
    auto *body = new QVBoxLayout;
    body->addWidget(fra);
    layOut(body, {cmdSure, cmdCancel});
}

frmLeach::~frmLeach() = default;

// Positions count from 1: box(1) is chkR, box(5) is chkSB, and 0 or 6 gives null.
QCheckBox *frmLeach::box(int p_Position) const
{
    return p_Position >= 1 && p_Position <= 5 ? chk[p_Position - 1] : nullptr;
}

void frmLeach::formLoad()
{
    // Set again at each load, so a 0 left by an earlier OK does not survive.
    m_unloadState = 1;
    for (int i = 0; i < 5; ++i)
        chk[i]->setChecked(m_setup.isEmpty() || Val(m_setup.mid(i, 1)) != 0);
    chk[0]->setFocus();
}

void frmLeach::sure()
{
    QString setup;
    for (QCheckBox *c : chk)
        setup += c->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    m_setup = setup;
    m_unloadState = 0;
    accept();
}

} // namespace qv::mate
