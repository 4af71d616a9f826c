/*
 * Builds a column of caption and text box pairs and lays them out in twips through the control's
 * model, which also holds the lines drawn around them. Changing the row count discards the row
 * widgets and creates new ones, while the lines are reused; the size, caption and bold setters
 * store a value and then call ReLoad, which places everything from the stored values. Rows count
 * from 1 and sit at list position row - 1. An event filter on the text boxes moves the marker and
 * the selection with the focus and turns Enter in the last row into EndRow.
 */
#include "usertable.h"

#include "com/comerror.h"
#include "com/dispatch.h"
#include "com/registry.h"
#include "foundation/text.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

using namespace qv::com;

namespace qv::table {

namespace {

const OleColor lineGrey = rgb(128, 128, 128);
// The first horizontal line has the name rowLine(0) would give, so row lines must start at row 1
// or they would take over the top line.
const QString topLine = QStringLiteral("lieX0");
const QString leftEdge = QStringLiteral("lieY0");
const QString separator = QStringLiteral("lieY1");
const QString rightEdge = QStringLiteral("lieY2");
const TwipsRect txtTemplateBox{1920, 720, 2655, 350};
const TwipsRect lblTemplateBox{360, 840, 1455, 255};
const TwipsRect markerBox{20, 20, 240, 240};

QString rowLine(int row) { return QStringLiteral("lieX%1").arg(row); }

// The focus marker: an orange arrow head pointing right.
QPixmap arrowHead()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 140, 0));
    painter.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(13, 8), QPointF(4, 14)}));
    return pixmap;
}

// Replaces only the Base role in a copy of the box's palette, so the box keeps its other colours.
// The palette is set last, so a colour that toQColor rejects leaves the box as it was.
void setBoxColor(QLineEdit *box, OleColor color)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, toQColor(color, p));
    box->setPalette(p);
}

} // namespace

struct UserTable::Private
{
    // Stays hidden for the control's whole life; new rows copy its font, and lblTemplate gives new
    // labels their first text.
    QLineEdit *txtTemplate = nullptr;
    QLabel *lblTemplate = nullptr;
    QLabel *imgSelect = nullptr;
    QList<QLineEdit *> txt; // element r - 1 is row r
    QList<QLabel *> lbl;
    // Highest row whose line has been added to the model. Lines are hidden, not removed, when rows
    // go: after 5 rows, going to 2 and then to 4 adds no line, while going to 6 adds only the
    // sixth.
    int declaredRowLines = 0;

    OleColor borderColor = lineGrey;
    OleColor backColor = SystemColor::Window;
    short rowCount = 0;
    short rowHeight = 360;
    short colWidth1 = 1600;
    short colWidth2 = 1600;
    QString title;
    bool titleBold = false;
    // The text last assigned or last read through ResultString; typing in a row does not change
    // it.
    QString valueText;
};

UserTable::UserTable(QWidget *parent) : Control(parent), d(std::make_unique<Private>())
{
    d->txtTemplate = new QLineEdit(this);
    d->txtTemplate->setObjectName(QStringLiteral("txt0"));
    d->txtTemplate->hide();
    setBoxColor(d->txtTemplate, d->backColor);
    model().place(d->txtTemplate, txtTemplateBox);
    d->lblTemplate = new QLabel(QStringLiteral("标题"), this);
    d->lblTemplate->setObjectName(QStringLiteral("lbl0"));
    d->lblTemplate->hide();
    model().place(d->lblTemplate, lblTemplateBox);
    d->imgSelect = new QLabel(this);
    d->imgSelect->setObjectName(QStringLiteral("imgSelect"));
    d->imgSelect->setPixmap(arrowHead());
    d->imgSelect->setAlignment(Qt::AlignCenter);
    model().place(d->imgSelect, markerBox);
    for (const QString &name : {topLine, leftEdge, separator, rightEdge})
        model().addLine(name, lineGrey);
    resize(pixelFromTwips(6630), pixelFromTwips(3855));
}

UserTable::~UserTable() = default;

OleColor UserTable::BackColor() const { return d->backColor; }

