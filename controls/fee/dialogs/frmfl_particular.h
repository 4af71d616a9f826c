#pragma once
// "特殊费率设置": the inputs of the three particular rates of a fee row (composite transport
// distance, distance and region division, region class with the deduction switch), kept in the
// work's PatCoe as they are typed, each change handed back to the fee table that turns it into
// the row's rate. It is a panel, not a modal dialog: the fee table hosts it in its floating band.
#include <QPointer>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;

namespace qv::fee {

class frmFL_Particular : public QWidget
{
    Q_OBJECT
public:
    // Places the text fields ("Qv_Text.QvText"). Errors: com::ComError when their library
    // cannot be loaded.
    explicit frmFL_Particular(QWidget *parent = nullptr);
    ~frmFL_Particular() override;

    // Inputs, stored only; LoadData reads them.
    void WorkFileName(const QString &p_Name) { m_workFile = p_Name; }
    void SetFLFileName(const QString &p_Name) { m_rateStandard = p_Name; }
    void WorkID(short p_WorkID) { m_workID = p_WorkID; }
    // The rate key of the fee row (a setter despite its name).
    void GetFLVar(const QString &p_Key) { m_rateKey = p_Key; }
    // The fee table called back through its members AnalyzInterPolating and AnalyzeGFLCoe
    // (late-bound); nullptr calls nothing.
    void SetQvControl(QObject *p_Control) { m_control = p_Control; }
    // The project class of the rate column being edited, handed back unchanged.
    void NodeClass(const QString &p_Class) { m_class = p_Class; }

    // Shows the frame of the rate key (none for another key), copies the default coefficients of
    // a first opening into the work, and fills the fields from the work's PatCoe. Nothing is
    // handed to the fee table while it runs. A database that cannot be read is reported in a
    // message; the fields then keep what was read before the failure. Never throws.
    void LoadData();

    QWidget *nameField(int p_Index) const { return txtName[p_Index]; }
    QWidget *coeField(int p_Index) const { return txtCoe[p_Index]; }
    QWidget *resultField() const { return txtResult; }
    QWidget *distanceField() const { return txtDistance; }
    QComboBox *divisionBox() const { return Combo_GDZY; }
    QComboBox *regionClassBox() const { return Combo_GLF; }
    QCheckBox *deductionBox() const { return chkGLF; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildComposite();
    void buildDistance();
    void buildRegionClass();
    QWidget *placeField(QWidget *p_Frame, const QString &p_Name, double p_Left, double p_Top, double p_Width);
    QLabel *placeLabel(QWidget *p_Frame, const QString &p_Name, const QString &p_Text, double p_Left, double p_Top,
                       double p_Width);
    void moveOnEnter(QWidget *p_Field, QWidget *p_Next);
    void connectChange(QWidget *p_Field, void (frmFL_Particular::*p_Handler)());

    void loadFields();
    void loadRegionDivisions();
    void storeCoefficients();
    void storeValues();
    void storeValue(const QString &p_Key, const QString &p_Text);
    void computeComposite();
    void notifyFeeTable();
    QString coefficient(const QString &p_Key) const;
    QString value(const QString &p_Key) const;

    void coeChanged();
    void nameChanged();
    void resultChanged();
    void distanceChanged();
    void divisionChosen();
    void deductionClicked();
    void regionClassChosen();

    QGroupBox *Frame = nullptr;
    QGroupBox *Frame_GDZY = nullptr;
    QGroupBox *Frame_GLF = nullptr;
    QWidget *txtName[4] = {};
    QWidget *txtCoe[4] = {};
    QWidget *txtResult = nullptr;
    QFrame *Line1 = nullptr;
    QWidget *txtDistance = nullptr;
    QLabel *lblGDZY = nullptr;
    QComboBox *Combo_GDZY = nullptr;
    QComboBox *Combo_GLF = nullptr;
    QCheckBox *chkGLF = nullptr;

    QString m_workFile;
    QString m_rateStandard;
    short m_workID = 0;
    QString m_rateKey;
    QPointer<QObject> m_control;
    QString m_class;
    bool m_loaded = false;
    bool m_notify = true;
    bool m_hasList = false;
};

} // namespace qv::fee
