// The catalogue grid's handlers: clicks and double clicks become the host's events, Enter opens a
// collapsed row, and every move of the current cell refreshes the notes box, inserts a quota's
// conversion rows once and a bill item's linked quotas.
#include "conversionrules.h"
#include "qvview_p.h"

#include "com/olecolor.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "foundation/text.h"
#include "grid/grid.h"
#include "ui/richtextbox.h"

#include <QDir>

using qv::com::rgb;

namespace qv::view {

namespace {
// Both are texts of the Other column: click() fires on the first, while insertConversionRows()
// writes the second, so clicking a conversion row's cell there raises no event.
const QString kErratum = QStringLiteral("勘误");
const QString kConversion = QStringLiteral("换算");
constexpr int kEnter = 13;
} // namespace

QString QvViewPrivate::catalogueKey() const
{
    return GetKeyInfo(OpenDB(m_DBFullName), QStringLiteral("Key"));
}

// Only a data row counts (row 0 and below are turned away), and only when its Other cell holds
// exactly the erratum text. The record goes out as the row's id plus the key of the library now
// loaded.
void QvViewPrivate::click()
{
    const int row = F->row();
    if (row < 1 || F->col() != QvView::Other || text(row, QvView::Other) != kErratum)
        return;
    QString key = catalogueKey();
    qint32 dmid = idOf(row);
    emit q->CallDEEditRecord(dmid, key);
}

// Walks upwards to the nearest row with a positive id. Conversion rows get no ID text when
// inserted, so with a quota in row 5 and its conversions in rows 6 and 7, a call for row 7 passes
// over 6 and yields 5. When nothing above qualifies, the given row comes back unchanged, so
// callers always hold a usable row number.
int QvViewPrivate::quotaRowAbove(int row) const
{
    for (int r = row - 1; r >= 1; --r)
        if (idOf(r) > 0)
            return r;
    return row;
}

void QvViewPrivate::doubleClick()
{
    const int row = F->row();
    const Style s = style();
    if (row < 1 || s == Style::Other)
        return;
    QString key = catalogueKey();
    if (s == Style::Mate) {
        qint32 id = idOf(row);
        QString code = text(row, QvView::Code);
        emit q->DoubleClickMate(id, code, key);
        return;
    }
    if (s == Style::DE) {
        int quotaRow = row;
        short hsCode = 0;
        // In a quota library, outline level 1 marks a conversion row. The event then carries the
        // id and code of the quota above it, with hsCode telling which conversion was picked; a
        // double click on the quota itself sends 0.
        if (F->rowOutlineLevel(row) == 1) {
            short r = short(row);
            hsCode = q->GetHSCode(r);
            quotaRow = quotaRowAbove(row);
        }
        qint32 id = idOf(quotaRow);
        QString code = text(quotaRow, QvView::Code);
        emit q->DoubleClickDE(id, code, key, hsCode);
        return;
    }
    // What remains is the bill book, where the row's kind decides; a row of any other kind, such
    // as a bold heading among the linked quotas, raises nothing.
    const QString kind = text(row, QvView::RowKind);
    if (kind == QLatin1String("DataBook")) {
        QString code = text(row, QvView::Code);
        emit q->DoubleClickDataBook(code);
    } else if (kind == QLatin1String("DE")) {
        // The linked quota goes out under its own library's key.
        qint32 id = idOf(row);
        // loadWithDE() writes this cell as code, space, name, so the part before the first space
        // is the quota's code: "1-5 X" gives "1-5".
        QString code = GetStrItem(text(row, QvView::Code), QLatin1Char(' '), 1);
        QString rowKey = text(row, QvView::DEKey);
        short hsCode = 0;
        emit q->DoubleClickDE(id, code, rowKey, hsCode);
    }
}

// Enter only opens a collapsed row; on one already open it does nothing here, so a second Enter
// does not close it again.
void QvViewPrivate::keyDown(int &p_KeyCode)
{
    const int row = F->row();
    if (p_KeyCode == kEnter && row >= 1 && F->isCollapsed(row) == int(grid::OutlineState::Collapsed))
        F->setIsCollapsed(row, int(grid::OutlineState::Expanded));
}

void QvViewPrivate::linkAction()
{
    const int row = F->row();
    if (row < 1)
        return;
    QString key = catalogueKey();
    qint32 id = idOf(row);
    emit q->CallDELink(id, key);
}

void QvViewPrivate::rowColChange()
{
    const int row = F->row();
    if (row < 1)
        return;
    switch (style()) {
    case Style::DataBook: {
        const QString kind = text(row, QvView::RowKind);
        if (kind == QLatin1String("DataBook")) {
            notesOfBillItem(OpenDB(m_DBFullName), row);
            // Runs on every move onto the item, column moves included; loadWithDE() itself checks
            // whether the entries are already in place.
            loadWithDE();
        } else if (kind == QLatin1String("DE")) {
            notesOfLinkedQuota(row);
        } else {
            txtSM->setText(QString());
        }
        return;
    }
    case Style::DE: {
        notesOfQuota(OpenDB(m_DBFullName), row);
        // The row's data is the "already expanded" flag: unset or 0 means the conversion rows are
        // still to be inserted. Without it each return to the row would insert them again. The id
        // test keeps out rows that are no quota, conversion rows among them.
        const QVariant inserted = F->rowData(row);
        if (idOf(row) > 0 && (!inserted.isValid() || inserted.toInt() == 0))
            insertConversionRows(row);
        // Comes after notesOfQuota() so that the rule's own note is what stays in the box.
        if (F->rowOutlineLevel(row) == 1)
            noteOfConversionRow(row);
        return;
    }
    case Style::Mate:
    case Style::Other:
        return;
    }
}

// An item not found in the table leaves the box untouched. Otherwise empty fields are dropped
// together with their headings, so with Content empty the Ruler heading follows directly on the
// Feature text, without a blank line between.
void QvViewPrivate::notesOfBillItem(const dao::Database &book, int row)
{
    const dao::Recordset rs =
        book.openRecordset(QStringLiteral("SELECT Feature, Content, Ruler FROM DataBook WHERE ID=?"), {idOf(row)});
    if (rs.eof())
        return;
    QString notes;
    const auto part = [&notes](const QString &heading, const QString &value) {
        if (value.isEmpty())
            return;
        if (!notes.isEmpty())
            notes += QStringLiteral("\r\n");
        notes += heading + QStringLiteral("\r\n") + value;
    };
    part(QStringLiteral("【项目特征】"), dao::text(rs.value(0)));
    part(QStringLiteral("【工作内容】"), dao::text(rs.value(1)));
    part(QStringLiteral("【计算规则】"), dao::text(rs.value(2)));
    txtSM->setText(notes);
}

// Serves both the quota view and linked quotas, so the caller must pass the library that the row's
// id belongs to; the same id in another library is another quota.
void QvViewPrivate::notesOfQuota(const dao::Database &library, int row)
{
    const dao::Recordset rs =
        library.openRecordset(QStringLiteral("SELECT WorkInfo, DESM FROM DM WHERE ID=?"), {idOf(row)});
    if (rs.eof())
        return;
    QString notes = dao::text(rs.value(0));
    const QString sm = dao::text(rs.value(1));
    if (!sm.isEmpty())
        notes += QLatin1Char('\r') + sm;
    txtSM->setText(notes);
}

void QvViewPrivate::notesOfLinkedQuota(int row)
{
    // A library that is not installed leaves the box as it is; LoadWithDE has said so.
    const QString file = quotaLibrary(text(row, QvView::DEKey));
    if (file.isEmpty())
        return;
    notesOfQuota(OpenDB(file), row);
}

// LoadHS() replaces the shared list that LoadedHSRules() returns, so callers read the list
// straight after this call. Files that were skipped are reported through noteOnce() with the path
// as its key.
void QvViewPrivate::loadRules(qint32 p_DMID)
{
    QString file = m_DBFullName;
    LoadHS(p_DMID, file);
    for (const QString &skipped : LoadedHSRules().skipped)
        noteOnce(skipped, QStringLiteral("换算库文件无法读取，已跳过：\n%1").arg(QDir::toNativeSeparators(skipped)));
}

// Puts the kind 0 rules directly below the quota in list order: for a quota in row 5 with three
// such rules, rows 6, 7 and 8. Rules of other kinds get no row.
void QvViewPrivate::insertConversionRows(int row)
{
    loadRules(idOf(row));
    const HSRuleList &list = LoadedHSRules();
    if (list.hasKind0) {
        int at = row;
        for (const HSRule &rule : list.rules) {
            if (rule.kind != 0)
                continue;
            F->addItem(QString(), ++at);
            F->setTextMatrix(at, QvView::Code, QStringLiteral(" -") + QString::number(rule.number));
            F->setTextMatrix(at, QvView::Name, rule.text);
            F->setTextMatrix(at, QvView::Other, kConversion);
            F->setIsSubtotal(at, true);
            F->setRowOutlineLevel(at, 1);
            F->setCell(grid::CellProperty::BackColor, at, 1, at, F->cols() - 1, int(rgb(245, 245, 245)));
            F->setCell(grid::CellProperty::ForeColor, at, QvView::Other, int(rgb(0, 0, 180)));
        }
        // Collapsed only after the children exist, since the outline has nothing to hide before
        // that; keyDown() opens it again on Enter.
        F->setIsCollapsed(row, int(grid::OutlineState::Collapsed));
    }
    // Set even when there was no rule to show, so that a quota without conversions is not looked
    // up again on every move.
    F->setRowData(row, 1);
}

// The rules are loaded anew because the shared list may by now belong to another quota visited in
// between. The match needs kind 0 as well as the number, as only those rules have rows; with no
// match the box keeps its text.
void QvViewPrivate::noteOfConversionRow(int row)
{
    const int quotaRow = quotaRowAbove(row);
    short r = short(row);
    const short hsCode = q->GetHSCode(r);
    loadRules(idOf(quotaRow));
    for (const HSRule &rule : LoadedHSRules().rules) {
        if (rule.kind == 0 && rule.number == hsCode) {
            txtSM->setText(rule.note);
            return;
        }
    }
}

} // namespace qv::view
