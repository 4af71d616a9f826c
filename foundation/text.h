#pragma once
// Readers of the one-character-separated lists kept in columns and properties, the key
// replacer of formulas, and the byte-size text of downloads. None of them fails.
//
// A list's fields are counted from 1; a text that does not end with the separator reads as if
// it did; a single quote opens a part, running to the next single quote, in which the separator
// does not count (the quotes stay in the field; a quote without a partner is an ordinary
// character, and a quote is never a separator, so a list separated by quotes holds no field);
// "" holds no field. Comparisons are exact.
#include <QString>

namespace qv {

// Field p_Index of the list; "" when the list has fewer fields or p_Index is below 1.
QString GetStrItem(const QString &p_Text, QChar p_Sep, int p_Index);
// Number of fields of the list, counted exactly whatever their number; 0 for "".
int GetStrItemCount(const QString &p_Text, QChar p_Sep);

// p_Text with every occurrence of p_Find replaced by p_Replace, including an occurrence that a
// replacement forms together with the text around it. When p_Replace contains p_Find only the
// leftmost occurrence is replaced. When p_Replace is not shorter than p_Find, an occurrence made
// of replacement text alone is left as it is, so the result is always finite. "" or equal
// texts leave p_Text unchanged.
QString ReplaceStr(const QString &p_Text, const QString &p_Find, const QString &p_Replace);

// "512b", "3k", "1.5M", "0.5G": bytes below 1024, whole kilobytes below 1 M, megabytes with one
// decimal below 512 M, gigabytes beyond; a ".0" is left out.
QString FormatFileSize(int p_Bytes);

} // namespace qv
