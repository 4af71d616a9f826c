// Standard fee items: the items of the project's kind and its change-order works, chosen in the
// standard-items dialog, become new fee rows with fresh codes, added with a sign to the formulas
// of the rows the user ticked; the list is stored and recalculated.
#include "fytableprivate.h"

#include "feedialog.h"
#include "frmfy_additems.h"

#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "foundation/text.h"
#include "foundation/workdb.h"
#include "grid/grid.h"

#include <QSet>

namespace qv::fytable {

void FYTablePrivate::AddStandarItems()
{
    QString items;
    {
        const qv::dao::Database work = qv::OpenDB(m_WorkDBFullName);
        const qv::dao::Database config = qv::OpenDB(m_AppPath + QStringLiteral("System/Config.mdb"));
        items = qv::GetKeyInfo(config, QStringLiteral("StandarFYItems_") + qv::GetEditKind(work));
    }
    if (items.isEmpty())
        return;

    auto &dialog = qv::fee::SharedDialog<qv::fee::frmFY_AddItems>();
    dialog.SetWorkDBFullName(m_WorkDBFullName);
    dialog.SetStandarItems(items);
    for (int r = 1; r <= lastRow(); ++r) {
        const short level = short(F->rowOutlineLevel(r));
        QString name = QString(std::max<int>(level, 0), QLatin1Char(' ')) + F->textMatrix(r, m_Col.name);
        short row = short(r);
        short rowLevel = level;
        dialog.AddFYItems(name, row, rowLevel);
    }
    dialog.ShowModal();

    const short n = dialog.GetAddCount();
    if (n > 0) {
        // The ticked rows carry their sign as the row's marker, which moves with the row.
        for (int r = 1; r <= lastRow(); ++r)
            F->setRowData(r, 0);
        const QString rowList = dialog.GetWithRowList();
        const QString signs = dialog.GetWithOperate();
        const QChar comma(QLatin1Char(','));
        for (int i = 1; i <= qv::GetStrItemCount(rowList, comma); ++i) {
            const double r = qv::RoundHalfEven(qv::Val(qv::GetStrItem(rowList, comma, i)), 0);
            if (r >= 1 && r <= lastRow())
                F->setRowData(int(r), qv::GetStrItem(signs, comma, i) == QLatin1String("-") ? -1 : 1);
        }
    }
    QSet<QString> codes;
    for (int r = 1; r <= lastRow(); ++r)
        codes.insert(F->textMatrix(r, m_Col.code));
    // Each item goes above the current row, the next one after it; after the last row when no
    // fee row is current.
    int at = F->row() >= 1 && F->row() <= lastRow() ? F->row() : lastRow() + 1;
    for (short i = 1; i <= n; ++i, ++at) {
        // The first free code B1, B2, ...: past B100 the numbers go on, so no code is given twice.
        QString code;
        for (int k = 1; code.isEmpty(); ++k)
            if (!codes.contains(QStringLiteral("B%1").arg(k)))
                code = QStringLiteral("B%1").arg(k);
        codes.insert(code);
        insertFeeRow(at);
        F->setTextMatrix(at, m_Col.name, dialog.GetAddName(i));
        F->setTextMatrix(at, m_Col.wffs, dialog.GetAddBaseKey(i));
        F->setTextMatrix(at, m_Col.code, code);
        F->setRow(std::min(at + 1, lastRow()));
        for (int r = 1; r <= lastRow(); ++r) {
            const int sign = F->rowData(r).toInt();
            if (sign != 0)
                F->setTextMatrix(r, m_Col.wffs,
                                 F->textMatrix(r, m_Col.wffs) + (sign < 0 ? QLatin1Char('-') : QLatin1Char('+')) + code);
        }
    }
    SaveFYList();
    CalcFY_One(1, lastRow());
}

} // namespace qv::fytable
