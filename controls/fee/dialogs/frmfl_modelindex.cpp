/*
 * Turns a node of the index tree, or a file from the open dialog, into the path that GetCallFile
 * returns. The database name has to be set before the dialog loads: formLoad hands it to the tree
 * control, and Sure opens the same database again to find the file name for the selected node's
 * ID. Both successful routes set m_CallFile before accepting, so an empty path after closing means
 * that nothing was chosen.
 */
#include "frmfl_modelindex.h"

#include "dialogfailure.h"
#include "dialogpaths.h"
#include "hostedcontrols.h"

#include "com/dispatch.h"
#include "com/twips.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "foundation/paths.h"
#include "foundation/plainname.h"
#include "ui/dialogservice.h"

#include <QGroupBox>
#include <QVBoxLayout>

namespace qv::fee {

using com::InvokeKind;

namespace {

const QString kWhat = QStringLiteral("选择费率模板");

} // namespace

frmFL_ModelIndex::frmFL_ModelIndex(QWidget *parent) : FeeDialog(parent)
{
    setWindowTitle(QStringLiteral("费率模板"));
    fra = new QGroupBox(this);
    fra->setObjectName(QStringLiteral("fra"));
    m_tree = PlaceTree(fra, QStringLiteral("QvTree"));
    auto *frame = new QVBoxLayout(fra);
    frame->setContentsMargins(4, 4, 4, 4);
    frame->addWidget(m_tree);

    cmdBrow = PlaceButton(this, QStringLiteral("cmdBrow"), QStringLiteral("浏览..."), kWhat, [this] { Browse(); });
    cmdSure = PlaceButton(this, QStringLiteral("cmdSure"), QStringLiteral("确定"), kWhat, [this] { Sure(); });
    cmdCancel = PlaceButton(this, QStringLiteral("cmdCancel"), QStringLiteral("取消"), kWhat, [this] { reject(); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fra, 1);
    layout->addLayout(buttonRow({cmdBrow}, {cmdSure, cmdCancel}));
    resize(com::pixelFromTwips(5400), com::pixelFromTwips(6000));
}

frmFL_ModelIndex::~frmFL_ModelIndex() = default;

void frmFL_ModelIndex::formLoad()
{
    // Clearing first keeps a cancelled showing from returning the file of an earlier one.
    m_CallFile.clear();
    QString db = m_DBFullName;
    QString table = QStringLiteral("Index");
    com::invoke(m_tree, dispatchid::kTreeLoadTree, InvokeKind::Method, {db, table});
}

void frmFL_ModelIndex::enterPressed()
{
    RunCommand(kWhat, [this] { Sure(); }, this);
}

void frmFL_ModelIndex::Sure()
{
    const short id = com::invoke(m_tree, dispatchid::kTreeGetSelectedNodeID, InvokeKind::Method).value<short>();
    // The inner block ends the recordset and database objects before the message box below can
    // wait for the user.
    QString fileName;
    {
        const dao::Database index = OpenDB(m_DBFullName);
        // The table name is quoted because INDEX is an SQL keyword.
        const dao::Recordset rs =
            index.openRecordset(QStringLiteral("SELECT WithFileName FROM \"Index\" WHERE ID=?"), {int(id)});
        if (rs.eof()) {
            reject();
            return;
        }
        fileName = dao::text(rs.value(0));
    }
    if (fileName.isEmpty())
        return; // a folder: the dialog stays open
    // The template lies beside the index: a stored name naming another folder is not followed.
    if (!IsPlainName(fileName)) {
        ui::warn(QStringLiteral("费率模板的文件名[%1]无效，请重新选择！").arg(fileName), kDialogTitle, this);
        return;
    }
    // With the index at "D:/T/i.db" and the name "a.SFL" the result is "D:/T/a.SFL".
    m_CallFile = Slashed(GetFilePath(m_DBFullName)) + fileName;
    accept();
}

void frmFL_ModelIndex::Browse()
{
    const QString file = ui::openFileName(QStringLiteral("打开..."), QStringLiteral("费率文件(*.SFL)|*.SFL"), QString(), this);
    if (file.isEmpty())
        return;
    // This path comes from the user's own pick, so it may lie in any folder and needs no row in
    // the index.
    m_CallFile = file;
    accept();
}

} // namespace qv::fee
