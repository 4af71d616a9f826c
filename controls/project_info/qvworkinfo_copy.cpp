// Carrying a sheet's values over a reseeding: copy, paste and refresh; and the reference value
// list editor of the current row.
#include "qvworkinfo.h"

#include "frmlinkworkinfo.h"
#include "infotable.h"
#include "qvworkinfo_p.h"
#include "workinfoerror.h"

#include "foundation/keyinfo.h"
#include "grid/grid.h"
#include "ui/waitcursor.h"

namespace qv::workinfo {

namespace {

// Codes whose values a paste leaves as the template gives them.
bool restorable(const QString &code)
{
    return !code.startsWith(QStringLiteral("Title")) && !code.startsWith(kPricePrefix)
           && code != QStringLiteral("M_Price") && code != QStringLiteral("M_UnitPrice");
}

} // namespace

void QvWorkInfo::CopyInfo()
{
    d->F->finishEdit();
    d->copyCount = 0;
    const int rows = d->F->rows();
    if (rows == 0)
        return;
    d->copyCodes.clear();
    d->copyTexts.clear();
    for (int r = 0; r < rows; ++r) {
        d->copyCodes << d->F->textMatrix(r, ColCode);
        d->copyTexts << d->F->textMatrix(r, ColText);
    }
    d->copyCount = rows;
}

void QvWorkInfo::PastInfo()
{
    d->F->finishEdit();
    for (int r = 0; r < d->F->rows(); ++r) {
        const QString code = d->F->textMatrix(r, ColCode);
        if (!restorable(code))
            continue;
        const int j = d->copyCodes.mid(0, d->copyCount).indexOf(code);
        if (j >= 0)
            d->F->setTextMatrix(r, ColText, d->copyTexts.at(j));
        // Stored whether or not a value came back: the row keeps and stores what it shows.
        d->saveRow(r);
    }
}

void QvWorkInfo::RefreshWorkInfo()
{
    const ui::WaitCursor wait;
    CopyInfo();
    const dao::Database work = OpenDB(d->workDBName);
    const dao::Database tmpl = OpenDB(d->systemDBName);
    // The new rows are read and checked before anything of the old ones goes, and carry the
    // kept values already, so no failure later on can lose a value.
    const SeedSource source = SeedSourceOf(work, d->workID, d->templateClass);
    std::vector<TemplateRow> rows = ReadTemplateRows(tmpl, d->tableName, source.templateClass);
    if (rows.empty())
        throw WorkInfoError(QStringLiteral("信息模板中没有类别[%1]的信息行，工程信息未更新。").arg(source.templateClass));
    for (TemplateRow &row : rows) {
        if (row.code == QStringLiteral("M_WorkName") && !source.workName.isEmpty())
            row.text = source.workName;
        if (row.kind.startsWith(QStringLiteral("标题信息")) || !restorable(row.code))
            continue;
        if (const int j = d->copyCodes.mid(0, d->copyCount).indexOf(row.code); j >= 0)
            row.text = d->copyTexts.at(j);
    }
    ReplaceWorkRows(work, d->tableName, d->workID, rows);
    QString db = d->workDBName;
    QString system = d->systemDBName;
    QString cls = d->templateClass;
    short id = d->workID;
    LoadWorkInfo(db, id, system, cls);
    PastInfo();
}

void QvWorkInfo::EditLinkWorkInfo()
{
    const int r = d->F->row();
    if (r < 0)
        return;
    d->F->finishEdit();
    frmLinkWorkInfo editor(this);
    editor.SetKey(d->F->textMatrix(r, ColCode));
    editor.SetAppPath(d->appPath);
    editor.SetInputName(d->F->textMatrix(r, ColText));
    editor.ShowModal();
}

} // namespace qv::workinfo