void UserTable::setBackColor(OleColor color)
{
    d->backColor = color;
    for (QLineEdit *box : std::as_const(d->txt))
        setBoxColor(box, color);
    // With no rows the loop above checks nothing, so this call makes a bad colour throw in that
    // case too.
    toQColor(color);
}

OleColor UserTable::BorderColor() const { return d->borderColor; }

void UserTable::setBorderColor(OleColor color)
{
    d->borderColor = color;
    // Called only for its exception: a bad colour stops here, already stored but before a line is
    // recoloured.
    toQColor(color);
    for (int row = 1; row <= d->txt.size(); ++row)
        model().setLineColor(rowLine(row), color);
    updateLines();
}

short UserTable::RowCount() const { return d->rowCount; }

void UserTable::setRowCount(short count)
{
    // The check comes first, so a refused count leaves the present rows and their texts untouched.
    if (count < 0)
        throw ComError(ComError::Code::InvalidPropertyValue,
                       QStringLiteral("UserTable: row count %1 below 0").arg(count));
    // Rows may be rebuilt from inside a key handler of one of them: delete their widgets later.
    for (int row = 1; row <= d->txt.size(); ++row) {
        step("remove row", [&] {
            for (QWidget *w : {static_cast<QWidget *>(d->txt[row - 1]), static_cast<QWidget *>(d->lbl[row - 1])}) {
                w->hide();
                // Frees the name at once, because the old widget lives on until the event loop
                // deletes it and a new row is about to use the same name. Boxes are looked up in
                // the model by that name.
                w->setObjectName(QString());
                w->deleteLater();
            }
            model().setLineVisible(rowLine(row), false);
        });
    }
    // Both lists are emptied and refilled together, since ReLoad takes its row count from txt and
    // indexes lbl with it. A removed box that still gets an event is no longer found here, so
    // eventFilter passes it to the base class.
    d->txt.clear();
    d->lbl.clear();
    d->rowCount = count;
    // New rows take the colours the control holds now, not the templates' design colours.
    for (int row = 1; row <= count; ++row) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txt%1").arg(row));
        box->setFont(d->txtTemplate->font());
        box->hide();
        // Inside a step so that a stored value that is no colour costs the row its colour, not its
        // creation.
        step("row colour", [&] { setBoxColor(box, d->backColor); });
        box->installEventFilter(this);
        // A provisional place; ReLoad at the end gives the box its real position and size and
        // shows it.
        model().place(box, txtTemplateBox);
        d->txt << box;
    }
    for (int row = 1; row <= count; ++row) {
        auto *label = new QLabel(d->lblTemplate->text(), this);
        label->setObjectName(QStringLiteral("lbl%1").arg(row));
        label->hide();
        model().place(label, lblTemplateBox);
        d->lbl << label;
    }
    for (int row = 1; row <= count; ++row) {
        if (row > d->declaredRowLines) {
            model().addLine(rowLine(row), d->borderColor);
            d->declaredRowLines = row;
        }
        model().setLineColor(rowLine(row), d->borderColor);
        model().setLineVisible(rowLine(row), false);
    }
    ReLoad();
}

short UserTable::RowHeight() const { return d->rowHeight; }

void UserTable::setRowHeight(short twips)
{
    d->rowHeight = twips;
    for (QLineEdit *box : std::as_const(d->txt)) {
        step("row height", [&] {
            TwipsRect b = twipsModel().box(box->objectName());
            b.height = twips;
            model().place(box, b);
        });
    }
    ReLoad();
}

short UserTable::ColWidth1() const { return d->colWidth1; }

void UserTable::setColWidth1(short twips)
{
    d->colWidth1 = twips;
    ReLoad();
}

short UserTable::ColWidth2() const { return d->colWidth2; }

void UserTable::setColWidth2(short twips)
{
    d->colWidth2 = twips;
    ReLoad();
}

QString UserTable::Title() const { return d->title; }

void UserTable::setTitle(const QString &captions)
{
    d->title = captions;
    ReLoad();
}

bool UserTable::TitleFontBold() const { return d->titleBold; }

void UserTable::setTitleFontBold(bool bold)
{
    d->titleBold = bold;
    ReLoad();
}

