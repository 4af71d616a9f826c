#pragma once
// The remark editor "编辑说明信息": a longer text edited in a plain text box, handed back on OK.
// It reads and writes no database. Ctrl+Enter is OK and Esc cancels; Enter on a focused button
// presses it.
#include "qvworkinfo_export.h"

#include <QDialog>
#include <QString>

class QPlainTextEdit;

namespace qv::workinfo {

class QVWORKINFO_EXPORT frmPub_EditSM : public QDialog
{
    Q_OBJECT
public:
    // Places its buttons ("Qv_Button.QvButton"). Errors: com::ComError when that library is missing.
    explicit frmPub_EditSM(QWidget *parent = nullptr);
    ~frmPub_EditSM() override;

    // The text to edit, set before showing; after OK the edited text. Never fail.
    QString SMStr() const { return m_text; }
    void setSMStr(const QString &p_Text) { m_text = p_Text; }
    // 1 cancelled or closed, 0 accepted. Never fails.
    qint32 GetFormUnloadState() const { return m_unloadState; }

    // Shows the text and runs the dialog modally through the dialog service.
    void ShowModal();

    QPlainTextEdit *textBox() const { return txt; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void sure();
    void cancel();

    QPlainTextEdit *txt;
    QWidget *cmdSure;
    QWidget *cmdCancel;
    QString m_text;
    qint32 m_unloadState = 1;
};

} // namespace qv::workinfo
