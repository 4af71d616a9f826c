// Editing and storing information rows: the row change with its value lists, the date entry, the
// after-edit store, and the members that set, get and type rows.
#include "qvworkinfo.h"

#include "infotable.h"
#include "qvworkinfo_p.h"

#include "foundation/gridsetup.h"
#include "foundation/keyinfo.h"
#include "foundation/text.h"
#include "grid/grid.h"
#include "ui/datepicker.h"

#include <QToolButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QInputMethod>

#include <limits>

using qv::grid::EditMode;

namespace qv::workinfo {

namespace {

// Cell rectangles come from the grid in twips while widgets are placed in pixels; 15 twips to the
// pixel means 1440 / 15 = 96 pixels to the inch.
constexpr int kTwipsPerPixel = 15;
// Doubles as a marker: it is set as a row's value list to ask for a cell button, and pressF4
// compares the column's list with it to tell a button from a real list.
const QString kCellButton = QStringLiteral("...");

} // namespace

bool QvWorkInfoPrivate::isTitleRow(int r) const
{
    const QString code = F->textMatrix(r, ColCode);
    return code == kTitleCode || code == kCollapsedTitleCode;
}

bool QvWorkInfoPrivate::isPriceRow(int r) const { return F->textMatrix(r, ColCode).startsWith(kPricePrefix); }

// A linear search in which the first match wins, so a code held by two rows always reads and
// writes the upper one; -1 when no row has it.
int QvWorkInfoPrivate::rowOfCode(const QString &code) const
{
    for (int r = 0; r < F->rows(); ++r)
        if (F->textMatrix(r, ColCode) == code)
            return r;
    return -1;
}

// Zero stands for "no table row" and keeps saveRow from storing. Empty text, text that is no
// number, zero, negatives and values past 32 bits all end there: "17" gives 17, "2147483648" gives
// 0.
qint32 QvWorkInfoPrivate::tableID(int r) const
{
    bool ok = false;
    const qint64 id = F->textMatrix(r, ColID).trimmed().toLongLong(&ok);
    return ok && id > 0 && id <= std::numeric_limits<qint32>::max() ? qint32(id) : 0;
}

void QvWorkInfoPrivate::setValueList(const QString &list) { F->setColComboList(ColText, list); }

// The kind is read from the work database at each call and not kept in the grid. The type is the
// second dot-separated part of the stored kind.
QVariant QvWorkInfoPrivate::dataKind(int r) const
{
    if (workDBName.isEmpty())
        return {};
    const dao::Database work = OpenDB(workDBName);
    const std::optional<QString> kind = RowKind(work, tableName, workID, F->textMatrix(r, ColCode));
    if (!kind)
        return {};
    return GetStrItem(*kind, QLatin1Char('.'), 2);
}

void QvWorkInfoPrivate::hideDateEntry()
{
    // Focus has to be asked for before hiding, because a hidden widget no longer holds it; without
    // this the keyboard would not return to the grid.
    const bool hadFocus = DT->hasFocus();
    DT->hide();
    imgMore->hide();
    if (hadFocus)
        F->setFocus();
}

void QvWorkInfoPrivate::applyRowState()
{
    // Comes before every early return, so the picker and button of the row just left never stay
    // over another cell.
    hideDateEntry();
    const int r = F->row();
    const int c = F->col();
    if (r < 0 || c < 0) {
        SetGridEditable(false, *F);
        return;
    }
    if (isTitleRow(r)) {
        SetGridEditable(false, *F);
        return;
    }
    // Editing is decided before the list is built, so a list that cannot be read leaves a plain
    // text cell of the right state behind.
    SetGridEditable(allowEdit && c != ColTitle, *F);
    if (isPriceRow(r)) {
        setValueList(kCellButton);
        return;
    }
    const QString type = dataKind(r).toString();
    if (type == QStringLiteral("日期")) {
        // Typed text or the picker; no list of another row stays in force here.
        setValueList(QString());
        if (c == ColText && allowEdit) {
            const QRect cell = F->cellRectTwips(r, c);
            // With a button 20 pixels wide (300 twips) in a cell at left 1200 and width 3000, the
            // button's left edge is (1200 + 3000 - 300 - 40) / 15 = 257 pixels, just inside the
            // right border.
            const int width = imgMore->width() * kTwipsPerPixel;
            imgMore->move((cell.left() + cell.width() - width - 40) / kTwipsPerPixel, (cell.top() + 10) / kTwipsPerPixel);
            imgMore->resize(imgMore->width(), std::max(1, cell.height() / kTwipsPerPixel - 2));
            imgMore->show();
            imgMore->raise();
        }
    } else if (type == QStringLiteral("备注")) {
        setValueList(kCellButton);
    } else if (type == QStringLiteral("价格")) {
        setValueList(QString());
    } else {
        // Cleared first because ChangeCellCombolist can return early or throw, and the previous
        // row's list would otherwise stay on the column, which has one list for all rows.
        setValueList(QString());
        q->ChangeCellCombolist();
    }
}

void QvWorkInfoPrivate::rowChanged()
{
    // The failure is held back until the signal has gone out, then rethrown for the caller to
    // report.
    std::exception_ptr failure;
    try {
        applyRowState();
    } catch (...) {
        failure = std::current_exception();
    }
    // The host hears of every row change, whether or not the row's list could be built.
    const int r = F->row();
    QString key = r >= 0 ? F->textMatrix(r, ColCode) : QString();
    emit q->WorkInfoRowChange(key);
    if (failure)
        std::rethrow_exception(failure);
}

// Merges three sources in a fixed order: the template's names for the code, texts stored earlier
// in the work, then the reference values of the configuration file. It works on the current row,
// and an exception from any source leaves the list as it was.
void QvWorkInfo::ChangeCellCombolist()
{
    if (d->systemDBName.isEmpty())
        return;
    const int r = d->F->row();
    if (r < 0)
        return;
    const dao::Database tmpl = OpenDB(d->systemDBName);
    const dao::Database work = OpenDB(d->workDBName);
    const QString code = d->F->textMatrix(r, ColCode);
    if (code.startsWith(kPricePrefix)) {
        d->setValueList(kCellButton);
        return;
    }
    QStringList values;
    // A leading star marks a name that is no literal value, such as "*Date", so it is not offered
    // as a choice.
    for (const QString &name : WithItemNames(tmpl, code))
        if (!name.startsWith(QLatin1Char('*')))
            values << name;
    const auto addNew = [&values](const QStringList &more) {
        for (const QString &v : more)
            if (!v.isEmpty() && !values.contains(v))
                values << v;
    };
    addNew(EarlierTexts(work, d->tableName, code));
    addNew(ReferenceValues(OpenDB(d->appPath + QStringLiteral("系统配置文件")), code));
    // Values A and B become "|A|B"; with no values the list is empty, not a lone bar.
    d->setValueList(values.isEmpty() ? QString() : QLatin1Char('|') + values.join(QLatin1Char('|')));
}

void QvWorkInfoPrivate::afterEdit(int row)
{
    // The input method starts afresh after each edit, as the keyboard layout did.
    if (QInputMethod *im = QGuiApplication::inputMethod())
        im->reset();
    saveRow(row);
}

bool QvWorkInfoPrivate::saveRow(const dao::Database &work, int r)
{
    const qint32 id = tableID(r);
    if (id == 0)
        return false;
    return StoreRowText(work, tableName, workID, id, F->textMatrix(r, ColText));
}

void QvWorkInfoPrivate::saveRow(int r)
{
    // The ID is tested before opening, so a row without a table row costs no database access.
    if (workDBName.isEmpty() || tableID(r) == 0)
        return;
    saveRow(OpenDB(workDBName), r);
}

void QvWorkInfo::UpdateRow(short &p_Row) { d->saveRow(p_Row); }

void QvWorkInfo::SetOneInfo(QString &p_Code, QString &p_Text)
{
    // An edit still open is ended first, so it cannot land on top of the text set here.
    d->F->finishEdit();
    const int r = d->rowOfCode(p_Code);
    if (r < 0)
        return;
    d->F->setTextMatrix(r, ColText, p_Text);
    d->saveRow(r);
}

// An unknown code and a row with an empty value both give an empty string; the caller cannot tell
// them apart.
QString QvWorkInfo::GetOneInfo(QString &p_Code) const
{
    const int r = d->rowOfCode(p_Code);
    return r < 0 ? QString() : d->F->textMatrix(r, ColText);
}

QVariant QvWorkInfo::GetDataKind(short &p_Row) const { return d->dataKind(p_Row); }

void QvWorkInfoPrivate::dateButtonClicked()
{
    const int r = F->row();
    if (r < 0 || F->col() != ColText)
        return;
    const QRect cell = F->cellRectTwips(r, ColText);
    DT->setGeometry(cell.left() / kTwipsPerPixel, cell.top() / kTwipsPerPixel, cell.width() / kTwipsPerPixel,
                    cell.height() / kTwipsPerPixel);
    const QString text = F->textMatrix(r, ColText);
    // A text that is no date leaves the picker where it was.
    if (const QDate date = ui::DatePicker::parseDate(text); !text.isEmpty() && date.isValid()) {
        // setDate can report a change, and dateChanged would then rewrite and store the cell
        // merely because the picker was opened. The flag holds that back.
        settingDate = true;
        DT->setDate(date);
        settingDate = false;
    }
    DT->show();
    DT->raise();
    DT->setFocus();
    DT->showCalendar();
}

void QvWorkInfoPrivate::dateChanged()
{
    // Only a date chosen in the visible picker counts; dates set from code while loading it must
    // not reach the table.
    if (settingDate || !DT->isVisible())
        return;
    const int r = F->row();
    if (r < 0)
        return;
    F->setTextMatrix(r, ColText, DT->date().toString(ui::DatePicker::longDateFormat()));
    saveRow(r);
}

// Only rows coded "Title" toggle; "Title*" rows are titles for isTitleRow but do not react here.
void QvWorkInfoPrivate::doubleClicked()
{
    const int r = F->row();
    if (r < 0 || F->textMatrix(r, ColCode) != kTitleCode)
        return;
    const int collapsed = int(grid::OutlineState::Collapsed);
    F->setIsCollapsed(r, F->isCollapsed(r) == collapsed ? int(grid::OutlineState::Expanded) : collapsed);
}

void QvWorkInfoPrivate::pressF4()
{
    const int r = F->row();
    const int c = F->col();
    if (r < 0 || c != ColText || isTitleRow(r) || F->editable() != EditMode::KeyboardMouse)
        return;
    // A visible button means applyRowState found an editable date row, so it is tried before the
    // list, which is empty on such a row.
    if (imgMore->isVisible()) {
        dateButtonClicked();
        return;
    }
    if (F->colComboList(ColText) == kCellButton) {
        cellButton(r, c);
        return;
    }
    // The editor exists only once editing has begun, and it is a combo box only if the cell has a
    // list; a plain text cell simply opens for typing.
    F->editCell();
    if (auto *combo = qobject_cast<QComboBox *>(F->editWindow()))
        combo->showPopup();
}

} // namespace qv::workinfo
