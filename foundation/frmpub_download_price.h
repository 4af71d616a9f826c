#pragma once
// The update list dialog "更新材料价格": the server's price index as an outline tree of groups and
// price files, marked new or present and changed, with tick boxes for the files to fetch.
// It downloads nothing and writes no database; the caller reads the ticked names after it closed.
#include <QDialog>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

class QLabel;
class QPushButton;

namespace qv::dao {
class Database;
}
namespace qv::grid {
class Grid;
}

namespace qv {

class frmPub_DownLoad_Price : public QDialog
{
    Q_OBJECT
public:
    // Rows below this outline level are not listed: a server index nested deeper is damaged.
    static constexpr int kMaxLevel = 64;

    explicit frmPub_DownLoad_Price(QWidget *parent = nullptr);
    ~frmPub_DownLoad_Price() override;

    // The downloaded price index database to list.
    void SetFileFullName(QString p_V) { m_FileFullName = std::move(p_V); }
    // The data folder, "\" or "/" at its end; the local price index is read below it.
    void SetDataPath(QString p_V) { m_DataPath = std::move(p_V); }
    // The MateKey of the price folder.
    void SetMateKey(QString p_V) { m_MateKey = std::move(p_V); }

    // Load(), then shows the dialog modally through the dialog service. Errors: those of LoadRec
    // (the dialog is then not shown), those of the dialog service.
    int Show();
    // The dialog's loading: resets the count, lays out the grid's columns and calls LoadRec.
    // Errors: those of LoadRec.
    void Load();

    // Fills the laid-out grid from the downloaded index, depth first in the order the database returns
    // the rows of each parent. A row whose ID was listed before is listed without its children
    // again, and rows below kMaxLevel are left out, so a cyclic or endless tree ends.
    // Errors: dao::DaoError naming the file when either index cannot be opened or has no table
    // "Index"; PriceError when the MateKey is not a plain name.
    void LoadRec();
    // Sets the marks of one price-file row against the price folder and the open local index.
    void SetRowFeature(int p_Row, const dao::Database &p_LocalIndex);

    // Ticked price files collected by "开始更新"; 0 after any other close.
    int GetUpdateCount() const { return m_UpdateCount; }
    // The p_Index-th collected WithFileName, from 1; "" outside 1 to GetUpdateCount().
    QString GetUpdateName(int p_Index) const;

    grid::Grid &grid() const { return *m_F; }
    // The price folder whose files are looked for: data folder + "材料价格文件/" + MateKey + "/".
    QString priceFolder() const;

    // The buttons' actions, as the user triggers them.
    void tickSelectedRows();
    void startUpdate();

private:
    void LoadRec_Child(const QVariant &p_ParentID, const dao::Database &p_DB, const dao::Database &p_LocalIndex,
                       int p_Level);
    void appendRow(const QVariantMap &record, int level, bool topLevel, const dao::Database &localIndex);
    void onRowColChange();
    void onDoubleClick();

    grid::Grid *m_F;
    QLabel *m_lblTitle;
    QPushButton *m_cmdClose;
    QPushButton *m_cmdRange;
    QPushButton *m_cmdStar;
    QPushButton *m_cmdCancel;
    QPixmap m_img; // the globe of files already in the price folder

    QString m_FileFullName;
    QString m_DataPath;
    QString m_MateKey;
    int m_ColorFile = 0xFFFFFF;
    int m_ColorGroup = 0xF0F0FA;
    int m_UpdateCount = 0;
    QStringList m_UpdateNames;
    // IDs (as text) whose children were listed in this loading.
    QSet<QString> m_Listed;
    // The query of the downloaded index's rows, by the columns listed.
    QString m_Select;
};

} // namespace qv
