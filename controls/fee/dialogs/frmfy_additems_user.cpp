/*
 * Takes the name and amount of one fee item as plain text and offers them through GetName and
 * GetPrice. Loading empties the members and the fields, and Sure copies the fields back, so a name
 * is present only after OK with some text typed. The caller can therefore test the name alone.
 */
#include "frmfy_additems_user.h"

#include "com/twips.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::fee {

frmFY_AddItems_User::frmFY_AddItems_User(QWidget *parent) : FeeDialog(parent)
{
    setWindowTitle(QStringLiteral("自定义费用项"));
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtPrice = new QLineEdit(this);
    txtPrice->setObjectName(QStringLiteral("txtPrice"));
    cmdSure = new QPushButton(QStringLiteral("确定"), this);
    cmdSure->setObjectName(QStringLiteral("cmdSure"));
    auto *cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *button : {cmdSure, cmdCancel})
        button->setAutoDefault(false);
    txtName->installEventFilter(this);
    txtPrice->installEventFilter(this);
    connect(cmdSure, &QPushButton::clicked, this, &frmFY_AddItems_User::Sure);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        m_name.clear();
        reject();
    });

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("新增费用项"), txtName);
    fields->addRow(QStringLiteral("金额"), txtPrice);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttonRow({}, {cmdSure, cmdCancel}));
    resize(com::pixelFromTwips(4800), com::pixelFromTwips(2200));
}

frmFY_AddItems_User::~frmFY_AddItems_User() = default;

// The dialog object can be shown repeatedly, so the values of the last use must go. This also
// covers Esc and the close box, which do not run the Cancel handler.
void frmFY_AddItems_User::formLoad()
{
    m_name.clear();
    m_price.clear();
    txtName->clear();
    txtPrice->clear();
    txtName->setFocus();
}

// Enter walks from the name to the amount and on to the OK button. Returning true keeps the key
// from the field and the dialog, so Enter in a field does not close it. Key_Enter is the one on
// the keypad.
bool frmFY_AddItems_User::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtName) {
                txtPrice->setFocus();
                return true;
            }
            if (watched == txtPrice) {
                cmdSure->setFocus();
                return true;
            }
        }
    }
    return FeeDialog::eventFilter(watched, event);
}

void frmFY_AddItems_User::Sure()
{
    // Copied before accept, so the values are in place when the modal show returns.
    m_name = txtName->text();
    m_price = txtPrice->text();
    accept();
}

} // namespace qv::fee
