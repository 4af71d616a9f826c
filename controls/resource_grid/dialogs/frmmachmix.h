#pragma once
// "机械组成": the editor of one mix's or machine's composition, hosted by the resource grid in its
// floating band and filled for the grid's current row: the components with quantity, base and
// market price (MixComposition), adding and deleting rows, a code looked up in the library, the
// mix price recomputed and offered to the grid, the components' prices handed to the grid, the
// composition saved as the work's own or restored to the standard one, and for a machine with
// coefficient rows the panel of its shift costs. A load that fails empties the editor, so no
// save can pair the new mix with the old rows.
#include "mixcomposition.h"

#include <QSet>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

namespace qv::bar {
class Bar;
class Tool;
}
namespace qv::grid {
class Grid;
}

namespace qv::mate {

class MixHost;

class frmMachMix : public QWidget
{
    Q_OBJECT
public:
    enum MixCol {
        MixColCode = 1, MixColName, MixColUnit, MixColNumber, MixColBasePrice, MixColMarketPrice, MixColMateID,
        MixColKind, MixColFromMachDB
    };

    // Errors: com::ComError when the button or text library is missing.
    explicit frmMachMix(QWidget *parent = nullptr);
    ~frmMachMix() override;

    // The setters only store (the grid calls them in this order before LoadMixData).
    void SetControl(MixHost *p_Control) { m_Control = p_Control; }
    void SetWorkFileName(const QString &p_Name) { m_ctx.workDBFullName = p_Name; }
    void DataPath(const QString &p_Path) { m_ctx.dataPath = p_Path; }
    void deKey(const QString &p_Key) { m_ctx.deKey = p_Key; }
    void MateKey(const QString &p_Key) { m_ctx.mateKey = p_Key; }
    void WorkID(short p_WorkID) { m_ctx.workID = p_WorkID; }
    void MateKind(const QString &p_Kind) { m_ctx.mateKind = p_Kind; }
    void SetExternFileName(const QString &p_Name) { m_ctx.externFile = p_Name; }

    // Fills the editor with the composition of the mix; 0 empties it. A failure is said in a
    // box and leaves the editor empty with no mix loaded.
    void LoadMixData(qint32 p_MixID);
    // Stores the grid's rows as the work's composition of the mix (one transaction), then has the
    // grid refresh the mix's row. A failure is said; the work keeps its composition.
    void Save();
    // Deletes the work's composition of the mix and shows the standard one again.
    void CancelT();

    qint32 mixID() const { return m_MixMateID; }
    QString mixName() const { return m_MixName; }
    bool showMachPrice() const { return m_ShowMachPrice; }
    // The grid's rows as the editor holds them.
    std::vector<MixRow> rows() const;
    // The composition total as the tool bar shows it.
    double GetMixTotal() const;

    // For hosts and tests that drive the editor as a user would.
    qv::grid::Grid *grid() const { return vsgMach; }
    qv::bar::Bar *toolBar() const { return ab; }
    QWidget *button(const QString &p_Name) const;
    QString detailText(const QString &p_Box, int p_Index = 0) const;
    void clickTool(const QString &p_Name);
    void clickAnalyze();
    void clickSure();
    void clickCancel();
    void clickMachPrice();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupMixGrid();
    void setupDetails();
    void updateMachPriceButton();
    void refreshMachPriceDetail();
    void layoutForm();
    void validate(int col, bool &cancel);
    void edited(int row, int col);
    void cellMoved(int col);
    void showTotal();
    void fill(const std::vector<MixRow> &rows);
    void tellOnce(const QString &text);
    // False, said in a box, when the grid that opened the editor is read-only.
    bool writable(const QString &what);
    const dao::Database &workDatabase();

    MixContext m_ctx;
    MixHost *m_Control = nullptr;
    qint32 m_MixMateID = 0;
    QString m_MixName;
    bool m_ShowMachPrice = false;
    std::optional<dao::Database> m_ownWork; // without a grid: the work database opened here

    qv::bar::Bar *ab;
    qv::grid::Grid *vsgMach;
    QWidget *cmdSure = nullptr, *cmdCancel = nullptr, *cmdAnalyze = nullptr, *cmdMachPrice = nullptr;
    QWidget *picBox;
    std::array<QWidget *, 5> qvFixed{};
    std::array<QWidget *, 5> qvYLF{};
    std::array<QWidget *, 4> qvSYF{};
    QWidget *qvRLF = nullptr;
    QSet<QString> m_told;
};

} // namespace qv::mate
