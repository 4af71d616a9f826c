#pragma once
// How a cell's number reads as text: the general form of a number, and dates and times through
// the number format of the cell, as a workbook shows them on a Simplified Chinese system.
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace qv::sheet::detail {

// value with at most 15 significant digits, trailing zeros dropped, "-" for negatives, "." as
// decimal point; fixed notation from 1E-7 up to below 1E+15 (so a 12-digit code stays whole),
// else the exponent form "1.5E+15", "2E-08". Non-finite values give "".
QString generalNumber(double value);

// A date or time format: the first section of a number format code holding a date or time part.
class DateFormat
{
public:
    // None when code shows numbers, not dates or times ("General", "0.00", "#,##0", ...).
    static std::optional<DateFormat> parse(QStringView code);
    // The format code of built-in format id when that is a date or time format; "" otherwise.
    static QString builtinCode(int id);

    // serial is the workbook's day number (days since its epoch, the time as the fraction); a
    // serial outside the days a workbook can show (before 0, after 9999-12-31) gives the
    // general form of the number instead.
    QString format(double serial, bool date1904) const;

private:
    enum class Kind {
        Literal, Year2, Year4, Month, Month2, MonthName, MonthFull, Day, Day2, WeekdayShort,
        WeekdayLong, WeekdayChinese, WeekdayChineseLong, Hour, Hour2, Minute, Minute2, Second,
        Second2, Fraction, ElapsedHours, ElapsedMinutes, ElapsedSeconds, AmPm, AmPmShort,
        AmPmChinese
    };
    struct Token
    {
        Kind kind;
        QString text; // Literal: the text; AmPm: the letters as written; Fraction: digits count
        int width = 0;
    };
    std::vector<Token> m_tokens;
    bool m_twelveHour = false;
    int m_fractionDigits = 0;
};

} // namespace qv::sheet::detail
