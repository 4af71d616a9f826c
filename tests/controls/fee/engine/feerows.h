#pragma once
// Fee rows for the engine's tests, written as key, formula and name, and their amounts as text.
#include "fycalcrow.h"
#include "foundation/numbers.h"

#include <QList>
#include <QStringList>
#include <initializer_list>

namespace qv::fee::test {

struct RowSpec
{
    const char *key;
    const char *wffs;
    const char *name = "";
    const char *fl = "";
    const char *flKey = "";
};

inline QList<FYCalcRow> feeRows(std::initializer_list<RowSpec> specs)
{
    QList<FYCalcRow> rows;
    for (const RowSpec &s : specs) {
        FYCalcRow row;
        row.Row = qint16(rows.size() + 1);
        row.Key = QString::fromUtf8(s.key);
        row.Wffs = QString::fromUtf8(s.wffs);
        row.Name = QString::fromUtf8(s.name);
        row.FL = QString::fromUtf8(s.fl);
        row.FLKey = QString::fromUtf8(s.flKey);
        rows.append(row);
    }
    return rows;
}

// "10|-5|5": every row's amount in order.
inline QString amounts(const QList<FYCalcRow> &rows)
{
    QStringList texts;
    for (const FYCalcRow &row : rows)
        texts << qv::NumberText(row.Amount);
    return texts.join(QLatin1Char('|'));
}

} // namespace qv::fee::test
