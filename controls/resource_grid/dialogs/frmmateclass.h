#pragma once
// "分类": the class tree of a material library (table MateIndex) in a node tree control
// ("Qv_Tree.QvTree"). Every click on a class filters the resource grid it was handed at once
// (its member ClassMate, called late-bound); "确定" and "关闭" only close the form and keep the
// grid's filter. The library's one instance keeps the class chosen last, which the next
// showing selects.
#include "mateform.h"

#include <QPointer>
#include <QString>

namespace qv::mate {

class frmClass : public MateForm
{
    Q_OBJECT
public:
    // Places the tree and the buttons ("Qv_Picture.QvPicture").
    // Errors: com::ComError when a control library is missing.
    explicit frmClass(QWidget *parent = nullptr);
    ~frmClass() override;

    // 0 when closed with "确定", else 1 (also from the form's load on).
    qint32 GetUnloadState() const { return m_unloadState; }
    // Loads the form (unload state 1) and the tree from the database's table, with the class
    // chosen last selected. Errors: dao::DaoError, com::ComError from the tree's load.
    void LoadTree(const QString &p_DBName, const QString &p_TableName);
    // The class node selected when the form was last closed with a button; 0 until then.
    qint32 NodeID() const { return m_nodeID; }
    void setNodeID(qint32 p_NodeID) { m_nodeID = p_NodeID; }
    // The grid that a click on a class filters, kept until the next call.
    void SetMateTable(QWidget *p_MateTable) { m_mateTable = p_MateTable; }

    QWidget *tree() const { return Tree; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void nodeClick(qint32 p_NodeID);
    void close(qint32 p_State);

    QWidget *Tree;
    QWidget *cmdSure;
    QWidget *cmdCancel;
    QPointer<QWidget> m_mateTable;
    qint32 m_unloadState = 1;
    qint32 m_nodeID = 0;
};

} // namespace qv::mate
