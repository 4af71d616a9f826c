#pragma once
// The state of one fee table and its private procedures, grouped by what they do in one source
// file each: the grid layout (feelayout.cpp), the index grid (feeindex.cpp), loading
// (feeload.cpp), the mark boxes and rates by marks (marktools.cpp), calculation (feecalc.cpp),
// saving (feesave.cpp), the rate-file binding and node class (ratebinding.cpp) and the tool bar
// (feetoolbar.cpp). Internal header; exported only for the library's tests.
#include "feecolumns.h"
#include "qv_fytable.h"

#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace qv::dao {
class Database;
}
namespace qv::bar {
class Band;
class Tool;
}

namespace qv::fytable {

class MarkRates;
class ProjectRates;

// The button of band "Main" that opens the particular-rate form of the current row.
inline const QString kPatFLButton = QStringLiteral("tPatFLVar");
// The floating band that hosts the particular-rate form, and its tool.
inline const QString kFloatBand = QStringLiteral("FloatForm");
inline const QString kFloatTool = QStringLiteral("frmFloat");

// A rate cell of a fee row as the rate commands fill and store it: its column and the project
// class its value belongs to.
struct RateCell
{
    int col = 0;
    QString cls;
};

class QVFYTABLE_EXPORT FYTablePrivate
{
public:
    explicit FYTablePrivate(Qv_FYTable *p_Owner);
    ~FYTablePrivate();

    // --- instance state
    bool m_ShowBorder = false;
    short m_WorkID = 0;
    QString m_WorkDBFullName;
    QString m_QFClass;
    qint32 m_NodeID = 0;
    qint32 m_FYNodeID = 0;
    QString m_AppPath;
    QString m_DataPath;
    short m_QFKind = 0;
    bool m_ShowBar = true;
    QStringList m_MarkKeys; // element i - 1 belongs to the mark box "A" i
    bool m_Filling = false;
    int m_ClassColFirst = 0;
    int m_ClassColLast = 0;
    QString m_FLFullName;
    bool m_AddingCols = false;
    QString m_CurQFClass;
    QString m_TableClass;
    QString m_FLFileName;
    double m_Coe = 1;
    short m_ClassMode = 0;
    bool m_HideCoeComboBox = false;
    FeeColumns m_Col;
    short m_WffsLocked = 0;
    // True while a list is loaded: the grid's row changes are the load's own.
    bool m_Loading = false;
    int markCount() const { return int(m_MarkKeys.size()); }

    // --- grid layout
    void SetColNumbers();
    void InitFYGrid();
    void AddClassCols(const qv::dao::Database &p_Work);
    // A class column titled p_Name at column p_At, the columns from there on one place right.
    void placeClassColumn(int p_At, const QString &p_Name);
    // The column numbers from the description on placed behind the class columns (the layout
    // without classes when there are none), the rate column and the hidden ones given width 0.
    void shiftClassColumns();
    // Hides the columns the host asked to hide (HideCol_Wffs, HideCol_End) where they now stand.
    void applyHiddenColumns();
    bool m_HideWffs = false;
    bool m_HideEnd = false;
    void ShowRefMarks(int p_Row);
    // The grid's text of a cell; "" for a row or column outside the grid.
    QString text(int p_Row, int p_Col) const;
    int lastRow() const;
    // The project-class rate columns, or {0} when the grid has none (the corner "" as class).
    QList<int> rateColumns() const;
    // The class a rate column stands for: its title; "" for the plain rate column.
    QString columnClass(int p_Col) const;
    // The class columns with their classes, or the rate column under "" when the grid has none.
    QList<RateCell> classRateCells() const;
    // Row p_Row, or the current row for 0, as a fee row. Errors: std::out_of_range naming
    // p_Member when it is none.
    int feeRow(int p_Row, const char *p_Member) const;

    // --- fee-class index grid
    // The loads take the work database their caller opened, so one load opens it once.
    bool LoadQFIndex(const qv::dao::Database &p_Work);
    bool UpdateQFIndexTotal();
    bool IsQFIndexTableOn(const qv::dao::Database &p_Work);
    // The list's total: the amount of its "总合计" row, else of its "综合合价" row, else 0.
    double classTotal() const;
    // The amount of the first row with that calculation key; none when no row has it.
    std::optional<double> priceByCalcKey(const QString &p_Key) const;

    // --- loading
    void LoadFY();
    void LoadFYList(const QString &p_QFClass);
    void LoadFYList(const QString &p_QFClass, const qv::dao::Database &p_Work);
    void FillQFClassCombo(const QString &p_QFClass);
    void LoadFLFileName(const qv::dao::Database &p_Work);

