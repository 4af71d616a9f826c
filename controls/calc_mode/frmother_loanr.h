#pragma once
// The calculator "建设期贷款利息" by construction year: one row per year with the loan drawn and
// the annual rate; a year's loan bears half a year's interest, everything borrowed before it
// with its interest a whole year's. It keeps the years of one work and class in LoanRate;
// nothing reaches the database before OK.
#include "loanform.h"

class QLabel;

namespace qv::calcmode {

class QVCALCMODE_EXPORT FrmOther_LoanR : public LoanForm
{
    Q_OBJECT

public:
    explicit FrmOther_LoanR(QWidget *parent = nullptr);

    // The library's one instance, made on first use.
    static FrmOther_LoanR &shared();

protected:
    void formLoad() override;
    void saveInputs(const dao::Database &p_DB) override;
    void layoutForm() override;
    void command(const QString &p_Tool) override;
    void enterInEditor(int p_Row, int p_Col, int &p_KeyCode) override;

private:
    void labelYears();
    void calcYears();
    void calcTotal();
    // An empty row at the current row when it is a data row, else at the end.
    void addRow();

    QLabel *m_lblSM;
};

} // namespace qv::calcmode
