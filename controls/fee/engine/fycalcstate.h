#pragma once
// The working tables of one evaluation of a fee list: each row's value and computed flag, and
// what its formula refers to, read once up front. It evaluates nothing itself (see wffscalc.h).
#include "fycalcrow.h"

#include <QList>
#include <QString>
#include <QVector>

namespace qv::fee {

class FYCalcState
{
public:
    // Why a row's formula gives it no amount.
    enum class Fault {
        None,
        SelfReference, // an operand names the row's own key
        Loop,          // its references lead back to it through other rows
        TooManyRows,   // a range spans more rows than the list holds
    };

    // One operand of a formula as the evaluation replaces it.
    struct Operand
    {
        enum class Kind { Empty, Number, Row, Zero };
        qsizetype start = 0;
        qsizetype length = 0;
        Kind kind = Kind::Empty;
        QString number; // Kind::Number: the text put in its place
        int row = 0;    // Kind::Row: the referenced row, 1-based
    };

    // Reads the keys and formulas of p_Rows (ranges written out, references resolved to the first
    // row with that key, loops found). The rows' Key and Wffs must stay as they are while this
    // state is used. Never fails.
    explicit FYCalcState(const QList<FYCalcRow> &p_Rows);

    int rowCount() const { return int(m_plans.size()); }

    // Rows are numbered from 1. Errors: none; an index outside 1..rowCount() is a programming
    // error caught by an assertion.
    const QString &formula(int p_Index) const { return plan(p_Index).formula; }
    Fault fault(int p_Index) const { return plan(p_Index).fault; }
    const QVector<Operand> &operands(int p_Index) const { return plan(p_Index).operands; }
    bool isComputed(int p_Index) const { return plan(p_Index).computed; }
    double value(int p_Index) const { return plan(p_Index).value; }
    void setValue(int p_Index, double p_Value);

private:
    struct Plan
    {
        QString formula;
        Fault fault = Fault::None;
        QVector<Operand> operands;
        double value = 0;
        bool computed = false;
    };
    const Plan &plan(int index) const;
    void markLoops();

    QVector<Plan> m_plans;
};

} // namespace qv::fee
