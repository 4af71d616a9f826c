#pragma once
// The system's number rules in one place: text to number, rounding, display formats and
// numbers written back into formula text. Locale-independent: "." is always the decimal point.
//
// Rounding and display decide on the number's decimal form of 15 significant digits (as the
// figures are read and shown), so 2.675 rounds and shows as 2.68 although its binary value lies
// just below. Non-finite values do not arise from Val or EvalExpression; formatting treats them as 0.
#include <QString>
#include <QStringView>

namespace qv {

// The leading number of the text: blanks (space, tab, line feed) are skipped anywhere in it, an
// optional sign, digits with "." as decimal point, an optional exponent ("E" or "D", optional
// sign, digits). Text that does not begin with a number gives 0, and so does a number beyond the
// double range. Never fails.
double Val(QStringView p_Text);

// value rounded to decimals places (a negative count rounds to tens, hundreds, ...), an exact
// half going to the even digit: RoundHalfEven(0.125, 2) is 0.12, RoundHalfEven(2.5, 0) is 2.
// Digits past the 15th significant one are left as they are. Never fails.
double RoundHalfEven(double value, int decimals);

// value shown in a display format, halves rounded away from zero. Formats: optional grouping
// ("#,##0"), integer digits ("0" or "#"), optional "." with required ("0") then optional ("#")
// decimals, optional "%" (the value times 100). "0.00", "0.00##", "0.0000", "0.0", "0%",
// "#,##0.0" are the system's. A figure that rounds to zero is shown without "-".
// Errors: std::invalid_argument for any other format text.
QString FormatNumber(double value, QStringView format);

// value as formula text: fixed notation (never "1E-05"), at most 15 significant digits, no
// trailing zeros, "-" for negatives, "0" for zero. Val(NumberText(x)) gives x to 15 digits.
QString NumberText(double value);

} // namespace qv
