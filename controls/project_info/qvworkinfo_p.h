#pragma once
// Inner state of QvWorkInfo: the child controls, the context of the last load, the copy buffers
// and the dialogs it opens; the steps the members and handlers share.
#include "com/olecolor.h"
#include "dao/database.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QToolButton;

namespace qv::grid {
class Grid;
}
namespace qv::ui {
class DatePicker;
}

namespace qv::workinfo {

class QvWorkInfo;
class frmSelectPrice;
struct InfoRow;

// Columns of the sheet: the label, the value, the row code and the ID of the table row.
enum Column : int { ColTitle = 0, ColText = 1, ColCode = 2, ColID = 3, ColCount = 4 };

// Codes column 2 holds for title rows, and the prefix of price-file rows.
inline const QString kTitleCode = QStringLiteral("Title");
inline const QString kCollapsedTitleCode = QStringLiteral("Title*");
inline const QString kPricePrefix = QStringLiteral("Price_");

class QvWorkInfoPrivate
{
public:
    explicit QvWorkInfoPrivate(QvWorkInfo *q);

    // --- load (qvworkinfo.cpp)
    void appendRow(const InfoRow &row);
    void appendTitle(const QString &code, const QString &title, int height);
    void appendPriceGroups(const dao::Database &work);
    // The default of row r: the first WithItem name of its code, "*Date" as today's long date.
    QString defaultText(const dao::Database &tmpl, int r) const;
    void applyLook();

    // --- editing (qvworkinfo_edit.cpp)
    // The grid's current cell moved: applyRowState, then WorkInfoRowChange.
    void rowChanged();
    // What is editable for the current cell, its value list, the date button.
    void applyRowState();
    void afterEdit(int row);
    // Stores row r through an open work database; false when the row has no table row.
    bool saveRow(const dao::Database &work, int r);
    void saveRow(int r);
    void dateButtonClicked();
    void dateChanged();
    void hideDateEntry();
    void doubleClicked();
    // F4 on a value cell: the date picker, the cell button or the value list.
    void pressF4();
    // The row type of row r as GetDataKind gives it; Empty when it has none.
    QVariant dataKind(int r) const;
    void setValueList(const QString &list);
    bool isTitleRow(int r) const;
    bool isPriceRow(int r) const;
    int rowOfCode(const QString &code) const;
    qint32 tableID(int r) const;

    // --- cell button (qvworkinfo_price.cpp)
    void cellButton(int row, int col);
    void choosePriceFile(int r);
    void editRemark(int r, int c);
    frmSelectPrice &picker();

    // --- handlers: a failure ends the handler with a message box
    void handle(const QString &what, const std::function<void()> &step);

    QvWorkInfo *q;
    qv::grid::Grid *F;
    qv::ui::DatePicker *DT;
    QToolButton *imgMore;

    QString appPath;
    QString dataPath;
    QString tableName = QStringLiteral("WorkInfo");
    short rowHeight = 300;
    short colWidth0 = 1200;
    com::OleColor borderColor = 0;
    bool allowEdit = false;

    QString workDBName;
    short workID = 0;
    QString systemDBName;
    QString templateClass;

    // Copy buffers: code and value of every grid row at the last CopyInfo.
    int copyCount = 0;
    QStringList copyCodes;
    QStringList copyTexts;

    // Dialogs, each made on first use and kept with the sheet.
    QPointer<frmSelectPrice> pickerDialog;
    // Set while a value is written back from the date picker, so the write is not repeated.
    bool settingDate = false;
};

} // namespace qv::workinfo