    // --- mark boxes and rates by marks
    void LoadMarkTools(const QString &p_QFClass, const qv::dao::Database &p_Work, MarkRates &p_Rates);
    void SaveFYMark(const qv::dao::Database &p_Work);
    void ApplyMarkFL(MarkRates &p_Rates);
    // The rate standard of the lists of one LoadFY, kept open from list to list while
    // m_KeepRates holds; released when the load ends.
    std::unique_ptr<MarkRates> m_LoadRates;
    bool m_KeepRates = false;
    // A rate read from the rate standard as a rate cell shows it: its number times the work
    // coefficient, with 3 decimals and "%", "" for 0.
    QString shownMarkRate(const QString &p_Value) const;
    // The rate standard of the list shown, with its chosen marks, open for one operation.
    std::unique_ptr<MarkRates> openMarkRates(const qv::dao::Database &p_Work) const;

    // --- calculation
    void CalcFY();
    void CalcFY_One(int p_StartRow, int p_EndRow);

    // --- saving
    QStringList GetSavedCalcKeys(const qv::dao::Database &p_Work, int p_StartRow, int p_EndRow) const;
    void SaveFY_One(int p_StartRow, int p_EndRow, const QString &p_QFClass);
    void SaveFY_One(int p_StartRow, int p_EndRow, const QString &p_QFClass, const qv::dao::Database &p_Work);
    void SaveFYList();
    void SaveFYRow(int p_Row);
    // SaveFYRow of each of p_Rows on the open database, inside the caller's transaction.
    void SaveFYRows(const qv::dao::Database &p_Work, const QList<int> &p_Rows);
    // Adds row p_Row of the grid to FY with that fee class, Code and CalcKey; returns its ID.
    qint64 insertFYRow(const qv::dao::Database &p_Work, bool p_HasLevel, int p_Row, const QString &p_QFClass, int p_Code,
                       const QString &p_CalcKey) const;
    void SaveStarFL(ProjectRates &p_Rates, const QStringList &p_Keys, const QString &p_Class, int p_Col);
    // The key a row's rate values are stored under: its stored rate, or its code when that is
    // empty or a percentage.
    QString rateKey(int p_Row) const;

    // --- formula rates
    // The rate columns formula rates are computed in: the rate column of a node's list, else the
    // project-class columns, or the rate column when the grid has none.
    QList<int> formulaRateColumns() const;
    bool MarkFormulaFL();
    void CalcFormulaFL();
    QStringList GetFormulaFLKeys(const qv::dao::Database &p_Work) const;
    // Marks the formula rates and computes them when there are any.
    void refreshFormulaRates();

    // --- particular rates: interpolated and chosen by value
    // A computed rate as a rate cell shows it: 3 decimals and "%", "" for 0.
    static QString shownRate(double p_Rate);
    void AnalyzInterPolating(const QString &p_Text, const QString &p_Class, int p_Row, const QString &p_ListText);
    void AnalyzOnePatFL(const QString &p_Text, const QString &p_Class, int p_Col, int p_Row, const QString &p_ListText,
                        MarkRates &p_Standard);
    void AnalyzeGFLCoe(const QString &p_Text, const QString &p_Class, int p_ChkTag);
    void AnalyzOneGFLCoe(const QString &p_Text, const QString &p_Class, int p_ChkTag, int p_Col, int p_Row,
                         MarkRates &p_Standard);
    // Stores the rate cells of row p_Row a particular-rate command filled, with the formula rates
    // beside them, in one transaction: each class column under its class, the rate column under
    // "" without class columns, or under the node's class for a node's list.
    void storeRowRates(int p_Row);
    // Every rate of the list looked up again and multiplied by p_Coe, stored, and the list
    // recalculated or its rows saved.
    void RecalcRatesByCoe(short p_ClassMode, double p_Coe);
    // Enter in the coefficient box: the typed coefficient stored for the work and applied.
    void coeEntered(qv::bar::Tool *p_Tool);

    // --- layout, rate-file binding, node class
    void Resize();
    // Height of the index grid in twips, as its rows ask.
    double m_IndexHeight = 0;
    void LoadFYCoe(const qv::dao::Database &p_Work);
    QString GetClassFLFileName(const qv::dao::Database &p_Work, const QString &p_QFClass) const;
    bool ClassUsesFL(const qv::dao::Database &p_Work, const QString &p_QFClass, const QString &p_FL) const;
    QString GetNodeFLClass() const;
    QString GetNodeFLClass(const qv::dao::Database &p_Work) const;

    // --- editing the fee grid
    void connectGridHandlers();
    // The edit commit of cell (p_Row, p_Col) after the user typed into it.
    void commitEdit(int p_Row, int p_Col);
    // A typed rate with "%" appended, unless it has one, is empty, or the row's stored rate is a
    // plain number.
    QString typedRate(int p_Row, const QString &p_Text) const;
    void cellChanged(int p_OldRow, int p_NewRow);
    // Editing on, except in the formula column while it is locked.
    void applyWffsLock();
    void unlockPrompt();

