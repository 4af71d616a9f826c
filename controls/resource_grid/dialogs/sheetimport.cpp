/*
 * Leads the user from a workbook file to the list of grid rows to price, and later words the
 * result. ChooseSheetPrices() checks the grid, asks for the file, has the columns mapped, scans
 * and pairs the chosen sheet, lets the user keep pairs and turns those into rows. The mapping and
 * selection dialogs are shared instances that keep their state, so each is reset before it is
 * filled and read after it closes. Scan notes travel in the choice to ReportSheetPrices(), or go
 * into the warning when no pair is found.
 */
#include "sheetimport.h"

#include "frmedit_callexcelsetup.h"
#include "frmselectfromexceldata.h"
#include "mateerror.h"
#include "matesheet.h"

#include "sheet/workbook.h"
#include "ui/dialogservice.h"
#include "ui/waitcursor.h"

#include <QDir>

namespace qv::mate {

namespace {

const QString kTitle = QStringLiteral("从Excel中导入价格...");
const QString kFilter = QStringLiteral(
    "价格表(*.xlsx;*.xls;*.csv)|*.xlsx;*.xls;*.csv|Excel 工作簿(*.xlsx)|*.xlsx|Excel 97-2003 工作簿(*.xls)|*.xls|"
    "逗号分隔的文本文件(*.csv)|*.csv");
// Rows and notes listed in a result box at most; the rest are counted.
constexpr int kListed = 20;

// The reader's failure in the user's words; the system's detail goes to the log only.
QString readFailure(const sheet::SheetError &e)
{
    // Errors without a detail are not logged; the box shows the file and reason in either case.
    if (!e.detail().isEmpty())
        qWarning("CallPriceFromExcel: %s", e.what());
    return QStringLiteral("无法读取文件“%1”：%2").arg(QDir::toNativeSeparators(e.fileName()), e.reason());
}

// Turns what the scan left out into one line per duplicate and per unpriced row, then a single
// line for the rows after the stop.
QStringList notesOf(const SheetPriceScan &p_Scan)
{
    QStringList notes;
    for (const SheetPriceScan::Duplicate &d : p_Scan.duplicates)
        notes << QStringLiteral("编号“%1”在第%2行重复出现, 只取第%3行的价格。").arg(d.code).arg(d.row).arg(d.firstRow);
    for (const SheetPriceScan::Unpriced &u : p_Scan.unpriced)
        notes << QStringLiteral("第%1行编号“%2”的单价为空, 未导入。").arg(u.row).arg(u.code);
    if (p_Scan.unreadCodeRows > 0)
        notes << QStringLiteral("第%1行的材料名称为空, 读取到此为止; 其后还有%2行有材料编号, 未读取。")
                     .arg(p_Scan.stopRow)
                     .arg(p_Scan.unreadCodeRows);
    return notes;
}

// The first kListed lines, then how many more there are.
QString listed(const QStringList &p_Lines)
{
    // With 23 lines, 20 are shown and the last line says that 3 more follow.
    QStringList shown = p_Lines.mid(0, kListed);
    if (p_Lines.size() > kListed)
        shown << QStringLiteral("…… 另有%1项").arg(p_Lines.size() - kListed);
    return shown.join(QLatin1Char('\n'));
}

// Offers the workbook's sheets and the four fields to map; true when the user confirmed. The
// numbers 1 to 4 are the keys by which ChooseSheetPrices() asks for the columns with
// GetColWithKey().
bool mapColumns(const sheet::Workbook &p_Book)
{
    frmEdit_CallExcelSetup &setup = frmEdit_CallExcelSetup::shared();
    // Drops the sheets of the workbook offered before, as the form is shared.
    setup.ClearPage();
    for (const QString &name : p_Book.sheetNames())
        setup.AddPageName(name);
    setup.SetColName(1, QStringLiteral("材料编号"));
    setup.SetColName(2, QStringLiteral("材料名称"));
    setup.SetColName(3, QStringLiteral("单位"));
    setup.SetColName(4, QStringLiteral("单价"));
    setup.SetHideSetup(true);
    setup.ShowModal();
    return setup.GetUnloadState() == 0;
}

} // namespace

std::optional<SheetPriceChoice> ChooseSheetPrices(const MateSheet &p_Grid, QWidget *p_Parent)
{
    // Column 0 means the grid has no market price column; this is checked first so that the user
    // is not asked for a file in vain.
    const int scCol = p_Grid.layout().m_Col_SC;
    if (scCol == 0) {
        ui::warn(QStringLiteral("工料机表没有市场价列, 无法导入价格。"), QStringLiteral("提示"), p_Parent);
        return std::nullopt;
    }
    SheetPriceChoice choice;
    choice.fileName = ui::openFileName(kTitle, kFilter, {}, p_Parent);
    if (choice.fileName.isEmpty())
        return std::nullopt;

    try {
        // Optional so that the workbook can be opened inside the wait cursor's block and still
        // live on for the mapping and the reading; the cursor is gone before the dialog opens.
        std::optional<sheet::Workbook> book;
        {
            const ui::WaitCursor hourglass;
            book.emplace(choice.fileName);
        }
        if (!mapColumns(*book))
            return std::nullopt;
        const frmEdit_CallExcelSetup &setup = frmEdit_CallExcelSetup::shared();
        const int index = setup.GetSheetIndex();
        // Sheets count from 1, so with three sheets 1 to 3 are valid.
        if (index < 1 || index > book->sheetCount()) {
            ui::warn(QStringLiteral("没有选择要读取的Excel页面。"), QStringLiteral("提示"), p_Parent);
            return std::nullopt;
        }
        const SheetPriceColumns columns{setup.GetColWithKey(1), setup.GetColWithKey(2), setup.GetColWithKey(3),
                                        setup.GetColWithKey(4)};

        frmSelectFromExcelData &select = frmSelectFromExcelData::shared();
        // Must come before the first AddItem(), or the pairs of the previous import would be
        // listed again.
        select.Load();
        QString sheetName;
        int pairCount = 0;
        bool unpriced = false;
        {
            const ui::WaitCursor hourglass;
            const sheet::Sheet sheet = book->readSheet(index);
            sheetName = sheet.name();
            // Throws MateTableError for an unusable column mapping, which is caught below and
            // shown.
            const SheetPriceScan scan = ScanSheetPrices(sheet, columns);
            choice.notes = notesOf(scan);
            unpriced = !scan.unpriced.empty();
            const int keyCol = p_Grid.layout().m_Col_MateKey;
            for (const SheetPricePair &p : PairSheetPrices(scan, p_Grid)) {
                // p.item is an index from 0 into scan.items, whereas p.gridRow counts grid rows
                // from 1.
                const SheetPriceItem &item = scan.items[p.item];
                select.AddItem(item.code, item.name, item.unit, item.price, p_Grid.text(p.gridRow, keyCol),
                               p_Grid.mateID(p.gridRow), p_Grid.text(p.gridRow, Col_Name), p_Grid.text(p.gridRow, Col_Unit),
                               p_Grid.number(p.gridRow, scCol));
                ++pairCount;
            }
        }
        if (pairCount == 0) {
            // The wording differs when rows were skipped for an empty price, since a matching code
            // may then have been among them.
            QString text = (unpriced ? QStringLiteral("Excel页面“%1”中没有与工料机表编号相同且有单价的材料, 未导入价格。")
                                     : QStringLiteral("Excel页面“%1”中没有与工料机表编号相同的材料, 未导入价格。"))
                               .arg(sheetName);
            if (!choice.notes.isEmpty())
                text += QLatin1Char('\n') + listed(choice.notes);
            ui::warn(text, QStringLiteral("提示"), p_Parent);
            return std::nullopt;
        }

        select.ShowModal();
        std::vector<KeptPrice> kept;
        kept.reserve(size_t(select.GetCallCount()));
        // The dialog's entries count from 1 to GetCallCount(); the count is 0 after a Cancel, so
        // nothing is kept and the import ends without a box.
        for (int k = 1; k <= select.GetCallCount(); ++k)
            kept.push_back({select.GetCallMateID(k), select.GetCallMateKey(k), select.GetCallPrice(k)});
        if (kept.empty())
            return std::nullopt;
        // Goes back to the grid by resource instead of by pair, so other rows of a kept resource
        // are priced too.
        choice.rows = RowsToPrice(p_Grid, kept);
    } catch (const sheet::SheetError &e) {
        // Each handler shows its box and returns nothing, so a partly filled choice does not reach
        // the caller.
        ui::warn(readFailure(e), QStringLiteral("提示"), p_Parent);
        return std::nullopt;
    } catch (const MateTableError &e) {
        ui::warn(e.message(), QStringLiteral("提示"), p_Parent);
        return std::nullopt;
    } catch (const std::bad_alloc &) {
        ui::warn(QStringLiteral("内存不足, 无法读取文件“%1”。").arg(QDir::toNativeSeparators(choice.fileName)),
                 QStringLiteral("提示"), p_Parent);
        return std::nullopt;
    }
    return choice;
}

void ReportSheetPrices(const MateSheet &p_Grid, const SheetPriceChoice &p_Choice, int p_Applied,
                       const std::vector<SheetPriceFailure> &p_Failures, QWidget *p_Parent)
{
    // The applied count comes from the caller; failures and notes are added below it whether or
    // not any price was stored.
    QString text = p_Applied > 0 ? QStringLiteral("已导入%1项材料的市场价。").arg(p_Applied)
                                 : QStringLiteral("没有导入任何价格。");
    if (!p_Failures.empty()) {
        QStringList lines;
        for (const SheetPriceFailure &f : p_Failures)
            lines << QStringLiteral("%1 %2：%3")
                         .arg(p_Grid.text(f.row, Col_Code), p_Grid.text(f.row, Col_Name), f.reason);
        // The heading gives the full number of failures, even where listed() cuts the lines to 20.
        text += QStringLiteral("\n以下%1项未能导入：\n").arg(p_Failures.size()) + listed(lines);
    }
    if (!p_Choice.notes.isEmpty())
        text += QStringLiteral("\n\n") + listed(p_Choice.notes);
    ui::warn(text, QStringLiteral("提示"), p_Parent);
}

} // namespace qv::mate
