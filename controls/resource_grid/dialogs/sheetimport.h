#pragma once
// The questions of a spreadsheet price import before anything is written: the workbook (".xlsx",
// ".xls" or ".csv") from the file dialog, its sheet and columns from the mapping dialog, the pairs
// of spreadsheet items and resource rows of the grid by code, and the pairs the user keeps in the
// selection dialog. Every way it ends early says why in a message box, except the user's cancels;
// a workbook the reader refuses (damaged, protected, empty, too large) ends it before any price
// is taken. The caller applies the prices and reports them (ReportSheetPrices).
#include "sheetprices.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QWidget;

namespace qv::mate {

class MateSheet;

struct SheetPriceChoice
{
    QString fileName;
    std::vector<RowPrice> rows; // grid rows to price, in grid order
    QStringList notes;          // what of the sheet was not taken: repeated codes, rows without a
                                // price, rows left unread
};

// Runs the questions over the grid as loaded. None when the user cancelled or nothing can be
// imported (said in a box); the grid and the work database are untouched either way.
// Errors: none of its own (what the dialogs or the reader raise is said in a box); whatever the
// dialog service throws.
std::optional<SheetPriceChoice> ChooseSheetPrices(const MateSheet &p_Grid, QWidget *p_Parent);

// A row whose price could not be stored, and why.
struct SheetPriceFailure
{
    int row = 0;
    QString reason;
};

// The result box of an import: how many prices were stored, which rows failed and why (code and
// name from the grid), and the notes of the choice. Never fails but for the dialog service.
void ReportSheetPrices(const MateSheet &p_Grid, const SheetPriceChoice &p_Choice, int p_Applied,
                       const std::vector<SheetPriceFailure> &p_Failures, QWidget *p_Parent);

} // namespace qv::mate
