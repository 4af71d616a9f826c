#pragma once
// The state and child controls of one QvCalcMode panel (internal header).
#include "qvcalcmode.h"

#include "detaillist.h"

#include "com/olecolor.h"

#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTextEdit;

namespace qv::calcmode {

class CalcForm;

// The border: a rectangle in the line colour over the whole panel; it takes no mouse input.
class ShapeBox : public QWidget
{
public:
    explicit ShapeBox(QWidget *parent);
    qv::com::OleColor lineColor() const { return m_color; }
    void setLineColor(qv::com::OleColor color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qv::com::OleColor m_color;
};

class QvCalcModePrivate
{
public:
    explicit QvCalcModePrivate(QvCalcMode *owner);

    void resizeControls();
    void showControlsByMode();
    void selectOptionByMode();
    void raise(QvCalcMode::OutlayState p_State, const QString &p_Value);
    // Runs a handler of a child control; a failure is shown to the user with what failed.
    void guarded(const QString &p_What, const std::function<void()> &p_Handler);

    // Option handlers, run when an option is clicked or selected in code.
    void optionDE();
    void optionGS();
    void optionQD();
    void optionBZ();
    // The item's Items.Trait; nullopt when the work database has no row of the node ID.
    std::optional<QString> itemTrait() const;
    CalcForm *calculator(const QString &p_Trait) const;
    void openCalculator();

    // The formula box: its text as the panel knows it, changed by typing, a pick or in code.
    void setFormulaText(const QString &p_Text);
    void formulaChanged(const QString &p_Text);
    void feeKeyPicked(int p_Index);
    void rateChosen(int p_Index);

    QvCalcMode *q;
    DetailContext context;
    QString appPath;
    QString calcMode;
    QString wffs;
    QString flKey;
    bool showBorder = true;
    bool typed = false;
    bool loaded = false;
    QString formula;

    ShapeBox *shape;
    QRadioButton *optDE;
    QRadioButton *optGS;
    QRadioButton *optQD;
    QRadioButton *optBZ;
    QComboBox *cboEdit;
    QLabel *lblParaName;
    QComboBox *cboParaFL;
    QTextEdit *txtSM;
    QPushButton *btnMore;
    qv::grid::Grid *grid;
    DetailList *detail;
};

} // namespace qv::calcmode