// Reads the boxes afresh on each call and keeps the result. An empty row still counts: "a", empty
// and "c" give "a||c", so positions match the rows when the string is assigned again.
QString UserTable::ResultString()
{
    QStringList texts;
    for (const QLineEdit *box : std::as_const(d->txt))
        texts << box->text();
    d->valueText = texts.join(QLatin1Char('|'));
    return d->valueText;
}

void UserTable::setResultString(const QString &values)
{
    d->valueText = values;
    // The part number is the row number, both from 1. The loop runs over the rows, so parts beyond
    // the last row reach no box.
    for (int row = 1; row <= d->txt.size(); ++row)
        d->txt[row - 1]->setText(qv::GetStrItem(d->valueText, QLatin1Char('|'), row));
}

// Works downwards, since each row's top comes from the box above it. With the default height of
// 360, row 1 runs from 10 to 370, row 2 from 390 to 750 and row 3 from 770 to 1130. Every part is
// a step of its own, so one failure does not stop the rest of the layout.
void UserTable::ReLoad()
{
    const int n = int(d->txt.size());
    const double c1 = d->colWidth1;
    for (int row = 1; row <= n; ++row) {
        QLineEdit *box = d->txt[row - 1];
        QLabel *label = d->lbl[row - 1];
        step("move text box", [&] {
            double top = 10;
            if (row > 1) {
                const TwipsRect above = twipsModel().box(d->txt[row - 2]->objectName());
                top = above.bottom() + 20;
            }
            // With both columns at 1600 the box starts at 1620 and ends at 3220; the label beside
            // it runs from 10 to 1560.
            model().place(box, TwipsRect{c1 + 20, top, double(d->colWidth2), double(d->rowHeight)});
        });
        step("move label", [&] {
            const TwipsRect b = twipsModel().box(box->objectName());
            model().place(label, TwipsRect{10, b.top + 80, c1 - 50, lblTemplateBox.height});
        });
        step("caption", [&] {
            label->setText(qv::GetStrItem(d->title, QLatin1Char('|'), row));
            QFont font = label->font();
            font.setBold(d->titleBold);
            label->setFont(font);
        });
        step("row line", [&] {
            const TwipsRect b = twipsModel().box(box->objectName());
            model().moveLine(rowLine(row), TwipsLine{10, b.bottom(), b.right(), b.bottom()});
        });
        step("show row", [&] {
            box->show();
            label->show();
            model().setLineVisible(rowLine(row), true);
        });
    }
    step("outer lines", [&] {
        // Without this return the index n - 1 below would be -1. The outer lines then stay where
        // they last were.
        if (n == 0)
            return; // no row to frame
        const TwipsRect last = twipsModel().box(d->txt[n - 1]->objectName());
        model().moveLine(topLine, TwipsLine{10, 0, last.right(), 0});
        // The vertical lines end 10 twips below the last row line: with three rows of 360 that
        // line is at 1130 and they reach 1140. This needs the row lines moved first, as the loop
        // above does.
        const double b = twipsModel().line(rowLine(n)).geometry.y1 + 10;
        model().moveLine(leftEdge, TwipsLine{0, 0, 0, b});
        model().moveLine(separator, TwipsLine{last.left - 10, 0, last.left - 10, b});
        model().moveLine(rightEdge, TwipsLine{last.right(), 0, last.right(), b});
    });
    updateLines();
}

// The rows are created first so that the setters after it have boxes to work on. These values
// repeat the persist defaults in dispatchTable, so change both together.
void UserTable::initProperties()
{
    setRowCount(3);
    setRowHeight(360);
    setBackColor(SystemColor::Window);
    setBorderColor(lineGrey);
    setColWidth1(1600);
    setColWidth2(1600);
    setTitleFontBold(false);
}

// The layout depends on the column widths and row height alone, so a resize puts the rows back at
// the same twips and does not stretch them.
void UserTable::resizeControl() { ReLoad(); }

