// QvMateTable's members that read and set market prices of many rows: one row's price, a
// resource's price, a price filled down the selection, coefficients by kind, price files and
// user price files in both directions, and another work's prices. Every price goes through the
// edit path of one operation (MateOperation).
#include "qvmatetable.h"

#include "mateerror.h"
#include "priceexchange.h"
#include "qvmatetable_p.h"
#include "rowrules.h"

#include "frmt.h"

#include "dao/transaction.h"
#include "file/wholefile.h"
#include "foundation/failure.h"
#include "foundation/frmselectprice.h"
#include "foundation/keyinfo.h"
#include "foundation/library.h"
#include "foundation/paths.h"
#include "foundation/pricefiles.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"

#include <QFileInfo>

namespace qv::mate {

namespace {

const QString kTitle = QStringLiteral("提示");
const QString kUserPriceFilter = QStringLiteral("价格文件(*.JG)|*.JG");

// A row that may take a price: a resource row or an aggregate row.
bool takesPrice(const MateSheet &sheet, int row)
{
    // Title, subtotal and other kinds of row are left out, so a fill that runs across them changes
    // just the rows that carry a price.
    const RowKind kind = sheet.kind(row);
    return kind == RowKind::Resource || kind == RowKind::Aggregate;
}

} // namespace

double QvMateTable::GetOneRowPrice(QString &p_Key, qint32 &p_Row)
{
    // A p_Row of 0 asks for the current row. As the parameter is a reference, the caller gets back
    // the row number that was used, or 0 when there is none.
    if (p_Row == 0)
        p_Row = d->currentRow();
    const int col = d->keyedColumn(p_Key, Col_ScaleNum);
    // An unknown price key or no current row gives 0, which the caller cannot tell from a stored
    // price of 0.
    if (col == 0 || p_Row == 0)
        return 0;
    return d->sheet.number(p_Row, col); // a row outside the grid is an error
}

QVariant QvMateTable::SetOneRowPrice(double &p_Price)
{
    const int col = d->keyedColumn(QStringLiteral("SC"), Col_ScaleNum);
    const int row = d->currentRow();
    // A row without a material ID, such as an aggregate row with ID 0, is left unchanged. The
    // result is an empty QVariant on both ways out, so it does not tell whether a price was set.
    if (col == 0 || row == 0 || d->sheet.mateID(row) == 0)
        return QVariant();
    MateOperation op(*d);
    op.cell(row, col, priceText(p_Price));
    op.finish();
    return QVariant();
}

void QvMateTable::SetOnePrice(double &p_Price, qint32 &p_MateID, QString &p_MateKey, QString &p_DEKey)
{
    if (p_MateID == 0)
        return;
    const MateLayout &l = d->sheet.layout();
    for (int r = 1; r <= d->sheet.rowCount(); ++r) {
        // ID, MateKey and DEKey must all agree, as the same ID can occur under different keys. The
        // first such row takes the price and the search ends; with no match nothing is written.
        if (d->sheet.mateID(r) != p_MateID || d->sheet.text(r, l.m_Col_MateKey) != p_MateKey
            || d->sheet.text(r, l.m_Col_DEKey) != p_DEKey)
            continue;
        const double price = p_Price;
        MateOperation op(*d);
        op.write(r, [&](MateCommit &commit) { return commit.storeMarketPrice(r, price); });
        op.finish();
        return;
    }
}

void QvMateTable::FillPrice()
{
    const int row = d->currentRow();
    const int market = d->sheet.layout().m_Col_SC;
    if (row == 0 || market <= 0)
        return;
    const QString price = priceText(d->sheet.number(row, market));
    // The fill goes downwards from the current row, which supplies the price. With row 4 current
    // and rowSel 7, rows 5, 6 and 7 are filled. When rowSel is at or above the current row the
    // loop does not run, and finish() has nothing to commit.
    const int last = std::min(d->grid->rowSel(), d->sheet.rowCount());
    MateOperation op(*d);
    // Rows hidden by a filter are not filled: the user sees what changes.
    for (int r = row + 1; r <= last; ++r)
        if (takesPrice(d->sheet, r) && !d->grid->rowHidden(r))
            op.cell(r, market, price);
    op.finish();
}

void QvMateTable::TPrice()
{
    const int market = d->sheet.layout().m_Col_SC;
    if (market <= 0)
        return;
    frmT &form = SharedForm<frmT>();
    form.ShowModal();
    if (form.GetUnloadState() != 0)
        return;
    const PriceCoefficients coefficients{form.GetRCoe(), form.GetCCoe(), form.GetJCoe(), form.GetZCCoe()};
    MateOperation op(*d);
    for (int r = 1; r <= d->sheet.rowCount(); ++r)
        if (const std::optional<double> k = CoefficientOf(d->sheet, r, coefficients))
            op.cell(r, market, priceText(d->sheet.number(r, market) * *k));
    op.finish();
}

void QvMateTable::CallOtherPrice()
{
    const MateLayout &l = d->sheet.layout();
    QString deKey = d->ctx.deKey;
    // The current row's DEKey goes before that of the context, so the price files offered belong
    // to the row the user stands on.
    if (const int row = d->currentRow(); row > 0 && !d->sheet.text(row, l.m_Col_DEKey).isEmpty())
        deKey = d->sheet.text(row, l.m_Col_DEKey);
    const QString quotaFolder = d->ctx.dataPath + QStringLiteral("定额库/");
    const QString quota = FindLibraryFile(quotaFolder, QStringLiteral(".KXDE"), deKey);
    if (quota.isEmpty())
        throw MateTableError(QStringLiteral("在 %1 中找不到定额库 “%2”, 无法列出它的价格文件。").arg(quotaFolder, deKey));
    // The price folder is found in two steps: the DEKey leads to the quota library, and that
    // library names the MateKey under which its price files are kept.
    const QString mateKey = GetKeyInfo(OpenDB(quota), QStringLiteral("WithMateKey"));

    // The picker is made at the first call and kept for later ones, so every setting that depends
    // on the context is given again before it is shown.
    static frmSelectPrice *picker = new frmSelectPrice;
    picker->SetCanOpenOther(true);
    picker->SetHideCmd_Del(1);
    picker->SetAppPath(d->ctx.appPath);
    picker->SetDBName(kPriceIndexName);
    picker->SetPriceDir(PriceFolder(d->ctx.dataPath + kPriceRootName, mateKey));
    picker->SetExtension(QStringLiteral(".KXJG"));
    picker->ShowModal();
    if (picker->GetUnloadState() != 0)
        return;
    const QString file = picker->GetOpenFileFullName();
    if (!QFileInfo(file).isFile()) {
        ui::warn(QStringLiteral("价格文件 “%1” 不存在, 未导入价格。").arg(file), kTitle, this);
        return;
    }
    const QString ext = GetFileExt(file);
    // The extension, compared without regard to case, decides how the file is read and how rows
    // are matched below. Anything other than the two known ones is turned away before the file is
    // opened.
    const bool library = ext.compare(QLatin1String(".KXJG"), Qt::CaseInsensitive) == 0;
    if (!library && ext.compare(QLatin1String(".JG"), Qt::CaseInsensitive) != 0) {
        ui::warn(QStringLiteral("“%1” 不是价格文件 (.KXJG 或 .JG), 未导入价格。").arg(file), kTitle, this);
        return;
    }
    if (l.m_Col_SC <= 0)
        return;
    const dao::Database db = OpenUntrustedDB(file);
    const FilePrices prices(db, library ? FilePrices::Kind::Library : FilePrices::Kind::User);
    // A library file has one key for all its prices, while a user file is searched by the keys of
    // each row, so no file key is read for it.
    const QString key = library ? GetKeyInfo(db, QStringLiteral("Key")) : QString();
    MateOperation op(*d);
    for (int r = 1; r <= d->sheet.rowCount(); ++r) {
        const qint32 id = d->sheet.mateID(r);
        const QString &rowKey = d->sheet.text(r, l.m_Col_MateKey), &rowDE = d->sheet.text(r, l.m_Col_DEKey);
        if (id == 0 || d->sheet.mateKind(r) == QLatin1String("J"))
            continue;
        // For a library the row's MateKey must equal the file's key, and a negative ID is still
        // looked up. For a user file both keys must be filled and the ID positive: a row with ID
        // -5 can take a price from the first but not from the second.
        if (library ? rowKey != key : (rowKey.isEmpty() || rowDE.isEmpty() || id < 0))
            continue;
        if (const std::optional<double> p = prices.find(id, rowKey, rowDE))
            op.cell(r, l.m_Col_SC, priceText(*p));
    }
    op.finish();
}

void QvMateTable::SaveAsPrice()
{
    // Declared outside the try block so that the message in the handler can name the file.
    QString file;
    try {
        if (d->sheet.layout().m_Col_SC <= 0) {
            ui::warn(QStringLiteral("工料机表没有市场价列, 没有可另存的市场价格。"), kTitle, this);
            return;
        }
        const QString folder = d->ctx.appPath + QStringLiteral("用户数据/我的价格文件/");
        if (!QFileInfo(folder).isDir())
            CreatePath(folder);
        file = ui::saveFileName(QStringLiteral("另存价格..."), kUserPriceFilter, folder + QStringLiteral("*.jG"), this);
        if (file.isEmpty())
            return;
        // The extension is added before the test for an existing file, so the question to the user
        // is about the name that will really be written.
        if (QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".JG");
        bool replace = true;
        if (QFileInfo::exists(file)) {
            const ui::Button answer =
                ui::message(QStringLiteral("价格文件已经存在，是否覆盖！选择[是]则覆盖，选择[否]则更新价格"), kTitle,
                            ui::Buttons::YesNoCancel, ui::Icon::Exclamation, ui::Button::No, this);
            if (answer == ui::Button::Cancel)
                return;
            // Yes builds a new file that replaces the old one, No writes the prices into the
            // existing file, and Cancel leaves without writing.
            replace = answer == ui::Button::Yes;
        }
        // Both ways of saving use this. The database object is local, so it is gone when the call
        // returns, before whole.commit() puts the finished file in place.
        const auto write = [this](const QString &target) {
            const dao::Database db = OpenDB(target);
            dao::Transaction unit(db);
            WriteUserPrices(db, d->sheet);
            unit.commit();
        };
        if (!replace) {
            write(file);
            return;
        }
        // The new file is made whole beside the old one and takes its place only when complete.
        file::WholeFile whole(file);
        CreateUserPriceFile(d->ctx.appPath, whole.temporaryPath());
        write(whole.temporaryPath());
        whole.commit();
    } catch (const std::exception &e) {
        ui::warn(QStringLiteral("市场价格未能另存到 “%1”, 该文件保持原样。\n%2").arg(file, FailureCause(e)),
                 kTitle, this);
    }
}

// Despite its name this reads prices in: it asks for a user price file and sets the market prices
// of the matching rows.
void QvMateTable::CallSaveAsPrice()
{
    QString file;
    try {
        const MateLayout &l = d->sheet.layout();
        if (l.m_Col_SC <= 0) {
            ui::warn(QStringLiteral("工料机表没有市场价列, 无法导入价格。"), kTitle, this);
            return;
        }
        file = ui::openFileName(QStringLiteral("导入价格..."), kUserPriceFilter, QString(), this);
        if (file.isEmpty())
            return;
        if (!QFileInfo(file).isFile()) {
            ui::warn(QStringLiteral("价格文件 “%1” 不存在, 未导入价格。").arg(file), kTitle, this);
            return;
        }
        const FilePrices prices(OpenUntrustedDB(file), FilePrices::Kind::User);
        MateOperation op(*d);
        for (int r = 1; r <= d->sheet.rowCount(); ++r) {
            const qint32 id = d->sheet.mateID(r);
            const QString &mateKey = d->sheet.text(r, l.m_Col_MateKey), &deKey = d->sheet.text(r, l.m_Col_DEKey);
            // A row needs both keys and a positive ID to be looked up. Rows that the file has no
            // price for keep theirs.
            if (mateKey.isEmpty() || deKey.isEmpty() || id <= 0)
                continue;
            if (const std::optional<double> p = prices.find(id, mateKey, deKey))
                op.cell(r, l.m_Col_SC, priceText(*p));
        }
        op.finish();
    } catch (const std::exception &e) {
        // By the time this runs, the unfinished operation has been destroyed, so its rows are back
        // as they were and its wait cursor no longer covers the box.
        ui::warn(QStringLiteral("未能从 “%1” 导入价格, 市场价格保持原样。\n%2").arg(file, FailureCause(e)),
                 kTitle, this);
    }
}

void QvMateTable::CallPriceFromOtherWork(QString &p_OtherWorkFullName, short &p_workID)
{
    const MateLayout &l = d->sheet.layout();
    const OtherWorkPrices other(OpenUntrustedDB(p_OtherWorkFullName), p_workID);
    // The quota price column is looked up once for all rows; 0 means the layout has none, and the
    // price is then stored without a cell.
    const int quota = d->keyedColumn(QStringLiteral("DE"), Col_ScaleNum);
    MateOperation op(*d);
    for (int r = 1; r <= d->sheet.rowCount(); ++r) {
        const qint32 id = d->sheet.mateID(r);
        const QString &mateKey = d->sheet.text(r, l.m_Col_MateKey), &deKey = d->sheet.text(r, l.m_Col_DEKey);
        if (mateKey.isEmpty() || deKey.isEmpty() || id == 0)
            continue;
        // For a positive ID the ID and the two keys are enough, and just the market price is taken
        // over. Negative IDs go on to the comparison below.
        if (id > 0) {
            if (const std::optional<double> p = other.marketWithVAT(id, mateKey, deKey); p && l.m_Col_SC > 0)
                op.cell(r, l.m_Col_SC, priceText(*p));
            continue;
        }
        // A negative ID may stand for another material in the other work, so name and unit must
        // agree as well before its prices are used.
        if (!other.definesSame(id, mateKey, d->sheet.text(r, Col_Name), d->sheet.text(r, Col_Unit)))
            continue;
        const std::vector<OtherWorkPrices::Price> *prices = other.prices(id, mateKey, deKey);
        // The pointer is null when the other work has no prices for the row, and the loop then
        // does not start.
        for (size_t i = 0; prices && i < prices->size(); ++i) {
            const OtherWorkPrices::Price p = (*prices)[i];
            const QString key = p.priceKey.toUpper();
            if (key == QLatin1String("SC") && l.m_Col_SC > 0) {
                // The market price is taken with VAT, the quota price below without it. Price keys
                // were put in upper case above, so "sc" and "SC" are treated alike.
                op.cell(r, l.m_Col_SC, priceText(p.withVAT));
            } else if (key == QLatin1String("DE")) {
                // The quota price with the row's difference and the subtotals, as an edit of its cell.
                if (quota > 0)
                    op.cell(r, quota, priceText(p.price));
                else
                    op.write(r, [&](MateCommit &commit) {
                        commit.storeQuotaPrice(r, p.price);
                        return CommitOutcome{};
                    });
            }
        }
    }
    op.finish();
}

} // namespace qv::mate
