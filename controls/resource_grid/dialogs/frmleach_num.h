#pragma once
// "筛选主要材料": how the resource grid picks its main materials: by quantity, unit price or
// amount (the largest, as many as "筛选项数" says) or by share of the total amount (a percent).
// The choice is read at OK and stays readable after the form has closed; each showing starts
// from option 1, 20 items and no share. It writes nothing.
#include "mateform.h"

#include <QString>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace qv::mate {

class frmLeach_Num : public MateForm
{
    Q_OBJECT
public:
    // Errors: com::ComError when the button library is missing.
    explicit frmLeach_Num(QWidget *parent = nullptr);
    ~frmLeach_Num() override;

    // 1 from the form's load on, 0 after OK.
    qint32 GetUnloadState() const { return m_unloadState; }
    // The number of items: the leading number of "筛选项数" rounded half to even, kept within 16 bits.
    short GetNum() const { return m_num; }
    // The share in percent: the leading number of its box.
    double GetScale() const { return m_scale; }
    // "ByNum", "ByDJ", "ByHJ" or "ByScale" for the option chosen at OK.
    QString GetKind() const { return m_kind; }
    // Always "".
    QString GetFormUnloadState() const { return QString(); }

protected:
    void formLoad() override;
    void enterPressed() override { sure(); }

private:
    void sure();

    QGroupBox *Frame1;
    QRadioButton *opt[4];
    QLabel *lbl1;
    QLineEdit *txtNum;
    QLineEdit *txtScale;
    QLabel *lbl2;
    QFrame *lie1;
    QWidget *cmdSure;
    QWidget *cmdCancel;
    qint32 m_unloadState = 1;
    short m_num = 0;
    double m_scale = 0;
    QString m_kind;
};

} // namespace qv::mate
