// The cell button of the sheet: binding a price file to a quota library's price column, and the
// remark editor; and the removal of the trailing price-file rows.
#include "qvworkinfo.h"

#include "frmpub_editsm.h"
#include "frmselectprice_info.h"
#include "pricebinding.h"
#include "qvworkinfo_p.h"
#include "workinfoerror.h"

#include "dbutils.h"

#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "foundation/paths.h"
#include "foundation/plainname.h"
#include "foundation/pricefiles.h"
#include "foundation/text.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"

#include <QFileInfo>

namespace qv::workinfo {

void QvWorkInfoPrivate::cellButton(int row, int col)
{
    if (isPriceRow(row))
        choosePriceFile(row);
    else
        editRemark(row, col);
}

frmSelectPrice &QvWorkInfoPrivate::picker()
{
    // The QPointer turns null if the dialog is destroyed, so the next call makes a new one instead
    // of using a dead pointer.
    if (!pickerDialog)
        pickerDialog = new frmSelectPrice(q);
    return *pickerDialog;
}

// The row code carries both keys: "Price_A1,DE" gives library A1 and price column DE. Nothing is
// written until the dialog has been accepted, the file checked and the library's DEIndex record
// found, so each earlier exit leaves the binding as it was.
void QvWorkInfoPrivate::choosePriceFile(int r)
{
    const QString keyPart = F->textMatrix(r, ColCode).mid(kPricePrefix.size());
    const QString deKey = GetStrItem(keyPart, QLatin1Char(','), 1);
    const QString priceKey = GetStrItem(keyPart, QLatin1Char(','), 2);
    // Both folders come from the data folder the host gave.
    const QString mateKey = qv::fee::GetWithMateKey(dataPath + QStringLiteral("定额库/"), deKey);
    if (mateKey.isEmpty())
        throw WorkInfoError(QStringLiteral("在资料文件夹中找不到定额库[%1]或它对应的材料库，无法选择价格文件。").arg(deKey));
    // The key becomes the name of a folder below the price root, so anything but a plain name is
    // refused before the path is built.
    if (!IsPlainName(mateKey))
        throw WorkInfoError(QStringLiteral("定额库[%1]对应的材料库编号[%2]不能作为价格文件夹的名称。").arg(deKey, mateKey));

    frmSelectPrice &dialog = picker();
    dialog.SetAppPath(appPath);
    dialog.SetExtension(QStringLiteral(".KXJG"));
    dialog.SetDBName(kPriceIndexName);
    dialog.SetDefaultName(F->textMatrix(r, ColText));
    dialog.SetPriceDir(PriceFolder(dataPath + kPriceRootName, mateKey));
    dialog.SetHideCmd_Del(1);
    dialog.ShowModal();
    if (dialog.GetUnloadState() != 0)
        return;

    const QString file = dialog.GetOpenFileFullName();
    // Only the "DE" column demands a file whose CanQF is "1"; other columns take it whatever that
    // entry says.
    if (GetKeyInfo(OpenDB(file), QStringLiteral("CanQF")) != QStringLiteral("1") && priceKey == QStringLiteral("DE")) {
        ui::warn(QStringLiteral("选择的价格文件不能作为定额价！"), QStringLiteral("提示"), q);
        F->setFocus();
        return;
    }
    // Bound by its whole file name, as it lies in the folder.
    const QString fileName = QFileInfo(file).fileName();
    const dao::Database work = OpenDB(workDBName);
    const dao::Recordset rs = work.openRecordset(
        QStringLiteral("SELECT ID, WithPriceKey, WithPriceName FROM DEIndex WHERE WorkID=? AND DEKey=? ORDER BY ID"),
        {workID, deKey});
    // Should several records match, the one with the lowest ID is read and updated.
    if (rs.eof())
        throw WorkInfoError(QStringLiteral("工程中没有定额库[%1]的价格列。").arg(deKey));
    const QString names = dao::text(rs.value(2));
    const QString rebound = RebindPriceNames(dao::text(rs.value(1)), names, priceKey, fileName);
    // Choosing the file already bound changes nothing, so there is no write and the host gets no
    // signal.
    if (rebound == names)
        return;
    // The database goes first: if the update throws, the cell keeps the old name and no signal is
    // sent, and a listener that reads the work finds the new binding.
    work.execute(QStringLiteral("UPDATE DEIndex SET WithPriceName=? WHERE ID=?"), {rebound, rs.value(0)});
    F->setTextMatrix(r, ColText, ShownPriceName(fileName));
    QString key = deKey;
    emit q->ChangeWithPrice(key);
}

void QvWorkInfoPrivate::editRemark(int r, int c)
{
    frmPub_EditSM editor(q);
    editor.setSMStr(F->textMatrix(r, c));
    editor.ShowModal();
    // A nonzero state means the editor was left without accepting, and the cell and table stay
    // untouched.
    if (editor.GetFormUnloadState() != 0)
        return;
    F->setTextMatrix(r, c, editor.SMStr());
    saveRow(r);
}

void QvWorkInfo::ClearPriceInfo()
{
    d->F->finishEdit();
    // Removes from the bottom up and stops at the first row that is not a price row, so price rows
    // must lie together at the end. A title row above them stays.
    while (d->F->rows() > 0 && d->isPriceRow(d->F->rows() - 1))
        d->F->setRows(d->F->rows() - 1);
}

} // namespace qv::workinfo
