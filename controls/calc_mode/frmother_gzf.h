#pragma once
// The calculator "办公及生活用家具购置费": a rate per kilometre of road (or per bridge) times the
// length (or number of bridges), at 80 % for a reconstruction. It shows the rates of the
// edition named by its class from "System/Other_GZF.mdb", lets the user take one or type one,
// and keeps the inputs of one work and class in Other_GZF of the work database.
#include "calcform.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace qv::grid {
class Grid;
}

namespace qv::calcmode {

class QVCALCMODE_EXPORT FrmOther_GZF : public CalcForm
{
    Q_OBJECT

public:
    explicit FrmOther_GZF(QWidget *parent = nullptr);

    // The library's one instance, made on first use.
    static FrmOther_GZF &shared();

    void SetDataPath(const QString &p_DataPath) { m_dataPath = p_DataPath; }
    void SetClass(const QString &p_Class) { m_class = p_Class; }

    qv::grid::Grid *grid() const { return m_grid; }

protected:
    void formLoad() override;
    void saveInputs(const dao::Database &p_DB) override;
    void layoutForm() override;

private:
    void initRateGrid();
    void loadRates();
    void loadSavedInput();
    void calcSum();
    void takeRate();

    QString m_dataPath;
    QString m_class;
    bool m_loading = false;
    QLabel *m_lblSM;
    QLineEdit *m_txtPrice;
    QLabel *m_lblSM1;
    QLineEdit *m_txtNum;
    qv::grid::Grid *m_grid;
    QLabel *m_label1;
    QLabel *m_lblPrice;
    QLabel *m_lblNote;
    QRadioButton *m_optNew;
    QRadioButton *m_optRebuild;
};

} // namespace qv::calcmode
