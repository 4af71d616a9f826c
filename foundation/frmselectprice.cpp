#include "foundation/frmselectprice.h"

#include "foundation/failure.h"
#include "foundation/keyinfo.h"
#include "foundation/notice.h"
#include "foundation/paths.h"
#include "foundation/picturebutton.h"
#include "foundation/priceerror.h"
#include "foundation/pricefiles.h"
#include "foundation/priceupdate.h"
#include "file/folderpath.h"
#include "file/temporaries.h"
#include "file/wholefile.h"
#include "foundation/withdata.h"

#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "com/propertybag.h"
#include "com/registry.h"
#include "dao/daoerror.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "ui/descriptionpanel.h"
#include "ui/dialogservice.h"
#include "ui/longwork.h"
#include "ui/scripteddialogs.h"
#include "ui/waitcursor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <optional>

namespace qv {

namespace {

// The handler of something the user did: an error ends the command with a box that says what
// failed (p_What), instead of vanishing into the event relay's log. A test script's own failure
// passes on.
template <typename Command>
auto userCommand(const QString &p_What, Command command)
{
    return [p_What, command](QVariantList &) {
        try {
            command();
        } catch (const ui::UnscriptedDialogError &) {
            throw;
        } catch (const std::exception &e) {
            ShowFailure(p_What, e);
        }
    };
}

using com::InvokeKind;

// Dispatch IDs of the tree and the button.
constexpr int kNodeImgIndex = 0x68030002;
constexpr int kGetNodeCount = 0x60030003;
constexpr int kGetNode = 0x60030004;
constexpr int kSetDefaultNodeID = 0x68030000;
constexpr int kLoadTree = 0x6003000F;
constexpr int kAddNextNode = 0x60030012;
constexpr int kGetSelectedNodeID = 0x60030016;
constexpr int kGetSelectedNodeIndex = 0x60030017;
constexpr int kDelNode = 0x6003001D;
constexpr int kNodeClick = 1;
constexpr int kNodeDoubleClick = 2;
constexpr int kCaption = 0x68030003;
constexpr int kButtonClick = 1;

const QString kInvalidChoice = QStringLiteral("选择的列项无效!请重新选择!");

// The Index row of a record ID: its Name and WithFileName, none when there is no such row.
struct IndexRow
{
    QString name;
    QString fileName;
};

std::optional<IndexRow> readIndexRow(const dao::Database &p_Index, short p_ID)
{
    const dao::Recordset rs = p_Index.openRecordset(
        QStringLiteral("SELECT Name, WithFileName FROM \"Index\" WHERE ID=?"), {int(p_ID)});
    if (rs.eof())
        return std::nullopt;
    return IndexRow{dao::text(rs.value(0)), dao::text(rs.value(1))};
}

bool isListed(const dao::Database &p_Index, const QString &p_FileName)
{
    return !p_Index.openRecordset(QStringLiteral("SELECT ID FROM \"Index\" WHERE WithFileName=?"), {p_FileName})
                .eof();
}

bool sameFile(const QString &p_A, const QString &p_B)
{
    if (p_A == p_B)
        return true;
    const QString a = QFileInfo(p_A).canonicalFilePath();
    return !a.isEmpty() && a == QFileInfo(p_B).canonicalFilePath();
}

// The tables a file of kind p_Kind (".KXJG", ".KXCJ") is read by.
QStringList kindTables(const QString &p_Kind)
{
    QStringList tables{QStringLiteral("KeyInfo")};
    if (p_Kind == QStringLiteral(".KXJG"))
        tables << QStringLiteral("Price");
    else if (p_Kind == QStringLiteral(".KXCJ"))
        tables << QStringLiteral("Mate");
    return tables;
}

// Why a file cannot be imported into a folder of kind p_Kind: it must open as a database and
// hold the tables the kind is read by. No sentence when it can.
struct ImportProblem
{
    QString sentence;
    QString detail;
};

ImportProblem importProblem(const QString &p_Source, const QString &p_Kind)
{
    const QString kindName = p_Kind == QStringLiteral(".KXCJ") ? QStringLiteral("材料库") : QStringLiteral("价格文件");
    const QString sentence = QStringLiteral("文件%1不是%2，没有导入。").arg(QuotedFile(p_Source), kindName);
    try {
        const dao::Database db = OpenDB(p_Source);
        for (const QString &table : kindTables(p_Kind))
            if (!db.hasTable(table))
                return {sentence, QStringLiteral("没有数据表 %1").arg(table)};
    } catch (const dao::DaoError &e) {
        return {sentence, e.detail()};
    }
    return {};
}

} // namespace

frmSelectPrice::frmSelectPrice(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("文件目录"));
    auto &registry = com::ControlRegistry::instance();

