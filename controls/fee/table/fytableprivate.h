#pragma once
// The state of one fee table and its private procedures, grouped by what they do in one source
// file each: the grid layout (feelayout.cpp), the index grid (feeindex.cpp), loading
// (feeload.cpp), the mark boxes and rates by marks (marktools.cpp), calculation (feecalc.cpp),
// saving (feesave.cpp), the rate-file binding and node class (ratebinding.cpp) and the tool bar
// (feetoolbar.cpp). Internal header; exported only for the library's tests.
#include "feecolumns.h"
#include "qv_fytable.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace qv::dao {
class Database;
}
namespace qv::bar {
class Tool;
}

namespace qv::fytable {

class MarkRates;
class ProjectRates;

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
    int markCount() const { return int(m_MarkKeys.size()); }

    // --- grid layout
    void SetColNumbers();
    void InitFYGrid();
    void AddClassCols(const qv::dao::Database &p_Work);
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

    // --- layout, rate-file binding, node class
    void Resize();
    // Height of the index grid in twips, as its rows ask.
    double m_IndexHeight = 0;
    void LoadFYCoe(const qv::dao::Database &p_Work);
    QString GetClassFLFileName(const qv::dao::Database &p_Work, const QString &p_QFClass) const;
    bool ClassUsesFL(const qv::dao::Database &p_Work, const QString &p_QFClass, const QString &p_FL) const;
    QString GetNodeFLClass() const;
    QString GetNodeFLClass(const qv::dao::Database &p_Work) const;

    // --- tool bar
    void buildToolBar();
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
