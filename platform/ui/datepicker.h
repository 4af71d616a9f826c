#pragma once
// A date entry with a popup calendar in Chinese, shown in the long date form "yyyy年M月d日". F4
// and Alt+Down open the calendar as its arrow does. It holds only a date; it reads and writes no text
// of its owner's, and it knows nothing of where its owner stores the date.
#include <QDate>
#include <QDateEdit>
#include <QString>

namespace qv::ui {

class DatePicker : public QDateEdit
{
    Q_OBJECT
public:
    explicit DatePicker(QWidget *parent = nullptr);

    // The long date form the system shows and stores dates in: "yyyy年M月d日".
    static QString longDateFormat();
    // A date given as text: the long date form, or year, month and day separated by "-", "/" or
    // "."; an invalid date for any other text. Never fails.
    static QDate parseDate(const QString &text);

    // Opens the calendar below the field (the field must be shown); closing it is the user's.
    void showCalendar();
    bool isCalendarShown() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace qv::ui
