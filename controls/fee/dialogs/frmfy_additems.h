#pragma once
// "标准费用项": the standard fee items of the project, one item per change-order work of the
// database and items the user defines, to be added to a fee list; and the existing fee rows the
// new items are computed from, each ticked with "+" or "-". The caller builds the new rows.
#include "feedialog.h"

#include <QString>
#include <QStringList>

class QListWidget;

namespace qv::grid {
class Grid;
}

namespace qv::fee {

class frmFY_AddItems : public FeeDialog
{
    Q_OBJECT
public:
    explicit frmFY_AddItems(QWidget *parent = nullptr);
    ~frmFY_AddItems() override;

    // "name,base key|name,base key|..." (fields by GetStrItem). Set before the first AddFYItems.
    void SetStandarItems(const QString &p_Items) { m_standardItems = p_Items; }
    // The work database whose change-order works are listed; "" lists none.
    void SetWorkDBFullName(const QString &p_Name) { m_workFile = p_Name; }
    // Name and base key of chosen item p_Index (1 to GetAddCount), "" outside that range.
    QString GetAddBaseKey(short &p_Index) const;
    QString GetAddName(short &p_Index) const;
    // The number of items chosen by the last OK; 0 after Cancel or any other close.
    short GetAddCount() const { return short(m_chosenNames.size()); }
    // The caller's row numbers of the ticked rows, and their operations, joined by ",".
    QString GetWithRowList() const { return m_rowList; }
    QString GetWithOperate() const { return m_operateList; }

    // Appends one fee row: its name, the caller's row number and its outline level. The first
    // call after a close loads the dialog (list and grid header).
    // Errors: dao::DaoError when the change-order works cannot be read.
    void AddFYItems(QString &p_Name, short &p_Row, short &p_Level);

    void Sure();
    // "自定义费用项...": a user item from frmFY_AddItems_User, added selected at the end.
    void DefineItem();
    QListWidget *listBox() const { return lst; }
    grid::Grid &grid() const { return *F; }

    void done(int result) override;

protected:
    // Loads the dialog unless AddFYItems did. Errors: dao::DaoError as AddFYItems.
    void formLoad() override;
    void enterPressed() override { Sure(); }

private:
    void ensureLoaded();
    void setUpGrid();
    void cellMoved();
    void cellEdited(int p_Row, int p_Col);

    QListWidget *lst = nullptr;
    grid::Grid *F = nullptr;

    QString m_standardItems;
    QString m_workFile;
    // Base key of list entry k (from 0) at k + 1; index 0 stays empty.
    QStringList m_keys;
    QStringList m_chosenNames;
    QStringList m_chosenKeys;
    QString m_rowList;
    QString m_operateList;
    bool m_loaded = false;
};

} // namespace qv::fee
