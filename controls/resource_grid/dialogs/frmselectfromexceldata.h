#pragma once
// The confirmation of a spreadsheet price import, "选择": one row per pair of a resource of the
// grid (code, name, unit and the price the import would replace) and the spreadsheet item of the
// same code (its name, unit and price, highlighted), each with a tick box ticked when added. OK
// keeps the ticked pairs in list order; Cancel and the close box keep none. It writes nothing.
// The library's one instance keeps the kept pairs after it closes, until the next Load.
#include <QDialog>
#include <QString>

#include <vector>

class QKeyEvent;

namespace qv::grid {
class Grid;
}

namespace qv::mate {

class frmSelectFromExcelData : public QDialog
{
    Q_OBJECT
public:
    // Places its buttons ("Qv_Button.QvButton"). Errors: com::ComError when that library is missing.
    explicit frmSelectFromExcelData(QWidget *parent = nullptr);
    ~frmSelectFromExcelData() override;

    // The library's instance, made on first use and kept until the process ends.
    static frmSelectFromExcelData &shared();

    // Form_Load: no pair kept, the grid laid out without rows.
    void Load();
    // Appends one pair: the spreadsheet code, name, unit and price, then the resource's MateKey,
    // MateID, name, unit and current price. Never fails.
    void AddItem(const QString &p_Code, const QString &p_Name, const QString &p_Unit, double p_Price,
                 const QString &p_MateKey, qint32 p_MateID, const QString &p_MateName, const QString &p_MateUnit,
                 double p_MatePrice);
    // Shows the pairs added since Load modally through the dialog service.
    void ShowModal();

    // The pairs kept at the last OK: their count (0 after a Cancel), and by index from 1 the
    // resource's MateID and MateKey and the spreadsheet price as the row showed it.
    // Errors: std::out_of_range outside 1 to the entries kept.
    int GetCallCount() const { return m_count; }
    qint32 GetCallMateID(int p_Index) const;
    QString GetCallMateKey(int p_Index) const;
    double GetCallPrice(int p_Index) const;

    qv::grid::Grid *grid() const { return F; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Pair
    {
        QString code, name, unit;
        double price;
        QString mateKey;
        qint32 mateID;
        QString mateName, mateUnit;
        double matePrice;
    };
    struct Taken
    {
        qint32 mateID;
        QString mateKey;
        double price;
    };

    void layoutGrid();
    void fillRows();
    void sure();
    const Taken &taken(int p_Index, const char *p_Member) const;

    qv::grid::Grid *F;
    QWidget *cmdSure;
    QWidget *cmdCancel;
    std::vector<Pair> m_pairs;
    std::vector<Taken> m_taken; // kept by earlier OKs beyond m_count too
    int m_count = 0;
};

} // namespace qv::mate
