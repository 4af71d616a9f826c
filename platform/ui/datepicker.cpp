/*
 * A QDateEdit set up with Chinese names and format, plus a parser for typed dates. It opens its
 * calendar by sending itself a mouse press on the drop-down arrow, and the key handler uses the
 * same path.
 */
#include "ui/datepicker.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace qv::ui {

DatePicker::DatePicker(QWidget *parent) : QDateEdit(parent)
{
    // Month and day names in the users' language, whatever the process locale says.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    setLocale(chinese);
    setCalendarPopup(true);
    // Needs the popup switched on first: without it there is no calendar widget to return.
    calendarWidget()->setLocale(chinese);
    setDisplayFormat(longDateFormat());
    setDate(QDate::currentDate());
}

QString DatePicker::longDateFormat() { return QStringLiteral("yyyy年M月d日"); }

QDate DatePicker::parseDate(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{4})\\s*(?:年|-|/|\\.)\\s*(\\d{1,2})\\s*(?:月|-|/|\\.)\\s*(\\d{1,2})\\s*日?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return {};
    // The pattern checks only the shape, and separators may be mixed; QDate rejects impossible
    // days, so "2024/2-30" matches but gives an invalid date.
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

void DatePicker::showCalendar()
{
    if (isCalendarShown())
        return;
    // The popup opens on a press of the arrow; the widget offers no other way in.
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.frame = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    // If the style reports no arrow, press 4 pixels from the right edge at half height.
    const QPointF at = arrow.isValid() ? QPointF(arrow.center()) : QPointF(width() - 4, height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QDateEdit::mousePressEvent(&press);
}

bool DatePicker::isCalendarShown() const
{
    const QCalendarWidget *calendar = calendarWidget();
    // The popup calendar lives in a window of its own, so its visibility there tells whether it is
    // open.
    return calendar && calendar->window() != window() && calendar->window()->isVisible();
}

void DatePicker::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        showCalendar();
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

} // namespace qv::ui
