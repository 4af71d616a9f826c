#pragma once
// "调整机械组成材料的价格": the resources that make up machine shift costs (the calculation key
// database's MachIndex for the material library, then the library's first resources of kinds
// "QX_A" and "QX_B"), each with its price in the market-price file and, editable, the price the
// work uses; the range of the analysis to follow, the machines used in the work or every machine.
// It writes nothing; the library's one instance keeps its inputs and results between showings.
#include <QDialog>
#include <QString>

#include <vector>

class QGroupBox;
class QRadioButton;

namespace qv::grid {
class Grid;
}

namespace qv::mate {

class frmMach : public QDialog
{
    Q_OBJECT
public:
    // Errors: com::ComError when the button library is missing.
    explicit frmMach(QWidget *parent = nullptr);
    ~frmMach() override;
    static frmMach &shared();

    void SetWorkFileName(const QString &p_Name) { m_workFileName = p_Name; }
    void SetDataPath(const QString &p_Path) { m_dataPath = p_Path; }
    void SetWorkID(short p_WorkID) { m_workID = p_WorkID; }
    void SetDEKey(const QString &p_Key) { m_deKey = p_Key; }
    void SetMateKey(const QString &p_Key) { m_mateKey = p_Key; }
    // 1 from each showing on, 0 after OK with at least one row.
    qint32 UnLoadState() const { return m_unloadState; }
    // The IDs and prices OK took, index r from grid row r (index 0 unused, 0).
    void GetArrayMateInfo(std::vector<qint32> &p_IDs, std::vector<double> &p_Prices) const;
    // "Cur" or "All" as chosen at the last OK; "" before the first.
    QString GetRange() const { return m_range; }
    // Bold red when the price used differs from the file's, else plain.
    void SetRowFeater(int p_Row);

    // Fills the list and shows the form modally; a library, calculation key database or work
    // database that cannot be read is said in a box and the form is not shown.
    void ShowModal();

    qv::grid::Grid *grid() const { return F; }
    QRadioButton *optionCur() const { return optCur; }
    QRadioButton *optionAll() const { return optAll; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fill();
    void sure();
    void edited(int row, int col);

    qv::grid::Grid *F;
    QGroupBox *Frame1;
    QRadioButton *optAll, *optCur;
    QWidget *cmdSure = nullptr, *cmdCancel = nullptr;
    QString m_workFileName, m_dataPath, m_deKey, m_mateKey, m_range;
    short m_workID = 0;
    qint32 m_unloadState = 1;
    std::vector<qint32> m_ids;
    std::vector<double> m_prices;
};

} // namespace qv::mate