    // --- rate tools of the current row
    void ShowRowFLTools(qint64 p_ID);
    // Hides the floating band "FloatForm" with the particular-rate form.
    void hideFloatForm();
    // The choices the fee list shown stored in FY_Mark, by mark key in the database's compare form.
    QHash<QString, QString> storedMarkChoices(const qv::dao::Database &p_Work) const;
    // The rate tools replaced by one box per mark of m_MarkKeys that the standard defines, each
    // with its stored choice; p_Width as addMarkBox takes it.
    void addMarkBoxes(const qv::dao::Database &p_Work, MarkRates &p_Rates, int p_Width);
    // Adds mark box "A" p_Index to band "Main" with the entries of p_WithItem and p_Choice chosen
    // (the first entry when it is none of them); p_Width in twips, 0 for the width of
    // GetComboWidth over the widest entry so far, which p_Widest carries from box to box.
    void addMarkBox(int p_Index, const QString &p_ShortName, const QString &p_WithItem, const QString &p_Choice,
                    int p_Width, int &p_Widest);

    // --- rows and blocks of cells
    // p_Text into the selection (formula-rate rows left out), the rows stored in one transaction,
    // the formula rates refreshed first, the amounts recalculated where they are shown.
    void fillSelection(const QString &p_Text);
    // The amount column is calculated: a list without project classes, or a node's list.
    bool amountsShown() const;
    void FillSelText();
    void ClearSelText();
    void AddRow();
    void DelRow();

    // --- project-class rate columns
    bool inClassColumns(int p_Col) const;
    // The name of a new class the user typed into the class dialog; "" when cancelled.
    QString askClassName();
    // Inserts the column of the new class p_Name at p_At and raises EditClass.
    void insertClassColumn(int p_At, const QString &p_Name);
    void AddItemCol();
    void InsertItemCol();
    void DeleteItemCol();
    void FillClassColFromClass();

    // --- standard fee items
    void AddStandarItems();
    // Inserts an empty fee row at p_Row with the outline level and fee class of the row below it
    // (of the list shown for a row after the last); nothing is stored.
    void insertFeeRow(int p_Row);

    // --- the particular-rate form in the floating band
    void ShowPatFLForm();
    void floatBandClosed(qv::bar::Band *p_Band);
    void controlLostFocus();
    QRect m_FloatRect;

    // --- fee files and layout files (feefiles.cpp)
    void CallOtherFY();
    void CallDefaultFY();
    void CallOtherFY_ByFileName(const QString &p_FileName, const QString &p_QFClass);
    // Never fails: a failure is shown in a message.
    void OutputLayout();
    void InputLayout();
    // The open dialog for a fee file (p_Kind 0) or a rate data file (1); the chosen path, p_Ok
    // set; "" and p_Ok untouched when cancelled.
    QString AskOpenFile(bool &p_Ok, int p_Kind);
    // The FY_FLFileName row of the work and fee class holds p_FileName (added when missing).
    void SaveFLFileName(const qv::dao::Database &p_Work, const QString &p_FileName, short p_WorkID,
                        const QString &p_QFClass) const;
    // The list of p_QFClass shown again, chosen in the fee-class box when it is listed there.
    void reloadList(const QString &p_QFClass, const qv::dao::Database &p_Work);

    // --- rate data files and the rate standard (ratefiles.cpp)
    void OutputFLData();
    void InputFLData();
    void CallOtherFL(const QString &p_FileName, short p_WorkID);
    void ShowSelFLDialog();

    // --- tool bar
    void buildToolBar();
    // The popup of the fee grid at the pointer (x, y in twips inside the grid).
    void gridMouseDown(int p_Button, double p_X, double p_Y);
    void HideToolButton_MateFY();
    void setMainToolVisible(const QString &p_Name, bool p_Visible);
    // Removes the tools behind the fixed ones of band "Main" (the mark boxes).
    void removeRateTools();
    void comboChange(qv::bar::Tool *p_Tool);
    void toolClick(qv::bar::Tool *p_Tool);
    void kindChosen(qv::bar::Tool *p_Tool);
    void markChosen();
    void indexRowChanged(int p_OldRow, int p_NewRow);
    static int GetTextWidth(const QString &p_Text);
    static int GetComboWidth(int p_Width);

    // Runs a handler of a child control: a failure is shown to the user and goes no further.
    void guarded(const QString &p_What, const std::function<void()> &p_Handler);

    Qv_FYTable *q;
    qv::grid::Grid *F;
    qv::grid::Grid *FIndex;
    qv::bar::Bar *bar;

private:
    // Fills the rate cells of a loaded row (row p_Row holds its code and stored rate).
    void resolveRates(int p_Row, const QString &p_QFClass, const QString &p_NodeClass, MarkRates &p_Marks,
                      ProjectRates &p_Values);
};

// Shows the wait cursor while an operation runs; restores it however the operation ends.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace qv::fytable
