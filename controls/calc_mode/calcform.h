#pragma once
// What the four other-cost calculators share: the inputs the caller sets, the unload state and
// the amount, which outlive the window, the load / modal show / unload protocol through the
// dialog service, and OK, which saves the inputs in one transaction before the window unloads.
// Each calculator is one instance per library (its shared()); tests may make their own.
#include "dao/database.h"
#include "qvcalcmode_export.h"

#include <QDialog>
#include <QHash>
#include <QString>

class QLineEdit;
class QPushButton;

namespace qv::calcmode {

class QVCALCMODE_EXPORT CalcForm : public QDialog
{
    Q_OBJECT

public:
    explicit CalcForm(QWidget *parent = nullptr);
    ~CalcForm() override;

    void SetSumKind(const QString &p_SumKind) { m_sumKind = p_SumKind; }
    void SetWorkFileName(const QString &p_FileName) { m_workFile = p_FileName; }
    void SetWorkID(short p_WorkID) { m_workId = p_WorkID; }

    // 1 when the window was closed without OK (and from each load on), 0 after OK.
    qint32 UnloadState() const { return m_unloadState; }
    // The amount computed last.
    virtual double GetSumPrice() { return m_amount; }

    // The load step (Form_Load) unless the window is loaded already: reads the stored inputs
    // and computes the amount, without showing anything. Errors: dao::DaoError naming the
    // database (the window then stays unloaded).
    void Load();
    // The load step again, also when the window is loaded and hidden.
    void Reload();
    bool isLoaded() const { return m_loaded; }
    // Whether the last amount overflowed the number range (it is 0 then).
    bool overflowed() const { return m_overflow; }
    // Loads when needed, then shows the window modally; it is unloaded when it closes.
    // Errors: those of Load.
    void ShowModal();

protected:
    virtual void formLoad() = 0;
    // Writes the inputs of the window; runs inside the transaction of OK.
    virtual void saveInputs(const dao::Database &p_DB) = 0;
    // Places the children for the current size; a failure leaves the rest where it was.
    virtual void layoutForm() {}

    // OK: saves, sets the unload state 0 and unloads. A failed save writes nothing, says so and
    // leaves the window open with the unload state 1.
    void sure();
    void resizeEvent(QResizeEvent *event) override;

    // Enter in p_Box moves the focus to p_Next; the box selects its whole text when it gets
    // the focus.
    void moveOnEnter(QLineEdit *p_Box, QWidget *p_Next);
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPushButton *cmdSure() const { return m_cmdSure; }
    QPushButton *cmdCancel() const { return m_cmdCancel; }

    QString m_sumKind;
    QString m_workFile;
    short m_workId = 0;
    qint32 m_unloadState = 1;
    double m_amount = 0;
    bool m_overflow = false;

private:
    QPushButton *m_cmdSure;
    QPushButton *m_cmdCancel;
    QHash<QObject *, QWidget *> m_enterNext;
    bool m_loaded = false;
};

// The library's one instance of a calculator, made on first use and kept until the process ends.
template <class Form> Form &sharedForm()
{
    static Form *instance = new Form;
    return *instance;
}

// Moves a child to a box given in twips (15 a pixel).
void placeTwips(QWidget *p_Widget, double p_Left, double p_Top, double p_Width, double p_Height);
// The inner width and height of a widget in twips.
double widthTwips(const QWidget *p_Widget);
double heightTwips(const QWidget *p_Widget);

} // namespace qv::calcmode
