// The view's library and price-file choice: the tools "明细" (another material or quota library)
// and "显示价格" (a price file's prices as a column), through the library's shared pickers.
#include "deupdate.h"
#include "frmpub_selectde.h"
#include "qvview_p.h"

#include "foundation/frmselectprice.h"
#include "foundation/keyinfo.h"
#include "foundation/paths.h"
#include "foundation/plainname.h"
#include "foundation/pricefiles.h"
#include "foundation/updateurl.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"

#include <QDir>
#include <QFileInfo>

namespace qv::view {

namespace {

constexpr int kFixedCols = 10;

// The library's one price-file picker, whose settings stay from one showing to the next.
frmSelectPrice &pricePicker()
{
    static auto *instance = new frmSelectPrice;
    return *instance;
}

} // namespace

QString QvViewPrivate::materialKey(const dao::Database &p_Library) const
{
    return GetKeyInfo(p_Library, style() == Style::DE ? QStringLiteral("WithMateKey") : QStringLiteral("Key"));
}

void QvViewPrivate::chooseLibrary()
{
    const Style s = style();
    if (s != Style::Mate && s != Style::DE)
        return;
    QString name;
    {
        const dao::Database current = OpenDB(m_DBFullName);
        name = GetKeyInfo(current, QStringLiteral("Name"));
    }
    QString chosen;
    if (s == Style::Mate) {
        frmSelectPrice &picker = pricePicker();
        picker.SetAppPath(m_AppPath);
        picker.SetPriceDir(GetFilePath(m_DBFullName));
        picker.SetHideCmd_Del(1);
        picker.SetHideCmd_Other(1);
        picker.SetHideCmd_Update(1);
        picker.SetDBName(QStringLiteral("MateIndex.mdb"));
        picker.SetExtension(QStringLiteral(".KXCJ"));
        picker.SetDefaultName(name);
        picker.ShowModal();
        if (picker.GetUnloadState() != 0)
            return;
        chosen = picker.GetOpenFileFullName();
    } else {
        frmPub_SelectDE &chooser = frmPub_SelectDE::shared();
        chooser.SetAppPath(m_AppPath);
        chooser.SetPath(GetFilePath(m_DBFullName));
        chooser.SetDBName(QStringLiteral("DEIndex.mdb"));
        chooser.SetExtension(QStringLiteral(".KXDE"));
        chooser.SetDefaultName(name);
        chooser.ShowModal();
        if (chooser.GetUnloadState() != 0)
            return;
        chosen = chooser.GetOpenFileFullName();
    }

    m_DBFullName = chosen;
    F->setCols(kFixedCols);
    if (!m_PriceDBFullPath.isEmpty()) {
        // The price file of the same name in the new library's price folder, if there is one.
        QString key;
        {
            const dao::Database library = OpenDB(m_DBFullName);
            key = materialKey(library);
        }
        const QString root = GetParentPath(GetFilePath(m_PriceDBFullPath));
        m_PriceDBFullPath = IsPlainName(key) ? root + key + QLatin1Char('/') + GetFileName(m_PriceDBFullPath) : QString();
    }
    QString file = m_DBFullName;
    q->Load(file);
}

void QvViewPrivate::choosePriceFile()
{
    const Style s = style();
    if (s != Style::Mate && s != Style::DE)
        return;
    QString key;
    {
        const dao::Database library = OpenDB(m_DBFullName);
        key = materialKey(library);
    }
    const QString folder = GetParentPath(GetFilePath(m_DBFullName)) + kPriceRootName + key + QLatin1Char('/');
    if (!IsPlainName(key) || !QFileInfo(folder).isDir()) {
        ui::warn(key.isEmpty() ? QStringLiteral("当前库没有对应的材料库，无法选择价格文件。")
                               : QStringLiteral("材料库[%1]还没有价格文件夹：\n%2").arg(key, QDir::toNativeSeparators(folder)),
                 QStringLiteral("提示"), q);
        return;
    }
    // The picker's update command fetches from the same server as the quota-library update.
    SetURL(UpdateServerAddress(m_AppPath));
    frmSelectPrice &picker = pricePicker();
    picker.SetAppPath(m_AppPath);
    picker.SetPriceDir(folder);
    picker.SetDBName(kPriceIndexName);
    picker.SetExtension(QStringLiteral(".KXJG"));
    picker.SetHideCmd_Del(1);
    picker.ShowModal();
    if (picker.GetUnloadState() == 0)
        addPriceColumn(picker.GetOpenFileFullName());
}

} // namespace qv::view
