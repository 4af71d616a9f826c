#pragma once
// The catalogue view: a material library, a quota library or a bill-item book by find style, as a
// class tree over a grid of catalogue rows (with a notes box for quotas and bill items), searched
// with the find dialog. It hands the chosen item to its host through events and getters; it
// writes no database and keeps none open between calls.
#include "com/control.h"
#include "qvview_export.h"

#include <memory>

namespace qv::grid {
class Grid;
}
namespace qv::ui {
class RichTextBox;
class Splitter;
} // namespace qv::ui

namespace qv::view {

class QvViewPrivate;

class QVVIEW_EXPORT QvView : public qv::com::Control
{
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{2F8C6A14-7D3B-4E59-B0A2-91C5E7F4D836}")
    Q_CLASSINFO("InterfaceID", "{A46E1B3D-5C82-4F07-9E6A-C3D8B2715F40}")
    Q_CLASSINFO("EventsID", "{7D2B9F61-E04A-4C38-85B7-1A6F3E9C2D05}")

public:
    // The grid's columns by index; column 0 is the fixed column, price columns follow from 10.
    enum Col_F : int { Tag = 1, Code = 2, Name = 3, Unit = 4, ID = 5, State = 6, RowKind = 7, DEKey = 8, Other = 9 };
    Q_ENUM(Col_F)

    // Creates the tool bar ("Qv_View.QvBar"), the class tree ("Qv_Tree.QvTree") and the two
    // frames ("Qv_Head.QvHeadWithClose") through the control registry.
    // Errors: com::ComError when one of those libraries cannot be loaded.
    explicit QvView(QWidget *parent = nullptr);
    ~QvView() override;

    // Context. The setters only store; a price file takes effect at the next Load.
    void SetAppPath(const QString &p_Path);
    void SetPriceDBFullPath(const QString &p_Path);
    // "Mate", "DE", "DataBook"; any other text is kept and selects nothing. Nothing is reloaded.
    QString FindStyle() const;
    void setFindStyle(const QString &p_Style);
    QString GetDBFullName() const;

    // Binds the view to the catalogue database: the columns, tree and tools of the style, then the
    // first class and the price column of the price file set. Errors: dao::DaoError (the file,
    // a missing table or column), com::ComError from the hosted tree.
    void Load(QString &p_dbFullName);
    // The rows of class p_Class (every row for "") of p_dbFullName in the current style; the bound
    // database, the tree and the tools stay. Errors: dao::DaoError.
    void LoadData(QString &p_dbFullName, QString &p_Class);
    // Asks for a search in the find dialog and shows the hits of the whole catalogue.
    // Errors: dao::DaoError, those of the dialog service.
    void FindOne();
    // Inserts the linked quotas of the current bill-item row below it, once. A quota library that
    // is missing or cannot be read is reported once per Load and its rows keep their own names.
    // Errors: dao::DaoError for the bill-item book.
    void LoadWithDE();

    // The ID in the current row (0 without one), whatever the style; the library key of the last
    // material rows loaded.
    qint32 GetSelectMateID() const;
    QString GetSelectMateKey() const;
    // The number in the code of row p_Row from its third character on (a conversion row's rule
    // number). Errors: std::out_of_range for a row outside the grid.
    short GetHSCode(short &p_Row) const;
    // Removes every price column; the rows stay.
    void ClearPrice();
    // "全展开" expands and "全关闭" collapses every class node; any other text does nothing.
    void SetTreeExpandedState(QString &p_Kind);

    static qv::com::DispatchTable dispatchTable();

    // The child controls, for tests and hosts that drive them as a user would.
    qv::grid::Grid *grid() const;
    QWidget *tree() const;
    QWidget *toolBar() const;
    qv::ui::RichTextBox *notes() const;
    qv::ui::Splitter *splitter() const;

signals:
    void CallMate(qint32 &p_RowID, QString &p_RowCode, QString &p_RowKey);
    void DoubleClickMate(qint32 &p_RowID, QString &p_RowCode, QString &p_RowKey);
    void CloseMe();
    void CallDE(qint32 &p_RowID, QString &p_RowCode, QString &p_RowKey, short &p_HSCode);
    void DoubleClickDE(qint32 &p_RowID, QString &p_RowCode, QString &p_RowKey, short &p_HSCode);
    void DoubleClickDataBook(QString &p_Code);
    void CallDEEditRecord(qint32 &p_DMID, QString &p_DEKey);
    void CallDELink(qint32 &p_DMID, QString &p_DEKey);

protected:
    void resizeControl() override;

private:
    friend class QvViewPrivate;
    std::unique_ptr<QvViewPrivate> d;
};

} // namespace qv::view
