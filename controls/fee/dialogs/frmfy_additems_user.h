#pragma once
// "自定义费用项": the name and amount of a fee item the user defines on the spot. Neither field
// is checked; an empty name means cancelled.
#include "feedialog.h"

#include <QString>

class QLineEdit;
class QPushButton;

namespace qv::fee {

class frmFY_AddItems_User : public FeeDialog
{
    Q_OBJECT
public:
    explicit frmFY_AddItems_User(QWidget *parent = nullptr);
    ~frmFY_AddItems_User() override;

    // "" after Cancel, Esc or the close box.
    QString GetName() const { return m_name; }
    QString GetPrice() const { return m_price; }

    void Sure();
    QLineEdit *nameBox() const { return txtName; }
    QLineEdit *priceBox() const { return txtPrice; }

protected:
    void formLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *txtName = nullptr;
    QLineEdit *txtPrice = nullptr;
    QPushButton *cmdSure = nullptr;
    QString m_name;
    QString m_price;
};

} // namespace qv::fee