    com::PropertyBag treeBag;
    treeBag.writeProperty(QStringLiteral("SetNodeImgIndex"), short(8));
    treeBag.writeProperty(QStringLiteral("EditEnble"), false);
    m_tree = registry.create(QStringLiteral("Qv_Tree.QvTree"), this, &treeBag);
    m_tree->setObjectName(QStringLiteral("QvTree"));
    m_tree->setMinimumSize(320, 300);

    lbl1 = new QLabel(this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    QvWebText = new ui::DescriptionPanel(this);
    QvWebText->setObjectName(QStringLiteral("QvWebText"));
    QvWebText->setMinimumHeight(80);

    cmdSure = placeButton(QStringLiteral("cmdSure"), QStringLiteral("确定"));
    cmdCancel = placeButton(QStringLiteral("cmdCancel"), QStringLiteral("取消"));
    cmdDel = placeButton(QStringLiteral("cmdDel"), QStringLiteral("删除"));
    cmdOther = placeButton(QStringLiteral("cmdOther"), QStringLiteral("导入..."));
    cmdUpdate = placeButton(QStringLiteral("cmdUpdate"), QStringLiteral("  远程更新"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdOther);
    buttons->addWidget(cmdDel);
    buttons->addStretch();
    buttons->addWidget(cmdSure);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addWidget(lbl1);
    layout->addWidget(QvWebText);
    layout->addLayout(buttons);

    // The keyboard: Tab in the order the controls are seen, Enter chooses, Esc cancels.
    QWidget::setTabOrder(m_tree, QvWebText);
    QWidget::setTabOrder(QvWebText, cmdUpdate);
    QWidget::setTabOrder(cmdUpdate, cmdOther);
    QWidget::setTabOrder(cmdOther, cmdDel);
    QWidget::setTabOrder(cmdDel, cmdSure);
    QWidget::setTabOrder(cmdSure, cmdCancel);
    ui::setDialogButtons(*this, cmdSure, cmdCancel);

    const QString show = QStringLiteral("显示价格文件信息");
    const QString choice = QStringLiteral("选择价格文件");
    com::connectEvent(m_tree, kNodeClick, this, userCommand(show, [this] { RefeshNodeInfo(); }));
    com::connectEvent(m_tree, kNodeDoubleClick, this, userCommand(choice, [this] { choose(); }));
    com::connectEvent(cmdSure, kButtonClick, this, userCommand(choice, [this] { choose(); }));
    com::connectEvent(cmdCancel, kButtonClick, this, userCommand(QStringLiteral("取消"), [this] { reject(); }));
    com::connectEvent(cmdDel, kButtonClick, this, userCommand(QStringLiteral("删除价格文件"), [this] { deleteSelected(); }));
    com::connectEvent(cmdOther, kButtonClick, this, userCommand(QStringLiteral("导入价格文件"), [this] { otherFile(); }));
    com::connectEvent(cmdUpdate, kButtonClick, this, userCommand(QStringLiteral("远程更新"), [this] { updateFolder(); }));
}

frmSelectPrice::~frmSelectPrice() = default;

QWidget *frmSelectPrice::placeButton(const QString &name, const QString &caption)
{
    return PlacePictureButton(this, name, caption);
}

void frmSelectPrice::SetAppPath(const QString &p_Path) { m_appPath = file::folderPath(p_Path); }
void frmSelectPrice::SetPriceDir(const QString &p_DirName) { m_priceDir = file::folderPath(p_DirName); }
void frmSelectPrice::SetDBName(const QString &p_DBName) { m_dbName = p_DBName; }
void frmSelectPrice::SetExtension(const QString &p_Name) { m_extension = p_Name; }
void frmSelectPrice::SetUserName(const QString &p_Name) { m_userName = p_Name; }
void frmSelectPrice::SetHideCmd_Del(short p_State) { m_hideDel = p_State; }
void frmSelectPrice::SetHideCmd_Other(short p_State) { m_hideOther = p_State; }
void frmSelectPrice::SetHideCmd_Update(short p_State) { m_hideUpdate = p_State; }
void frmSelectPrice::SetCanOpenOther(bool p_State) { m_canOpenOther = p_State; }
void frmSelectPrice::SetDefaultName(const QString &p_Name) { m_defaultName = p_Name; }

QString frmSelectPrice::indexFile() const { return ListedFile(m_priceDir, m_dbName); }

// The price folder's last name is its material library's key.
QString frmSelectPrice::mateKey() const
{
    QString folder = m_priceDir;
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return GetFileName(folder);
}

// The price folder lies two levels below the data folder ("材料价格文件/<MateKey>/").
QString frmSelectPrice::dataPath() const { return GetParentPath(GetParentPath(m_priceDir)); }

short frmSelectPrice::selectedNodeID() const
{
    return com::invoke(m_tree, kGetSelectedNodeID, InvokeKind::Method).value<short>();
}

void frmSelectPrice::ShowModal()
{
    formLoad();
    ui::execDialog(*this);
}

void frmSelectPrice::formLoad()
{
    // Set first, so an opening that fails never leaves an earlier choice reported.
    m_unloadState = 1;
    // Copies an import or an update left half made when its run was killed.
    file::removeStaleTemporaries(m_priceDir);
    EnsureIndexDatabase(m_priceDir, m_dbName, m_appPath);
    {
        const dao::Database index = OpenDB(indexFile());
        // A default left from an earlier showing would select a row of another index.
        qint32 defaultID = 0;
        if (!m_defaultName.isEmpty()) {
            const dao::Recordset rs =
                index.openRecordset(QStringLiteral("SELECT ID FROM \"Index\" WHERE Name=?"), {m_defaultName});
            if (!rs.eof())
                defaultID = rs.value(0).toInt();
        }
        com::invoke(m_tree, kSetDefaultNodeID, InvokeKind::PropertyPut, {defaultID});
    }
    com::invoke(m_tree, kLoadTree, InvokeKind::Method, {indexFile(), QStringLiteral("Index")});
    if (com::invoke(m_tree, kGetNodeCount, InvokeKind::Method).toInt() > 2) {
        for (short i = 1; i <= 2; ++i) {
            QObject *node = com::invoke(m_tree, kGetNode, InvokeKind::Method, {i}).value<QObject *>();
            if (node)
                node->setProperty("Expanded", true);
        }
    }
    RefeshNodeInfo();
    cmdDel->setVisible(m_hideDel != 1);
    cmdOther->setVisible(m_hideOther != 1);
    cmdUpdate->setVisible(m_hideUpdate != 1);
    com::invoke(cmdOther, kCaption, InvokeKind::PropertyPut,
                {m_canOpenOther ? QStringLiteral("浏览...") : QStringLiteral("导入...")});
    // Each showing starts in the tree, wherever the focus was when the last one closed.
    m_tree->setFocus(Qt::OtherFocusReason);
}

void frmSelectPrice::RefeshNodeInfo()
{
    lbl1->clear();
    QvWebText->setAppPath(m_appPath);
    QvWebText->setText(QString());

    std::optional<IndexRow> row;
    {
        const dao::Database index = OpenDB(indexFile());
        row = readIndexRow(index, selectedNodeID());
    }
    if (!row || row->fileName.isEmpty())
        return;
    const QString file = ListedFile(m_priceDir, row->fileName);
    if (QFileInfo::exists(file)) {
        const dao::Database price = OpenDB(file);
        lbl1->setText(QStringLiteral("制作人：") + GetKeyInfo(price, QStringLiteral("Man"))
                      + QStringLiteral("  创建日期：") + GetKeyInfo(price, QStringLiteral("Date")));
        QvWebText->setText(GetKeyInfo(price, QStringLiteral("Direction")));
        return;
    }
    QvWebText->setText(QStringLiteral("价格文件尚未下载"));
    if (!ui::confirm(QStringLiteral("当前价格文件不存在，是否立即远程下载！"), QStringLiteral("提示"), this))
        return;
    // The data folder is the one the price folder lies in, as the host gave it.
    if (!DownloadPriceFile(mateKey(), m_appPath, dataPath(), row->fileName) || !QFileInfo::exists(file))
        return;
    const short index = com::invoke(m_tree, kGetSelectedNodeIndex, InvokeKind::Method).value<short>();
    const QVariant image = com::invoke(m_tree, kNodeImgIndex, InvokeKind::PropertyGet);
    if (QObject *node = com::invoke(m_tree, kGetNode, InvokeKind::Method, {index}).value<QObject *>()) {
        node->setProperty("Image", image);
        node->setProperty("SelectedImage", image);
    }
    RefeshNodeInfo();
}

void frmSelectPrice::choose()
{
    QString file;
    {
        const dao::Database index = OpenDB(indexFile());
        const std::optional<IndexRow> row = readIndexRow(index, selectedNodeID());
        if (row && !row->fileName.isEmpty())
            file = ListedFile(m_priceDir, row->fileName);
    }
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        ShowNotice(kInvalidChoice, this);
        return;
    }
    m_fileName = file;
    m_unloadState = 0;
    accept();
}

void frmSelectPrice::deleteSelected()
{
    try {
        std::optional<IndexRow> row;
        {
            const dao::Database index = OpenDB(indexFile());
            row = readIndexRow(index, selectedNodeID());
        }
        if (!row)
            return;
        // A folder row lists no file: nothing to delete.
        if (row->fileName.isEmpty()) {
            ShowNotice(kInvalidChoice, this);
            return;
        }
        const QString file = ListedFile(m_priceDir, row->fileName);
        const bool present = QFileInfo::exists(file);
        if (present) {
            const dao::Database price = OpenDB(file);
            if (GetKeyInfo(price, QStringLiteral("UserName")).toUpper() != m_userName.toUpper()) {
                ShowNotice(QStringLiteral("您没有权限删除当前价格！"), this);
                return;
            }
        }
        // A row whose file is missing goes only after the same question as any other.
        if (!ui::confirm(QStringLiteral("确信要删除价格文件[") + row->name + QStringLiteral("]!"),
                         QStringLiteral("提示"), this))
            return;
        // Asked without waiting: the answered question must not leave the window frozen. The
        // index is asked too, since removing the row would wait for its lock after the file went.
        QString held;
        {
            const ui::WaitCursor wait;
            if (present && m_DBEngine().isHeldElsewhere(file))
                held = QStringLiteral("价格文件正在编辑，无法删除！");
            else if (m_DBEngine().isHeldElsewhere(indexFile()))
                held = QStringLiteral("价格文件目录正被其他程序使用，请稍后再删除！");
            if (held.isEmpty()) {
                if (present) {
                    QFile doomed(file);
                    if (!doomed.remove())
                        throw PriceError(
                            QStringLiteral("%1：%2").arg(QDir::toNativeSeparators(file), doomed.errorString()));
                }
                com::invoke(m_tree, kDelNode, InvokeKind::Method);
            }
        }
        if (!held.isEmpty())
            ShowNotice(held, this);
    } catch (const std::exception &e) {
        // What was done before the failure stays done; the message says what failed.
        ShowFailure(QStringLiteral("删除价格文件"), e, this);
    }
}

void frmSelectPrice::otherFile()
{
    if (m_canOpenOther)
        OpenOtherPriceFile();
    else
        CallOtherPriceFile();
}

void frmSelectPrice::CallOtherPriceFile()
{
    const QString what = QStringLiteral("导入价格文件");
    QString copied; // a file this import put into the folder, taken out again if the import fails
    try {
        const QString source =
            ui::openFileName(QStringLiteral("导入..."), GetFileFilter(m_extension), QString(), this);
        if (source.isEmpty())
            return;
        const QString name = GetFileName(source);
        const QString target = ListedFile(m_priceDir, name);
        const QString kind = m_extension.toUpper();
        // Checked before anything is copied: a file that is no database of the folder's kind.
        if (const ImportProblem problem = importProblem(source, kind); !problem.sentence.isEmpty()) {
            ShowFailure(what, problem.sentence, problem.detail, this);
            return;
        }
        if (kind == QStringLiteral(".KXJG") && !confirmOtherLibrary(source))
            return;
        // The row is added to the index after the copy: an index another program holds would make
        // that wait and fail with the file copied, so it is asked first, without waiting.
        if (kind == QStringLiteral(".KXJG") && m_DBEngine().isHeldElsewhere(ListedFile(m_priceDir, kPriceIndexName))) {
            ShowNotice(QStringLiteral("价格文件目录正被其他程序使用，请稍后再导入！"), this);
            return;
        }
        if (!sameFile(source, target)) {
            // Refused before the question: a link in the file's place is never written through.
            file::checkTarget(target, m_priceDir);
            const bool exists = QFileInfo::exists(target);
            if (exists && !ui::confirm(QStringLiteral("导入的文件已经存在，是否覆盖！"), QStringLiteral("提示"), this))
                return;
            // Read through the engine and put in place by the journal rule (see dao::Engine); a
            // large file shows how far the copy is.
            ui::LongWork work(QStringLiteral("正在导入%1……").arg(QuotedFile(source)), this);
            m_DBEngine().copyDatabase(source, target, {m_priceDir, kindTables(kind), false},
                                      [&work](qint64 done, qint64 total) { work.step(done, total); });
            if (!exists)
                copied = target;
        }
        const dao::Database imported = OpenDB(target);
        if (kind == QStringLiteral(".KXCJ")) {
            const QString key = GetKeyInfo(imported, QStringLiteral("Key"));
            QString keyFolder;
            try {
                keyFolder = PriceFolder(GetParentPath(m_priceDir) + kPriceRootName, key);
            } catch (const PriceError &) {
            }
            if (key.isEmpty() || keyFolder.isEmpty()) {
                if (!copied.isEmpty())
                    QFile::remove(copied);
                ShowNotice(QStringLiteral("材料库的编号[") + key + QStringLiteral("]不能作为价格文件夹的名称！"), this);
                return;
            }
            if (!QFileInfo(keyFolder).isDir() && !QDir().mkdir(keyFolder))
                throw PriceError(QStringLiteral("无法建立价格文件夹%1。").arg(QuotedFile(keyFolder)));
            ExtractWithData(keyFolder, target, true, false);
        } else if (kind == QStringLiteral(".KXJG") && registersImports()) {
            const dao::Database index = OpenDB(ListedFile(m_priceDir, kPriceIndexName));
            // A file the index lists already keeps its one row.
            if (!isListed(index, name)) {
                const ui::WaitCursor wait;
                RegisterPriceFile(m_priceDir, selectedNodeID(), name, GetKeyInfo(imported, QStringLiteral("Name")),
                                  [this](const QString &text) {
                                      com::invoke(m_tree, kAddNextNode, InvokeKind::Method, {text});
                                      return qint32(selectedNodeID());
                                  });
            }
        }
        m_fileName = target;
        m_unloadState = 0;
        accept();
    } catch (const ui::UnscriptedDialogError &) {
        throw;
    } catch (const std::exception &e) {
        // The dialog stays open; a file copied in for the import that failed is taken out again.
        if (!copied.isEmpty())
            QFile::remove(copied);
        ShowFailure(what, e, this);
    }
}

bool frmSelectPrice::confirmOtherLibrary(const QString &p_Source)
{
    // Prices of a library price file are read by MateID alone: a file of another material
    // library would give its prices to this library's materials of the same IDs.
    const QString key = GetKeyInfo(OpenDB(p_Source), QStringLiteral("Key"));
    const QString own = mateKey();
    if (key.isEmpty() || key.compare(own, Qt::CaseInsensitive) == 0)
        return true;
    return ui::confirm(QStringLiteral("要导入的价格文件属于材料库[%1]，而当前是材料库[%2]的价格文件夹。\n"
                                      "价格按材料编号读取，导入后本材料库中编号相同的材料将取用另一材料库的价格。\n"
                                      "确实要导入吗？")
                           .arg(key, own),
                       QStringLiteral("提示"), this);
}

void frmSelectPrice::OpenOtherPriceFile()
{
    const QString file = ui::openFileName(QStringLiteral("打开价格文件"),
                                          QStringLiteral("价格文件(*.KXJG;*.JG)|*.KXJG;*.JG"),
                                          m_appPath + QStringLiteral("用户数据/我的价格文件/*.JG"), this);
    if (file.isEmpty())
        return;
    m_fileName = file;
    m_unloadState = 0;
    accept();
}

void frmSelectPrice::updateFolder()
{
    try {
        UpdatePriceFiles(mateKey(), m_appPath, dataPath());
    } catch (const std::exception &e) {
        ShowFailure(QStringLiteral("远程更新"), e, this);
    }
}

} // namespace qv
