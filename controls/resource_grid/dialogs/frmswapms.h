#pragma once
// "替换组成": the replacement methods of a material library (its TMS, the coefficient titles and
// members of TMS_Items) in a list; OK applies the chosen method to the work's composition of the
// current mix or of every listed mix (SwapOne, one transaction per mix). The library's one
// instance keeps its inputs between showings.
#include <QDialog>
#include <QString>

class QRadioButton;

namespace qv::grid {
class Grid;
}

namespace qv::mate {

class frmSwapMS : public QDialog
{
    Q_OBJECT
public:
    // Errors: com::ComError when the button library is missing.
    explicit frmSwapMS(QWidget *parent = nullptr);
    ~frmSwapMS() override;
    static frmSwapMS &shared();

    void SetMateFullName(const QString &p_Name) { m_mateFullName = p_Name; }
    void SetWorkDBFullName(const QString &p_Name) { m_workDBFullName = p_Name; }
    void SetWorkID(short p_WorkID) { m_workID = p_WorkID; }
    void SetCurMateID(qint32 p_MateID) { m_curMateID = p_MateID; }
    void SetAllMateID(const QString &p_IDs) { m_allMateID = p_IDs; }
    void SetMateKey(const QString &p_Key) { m_mateKey = p_Key; }
    // "Cancel" from each showing on, "Cur" or "All" after a swap.
    QString GetUnloadState() const { return m_unloadState; }

    // Lists the library's methods and shows the form modally; a library that cannot be read is
    // said in a box and the form is not shown.
    void ShowModal();

    qv::grid::Grid *grid() const { return F; }
    QRadioButton *optionOne() const { return optOne; }
    QRadioButton *optionAll() const { return optAll; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void load();
    void sure();

    qv::grid::Grid *F;
    QRadioButton *optOne, *optAll;
    QWidget *cmdSure = nullptr, *cmdCancel = nullptr;
    QString m_mateFullName, m_workDBFullName, m_allMateID, m_mateKey;
    short m_workID = 0;
    qint32 m_curMateID = 0;
    QString m_unloadState = QStringLiteral("Cancel");
};

} // namespace qv::mate
