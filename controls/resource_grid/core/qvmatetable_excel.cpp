// QvMateTable's price import from a workbook: the questions are the dialogs library's
// (ChooseSheetPrices); the kept prices go through the core's edit path as one batch, each row's
// failure collected with its reason and said with the count stored.
#include "qvmatetable.h"

#include "celledit.h"
#include "matecommit.h"
#include "qvmatetable_p.h"
#include "sheetimport.h"

#include "dao/daoerror.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"
#include "ui/waitcursor.h"

#include <QDebug>

#include <algorithm>

namespace qv::mate {

namespace {

// Why a price was not stored, in the user's words; the system's own go to the log.
QString failureReason(const std::exception &e)
{
    if (const auto *refused = dynamic_cast<const MateTableError *>(&e))
        return refused->message();
    qWarning().noquote() << "CallPriceFromExcel:" << e.what();
    if (const auto *dao = dynamic_cast<const dao::DaoError *>(&e)) {
        if (dao->inUse())
            return QStringLiteral("工程数据库正被其他程序使用, 无法写入。");
        switch (dao->reason()) {
        case dao::DaoError::Reason::ReadOnly: return QStringLiteral("工程数据库不允许写入。");
        case dao::DaoError::Reason::Full: return QStringLiteral("磁盘空间不足, 无法写入工程数据库。");
        default: return QStringLiteral("无法写入工程数据库。");
        }
    }
    return QStringLiteral("无法保存价格。");
}

} // namespace

void QvMateTable::CallPriceFromExcel()
{
    d->grid->finishEdit();
    if (!d->canEdit) {
        ui::warn(QStringLiteral("工料机表当前不允许修改, 不能导入价格。"), QStringLiteral("提示"), this);
        return;
    }
    const std::optional<SheetPriceChoice> choice = ChooseSheetPrices(d->sheet, this);
    if (!choice)
        return;

    const int col = d->sheet.layout().m_Col_SC;
    std::vector<SheetPriceFailure> failures;
    std::vector<int> stored;
    bool changeNotT = false;
    {
        const ui::WaitCursor hourglass;
        std::vector<int> tried;
        try {
            MateCommit commit(d->sheet, d->session, d->ctx, d->features.get());
            CommitBatch batch(commit);
            for (const RowPrice &r : choice->rows) {
                if (!CellEditable(d->sheet, r.row, col, d->ctx.nodeID)) {
                    failures.push_back({r.row, QStringLiteral("此行的市场价不能修改。")});
                    continue;
                }
                try {
                    changeNotT |= batch.setAndCommit(r.row, col, priceText(r.price)).changeNotT;
                    tried.push_back(r.row);
                } catch (const std::exception &e) {
                    failures.push_back({r.row, failureReason(e)});
                }
            }
            batch.finish();
            stored = std::move(tried);
        } catch (const std::exception &e) {
            // Nothing was stored: the batch put every row back.
            const QString reason = failureReason(e);
            for (const int row : tried)
                failures.push_back({row, reason});
            std::sort(failures.begin(), failures.end(),
                      [](const SheetPriceFailure &a, const SheetPriceFailure &b) { return a.row < b.row; });
            changeNotT = false;
        }
        std::vector<int> shown = stored;
        for (const SheetPriceFailure &f : failures)
            shown.push_back(f.row);
        d->showRows(shown, !stored.empty());
    }
    if (changeNotT)
        d->raise("ChangeNotT", [this] { emit ChangeNotT(); });
    ReportSheetPrices(d->sheet, *choice, int(stored.size()), failures, this);
}

} // namespace qv::mate
