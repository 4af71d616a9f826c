#pragma once
// "含量分析": where the quantity of one resource of the work comes from: every quota node that
// consumes it with its code, name, unit, quantity and share, and a total row; in a bill-of-
// quantities project also grouped by the bill item above each node. The resource is its MateID
// and MateKey under every quota library. It only reads the work database; "关闭" closes it.
#include "mateform.h"

#include <QString>
#include <vector>

class QGroupBox;
class QRadioButton;

namespace qv::grid {
class Grid;
}

namespace qv::mate {

class frmAnalyzNumInDE : public MateForm
{
    Q_OBJECT
public:
    // Errors: com::ComError when the button library is missing.
    explicit frmAnalyzNumInDE(QWidget *parent = nullptr);
    ~frmAnalyzNumInDE() override;

    void SetMateID(qint32 p_MateID) { m_mateID = p_MateID; }
    void SetMateKey(const QString &p_MateKey) { m_mateKey = p_MateKey; }
    void SetWorkID(short p_WorkID) { m_workID = p_WorkID; }
    void SetWorkDBFullName(const QString &p_Name) { m_workDB = p_Name; }

    // The grid anew from the work database, one row per consuming quota node (in the order the
    // database holds the analysis) or per bill item (in order of first appearance, the
    // quantities of its nodes summed), then the shares and the total row unless the total is 0.
    // A node whose item is gone is listed by its quantity with a note for a name; nodes without
    // a bill item above them are listed together under a note.
    // Errors: dao::DaoError (the work database or its tables cannot be read); the grid then
    // holds its title row.
    void LoadDataInDE();
    void LoadDataInQD();

    qv::grid::Grid *grid() const { return F; }
    QGroupBox *options() const { return fra; }

protected:
    // Lays the grid out and loads it by quota node; a bill-of-quantities project (characters 4
    // and 5 of the work's "EditKind" are "QD") shows the two options with the first selected.
    // Errors: dao::DaoError; the form is then not shown.
    void formLoad() override;

private:
    struct Line
    {
        QString code, name, unit;
        double number = 0;
    };
    void layoutGrid();
    void showLines(const std::vector<Line> &lines);
    // Runs a load chosen by an option; a failure is said in a box.
    void loadChosen(void (frmAnalyzNumInDE::*load)());

    qv::grid::Grid *F;
    QGroupBox *fra;
    QRadioButton *optByDE;
    QRadioButton *optByQD;
    QWidget *cmdSure;
    qint32 m_mateID = 0;
    QString m_mateKey;
    short m_workID = 0;
    QString m_workDB;
};

} // namespace qv::mate
