#pragma once
// The calculator "建设期贷款利息" by loan instalments: amount, annual rate, interest years and
// whether the current year bears interest per row, simple interest summed. It keeps the rows of
// one work and class in LoanRate; nothing reaches the database before OK.
#include "loanform.h"

namespace qv::calcmode {

class QVCALCMODE_EXPORT FrmOther_Loan : public LoanForm
{
    Q_OBJECT

public:
    explicit FrmOther_Loan(QWidget *parent = nullptr);

    // The library's one instance, made on first use.
    static FrmOther_Loan &shared();

protected:
    void formLoad() override;
    void saveInputs(const dao::Database &p_DB) override;
    void layoutForm() override;
    void command(const QString &p_Tool) override;
    void enterInEditor(int p_Row, int p_Col, int &p_KeyCode) override;

private:
    void renumber();
    void calcRow(int p_Row);
    void calcTotal();
};

} // namespace qv::calcmode