bool UserTable::eventFilter(QObject *watched, QEvent *event)
{
    // A watched object that is no line edit casts to null, which is not in the list; indexOf then
    // gives -1 and row becomes 0, meaning not one of the rows.
    const int row = int(d->txt.indexOf(qobject_cast<QLineEdit *>(watched))) + 1;
    if (row == 0)
        return Control::eventFilter(watched, event);
    // The marker and the selection follow the row that gets the focus, whether the user or a
    // key below moved it (a window that is not active receives no focus event).
    auto focusRow = [this](int r) {
        QLineEdit *box = d->txt[r - 1];
        step("marker", [&] {
            const TwipsRect b = twipsModel().box(box->objectName());
            // Centres the marker on the row: at height 360 it sits (360 - 240) / 2 = 60 below the
            // row's top, so at 70 for row 1. The raise is needed because row labels are created
            // after the marker and would otherwise cover it.
            model().place(d->imgSelect, TwipsRect{20, b.top + (b.height - markerBox.height) / 2, markerBox.width,
                                                  markerBox.height});
            d->imgSelect->raise();
        });
        step("select", [&] { box->setSelection(0, int(box->text().size())); });
    };
    if (event->type() == QEvent::FocusIn) {
        focusRow(row);
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int n = int(d->txt.size());
        int next = 0;
        // Up in the first row and Down in the last leave next at 0, so the focus stays. Of three
        // rows, Enter in row 2 goes to row 3, and Enter in row 3 raises EndRow.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) && row < n)
            next = row + 1;
        else if (key == Qt::Key_Up && row > 1)
            next = row - 1;
        if (next) {
            // In an active window setFocus already brings a FocusIn through this filter; the
            // second focusRow call merely repeats the same placing and selection.
            d->txt[next - 1]->setFocus();
            focusRow(next);
        } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && row == n) {
            // A handler may set RowCount here, which replaces the rows, so nothing after this
            // point may use row, n or the list.
            emit EndRow();
        }
    }
    return false; // the text box handles the key as well
}

DispatchTable UserTable::dispatchTable()
{
    // ResultString is the one property with no persist entry, so the texts of the rows are not
    // declared as part of the saved state.
    return DispatchBuilder<UserTable>()
        .property(0x68030008, QStringLiteral("BackColor"), &UserTable::BackColor, &UserTable::setBackColor)
        .persist(SystemColor::Window, Write::Always)
        .property(0x68030007, QStringLiteral("BorderColor"), &UserTable::BorderColor, &UserTable::setBorderColor)
        .persist(lineGrey, Write::Always)
        .property(0x68030006, QStringLiteral("RowCount"), &UserTable::RowCount, &UserTable::setRowCount)
        .persist(3, Write::Always)
        .property(0x68030005, QStringLiteral("RowHeight"), &UserTable::RowHeight, &UserTable::setRowHeight)
        .persist(360, Write::Always)
        .property(0x68030004, QStringLiteral("ColWidth1"), &UserTable::ColWidth1, &UserTable::setColWidth1)
        .persist(1600, Write::Always)
        .silent()
        .property(0x68030003, QStringLiteral("ColWidth2"), &UserTable::ColWidth2, &UserTable::setColWidth2)
        .persist(1600, Write::Always)
        .silent()
        .property(0x68030002, QStringLiteral("Title"), &UserTable::Title, &UserTable::setTitle)
        .persist(QString(), Write::Always)
        .property(0x68030001, QStringLiteral("TitleFontBold"), &UserTable::TitleFontBold, &UserTable::setTitleFontBold)
        .persist(false, Write::Always)
        .property(0x68030000, QStringLiteral("ResultString"), &UserTable::ResultString, &UserTable::setResultString)
        .method(0x6003000F, QStringLiteral("ReLoad"), &UserTable::ReLoad)
        .event(1, QStringLiteral("EndRow"), &UserTable::EndRow)
        .table();
}

namespace {
// Constructed during static initialisation; it hands over the function that builds the table, not
// a finished table.
const DispatchRegistration registration(&UserTable::staticMetaObject, &UserTable::dispatchTable);
} // namespace

} // namespace qv::table

QV_COM_CONTROL_LIBRARY(registry)
{
    registry.registerClass<qv::table::UserTable>(QStringLiteral("Qv_Table.UserTable"));
}
