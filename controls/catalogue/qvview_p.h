#pragma once
// Private state of QvView and the procedures its source files share: set-up and layout
// (qvview.cpp), loading and price columns (catalogueload.cpp), grid events (gridevents.cpp),
// library and price-file choice (librarychoice.cpp) and linked quotas (linkedquotas.cpp).
#include "cataloguequery.h"
#include "qvview.h"

#include "dao/database.h"
#include "dao/recordset.h"
#include "ui/scripteddialogs.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace qv::view {

// Dispatch IDs of the hosted tree and tool bar, as the view calls them late-bound.
namespace treeId {
constexpr int GetNodeCount = 0x60030003;
constexpr int GetNode = 0x60030004;
constexpr int LoadTree = 0x6003000F;
constexpr int GetSelectedNodeID = 0x60030016;
constexpr int NodeClick = 1;
} // namespace treeId
namespace barId {
constexpr int HideTool_Index = 0x60030002;
constexpr int HideTool_WithPrice = 0x60030003;
constexpr int ShowTool_Index = 0x60030004;
constexpr int ShowTool_WithPrice = 0x60030005;
constexpr int HideTool_Link = 0x60030008;
constexpr int ShowTool_Link = 0x60030009;
constexpr int CloseMe = 1;
constexpr int ToolClickMateIndex = 2;
constexpr int ToolClickWithPrice = 3;
constexpr int ToolClickFind = 4;
constexpr int ToolClickCall = 5;
constexpr int ToolClickLink = 6;
constexpr int ToolClickExExtend = 7;
constexpr int ToolClickExClose = 8;
} // namespace barId

class QvViewPrivate
{
public:
    explicit QvViewPrivate(QvView *owner);

    Style style() const { return styleOf(m_FindStyle); }

    // qvview.cpp
    void initViewGrid();
    void layout();
    // Runs a step the user started: a failure ends it with a message box instead of reaching
    // the event relay's log. A test script's own failure passes on.
    template <class Action> void userAction(Action &&action);
    void report(const std::exception &e) const;
    // Shows a message about a library at most once between two Loads.
    void noteOnce(const QString &library, const QString &message);

    // catalogueload.cpp
    void classClick(short p_NodeID);
    void loadData(const QString &p_dbFullName, const QString &p_Class);
    // Replaces the rows with those of a query of classRowsSql/searchRowsSql.
    void fillRows(const dao::Database &db, const CatalogueSql &query);
    void addPriceColumn(const QString &p_FileFullName);
    void fillPriceColumn(int p_Col);
    void fillPriceColumns();
    // The data folder, as the catalogue database's place gives it: the parent of its folder.
    QString dataFolder() const;
    QString quotaFolder() const { return dataFolder() + QStringLiteral("定额库/"); }

    // gridevents.cpp
    void click();
    void doubleClick();
    void keyDown(int &p_KeyCode);
    void rowColChange();
    void linkAction();
    void notesOfBillItem(const dao::Database &book, int row);
    void notesOfLinkedQuota(int row);
    void notesOfQuota(const dao::Database &library, int row);
    void insertConversionRows(int row);
    void noteOfConversionRow(int row);
    int quotaRowAbove(int row) const;
    void loadRules(qint32 p_DMID);

    // librarychoice.cpp
    void chooseLibrary();
    void choosePriceFile();
    // The material key of a library of the style: "WithMateKey" of a quota library, else "Key".
    QString materialKey(const dao::Database &p_Library) const;

    // linkedquotas.cpp
    void loadWithDE();
    // The quota library of a key: from the libraries found since the last Load, else by a scan.
    QString quotaLibrary(const QString &p_DEKey);

    QString text(int row, int col) const;
    qint32 idOf(int row) const;
    QString catalogueKey() const;

    QvView *q;
    QString m_AppPath;
    QString m_PriceDBFullPath;
    QString m_FindStyle;
    QString m_DBFullName;
    QString m_MateKey;

    QWidget *QvBar = nullptr;
    ui::Splitter *Sp = nullptr;
    QWidget *tree = nullptr;
    QWidget *box = nullptr;
    grid::Grid *F = nullptr;
    QWidget *QvHead1 = nullptr;
    ui::RichTextBox *txtSM = nullptr;

    // DEKey -> quota library file, of the linked quotas loaded since the last Load.
    QHash<QString, QString> m_QuotaLibraries;
    // Libraries reported as missing or unreadable since the last Load.
    QSet<QString> m_Noted;
};

template <class Action> void QvViewPrivate::userAction(Action &&action)
{
    try {
        action();
    } catch (const ui::UnscriptedDialogError &) {
        throw;
    } catch (const std::exception &e) {
        report(e);
    }
}

} // namespace qv::view
