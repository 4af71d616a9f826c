#pragma once
// The calculator "价差预备费": P x ((1 + i)^(n - 1) - 1), P the work's construction and
// installation cost of part one (its Items_Price rows keyed "$JAF$"), i the yearly cost growth
// in percent and n the years charged, both typed and kept per work in Other_YBF.
#include "calcform.h"

class QGroupBox;
class QLabel;
class QLineEdit;

namespace qv::calcmode {

class QVCALCMODE_EXPORT FrmOther_YBF : public CalcForm
{
    Q_OBJECT

public:
    explicit FrmOther_YBF(QWidget *parent = nullptr);

    // The library's one instance, made on first use.
    static FrmOther_YBF &shared();

    // Reads the work's saved inputs again and returns their amount with P of the last load.
    // Errors: dao::DaoError naming the work database.
    double GetSumPrice() override;

protected:
    void formLoad() override;
    void saveInputs(const dao::Database &p_DB) override;
    void layoutForm() override;

private:
    // The saved texts of the work into the two text fields; false when the work has none saved.
    bool readSavedInput();
    std::optional<double> amountOf(const QString &p_Rate, const QString &p_Years) const;
    void showAmount();

    double m_base = 0;
    QString m_rateText;
    QString m_yearsText;
    bool m_loading = false;
    QGroupBox *m_frame1;
    QLineEdit *m_txtInterest;
    QLineEdit *m_txtYear;
    QLabel *m_lblPrice;
    QLabel *m_lblNote;
};

} // namespace qv::calcmode
