#pragma once
// "系数": four price adjustment coefficients under "浮动系数", for labour, material, machinery
// and main material, each the leading number of its box at OK (0 for an empty box); the boxes
// are empty at each showing. It writes nothing.
#include "mateform.h"

class QGroupBox;
class QLabel;
class QLineEdit;

namespace qv::mate {

class frmT : public MateForm
{
    Q_OBJECT
public:
    // Errors: com::ComError when the button library is missing.
    explicit frmT(QWidget *parent = nullptr);
    ~frmT() override;

    // 1 from the form's load on, 0 after OK.
    qint32 GetUnloadState() const { return m_unloadState; }
    double GetRCoe() const { return m_coe[0]; }
    double GetCCoe() const { return m_coe[1]; }
    double GetJCoe() const { return m_coe[2]; }
    double GetZCCoe() const { return m_coe[3]; }

protected:
    void formLoad() override;
    void enterPressed() override { sure(); }

private:
    void sure();

    QGroupBox *Frame1;
    QLabel *lbl[4];
    QLineEdit *txt[4]; // txtRCoe, txtCCoe, txtJCoe, txtZCCoe
    QWidget *cmdSure;
    QWidget *cmdCancel;
    qint32 m_unloadState = 1;
    double m_coe[4] = {};
};

} // namespace qv::mate
