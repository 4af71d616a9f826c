/*
 * Edits the reference values stored under one key, showing them in a grid while the database is
 * open. ShowModal opens the database, fills the grid through formLoad, runs the dialog and closes
 * the database, so the key, path and input value must be set before it. A grid row is tied to its
 * record by the ID kept as row data, which afterEdit and removeCurrent use to find the record.
 * Errors raised while the dialog runs end in a message, as the slots catch them.
 */
#include "frmlinkworkinfo.h"

#include "folderpath.h"
#include "workinfoerror.h"

#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::workinfo {

namespace {

constexpr int ColNumber = 0;
constexpr int ColName = 1;

} // namespace

frmLinkWorkInfo::frmLinkWorkInfo(QWidget *parent)
    : QDialog(parent)
    , F(new grid::Grid(this))
    , cmdAdd(new QPushButton(QStringLiteral("添加"), this))
    , cmdDel(new QPushButton(QStringLiteral("删除"), this))
    , cmdClose(new QPushButton(QStringLiteral("关闭"), this))
{
    setWindowTitle(QStringLiteral("关联信息"));
    F->setObjectName(QStringLiteral("F"));
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdDel->setObjectName(QStringLiteral("cmdDel"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // In a QDialog push buttons are auto-default, so an Enter that the grid leaves unhandled would
    // click one of them.
    for (QPushButton *b : {cmdAdd, cmdDel, cmdClose})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdDel);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(F, 1);
    layout->addLayout(buttons);

    connect(cmdAdd, &QPushButton::clicked, this, [this] { handle(QStringLiteral("添加参考信息"), &frmLinkWorkInfo::add); });
    connect(cmdDel, &QPushButton::clicked, this,
            [this] { handle(QStringLiteral("删除参考信息"), &frmLinkWorkInfo::removeCurrent); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    // Caught here because handle takes only steps without arguments, and an exception must not
    // escape into Qt's signal delivery.
    connect(F, &grid::Grid::afterEdit, this, [this](int row, int) {
        try {
            afterEdit(row);
        } catch (const std::exception &e) {
            ShowFailure(QStringLiteral("保存参考信息"), e, this);
        }
    });
    resize(360, 320);
}

frmLinkWorkInfo::~frmLinkWorkInfo() = default;

void frmLinkWorkInfo::SetAppPath(const QString &p_Path)
{
    m_appPath = FolderPath(p_Path);
}

void frmLinkWorkInfo::handle(const QString &what, void (frmLinkWorkInfo::*step)())
{
    try {
        (this->*step)();
    } catch (const std::exception &e) {
        ShowFailure(what, e, this);
    }
}

void frmLinkWorkInfo::ShowModal()
{
    // Runs outside handle, so a failure to open or read the database goes to the caller before the
    // dialog appears.
    formLoad();
    ui::execDialog(*this);
    m_db.close();
}

void frmLinkWorkInfo::formLoad()
{
    // Shrinking to the header row drops the rows of an earlier showing before the list is read
    // again.
    F->setRows(1);
    F->setCols(2);
    F->setFixedRows(1);
    F->setFixedCols(1);
    F->setColWidth(ColNumber, 300);
    F->setTextMatrix(0, ColName, QStringLiteral("参考信息"));
    F->setColAlignment(ColName, grid::LeftCenter);
    F->setExtendLastCol(true);
    F->setGridLines(1);
    F->setEditable(grid::EditMode::KeyboardMouse);

    m_db = OpenDB(m_appPath + QStringLiteral("系统配置文件"));
    // An empty input adds nothing, and a value already under the key is not added twice, so
    // showing the dialog again with the same input leaves the list as it is.
    if (!m_inputName.isEmpty()
        && m_db.openRecordset(QStringLiteral("SELECT ID FROM LinkWorkInfo WHERE \"Key\"=? AND WithName=?"),
                              {m_key, m_inputName})
               .eof())
        m_db.execute(QStringLiteral("INSERT INTO LinkWorkInfo (\"Key\", WithName) VALUES (?, ?)"), {m_key, m_inputName});

    dao::Recordset rs = m_db.openRecordset(
        QStringLiteral("SELECT ID, WithName FROM LinkWorkInfo WHERE \"Key\"=? ORDER BY WithName DESC"), {m_key});
    for (int n = 1; !rs.eof(); rs.moveNext(), ++n) {
        // The old row count is the index of the new row: with only the header, rows() is 1 and the
        // first record lands in row 1.
        const int r = F->rows();
        F->setRows(r + 1);
        F->setTextMatrix(r, ColNumber, QString::number(n));
        F->setTextMatrix(r, ColName, dao::text(rs.value(1)));
        F->setRowData(r, rs.value(0));
    }
    if (F->rows() > 1)
        F->select(1, ColName);
    F->setFocus();
}

void frmLinkWorkInfo::add()
{
    dao::Recordset rs = m_db.openRecordset(QStringLiteral("SELECT ID, \"Key\", WithName FROM LinkWorkInfo WHERE ID=0"));
    rs.addNew();
    rs.setValue(QStringLiteral("Key"), m_key);
    // The ID must be at hand before the grid row is made, since a later edit or delete finds the
    // record by it. The name stays unset until the user types one.
    const QVariant id = rs.value(QStringLiteral("ID"));
    rs.update();
    const int r = F->rows();
    F->setRows(r + 1);
    F->setRowData(r, id);
    F->select(r, ColName);
    F->setFocus();
}

void frmLinkWorkInfo::removeCurrent()
{
    const int r = F->row();
    if (r < 1)
        return;
    // The record goes first: if the delete throws, the grid row stays and still matches its
    // record.
    m_db.execute(QStringLiteral("DELETE FROM LinkWorkInfo WHERE ID=?"), {F->rowData(r)});
    F->removeItem(r);
    if (F->rows() > 1)
        F->setFocus();
}

void frmLinkWorkInfo::afterEdit(int row)
{
    if (row < 1)
        return;
    m_db.execute(QStringLiteral("UPDATE LinkWorkInfo SET WithName=? WHERE ID=?"),
                 {F->textMatrix(row, ColName), F->rowData(row)});
}

} // namespace qv::workinfo
