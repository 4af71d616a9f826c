#pragma once
// "过滤": which resource kinds the resource grid shows, as five check boxes (labour, material,
// machinery, main material, equipment) under "显示内容". The choice is kept as a setup string of
// five "1"/"0" characters between showings; OK takes it from the boxes, Cancel and the close box
// keep it. It writes nothing.
#include "mateform.h"

#include <QString>

class QCheckBox;
class QGroupBox;

namespace qv::mate {

class frmLeach : public MateForm
{
    Q_OBJECT
public:
    // Errors: com::ComError when the button library is missing.
    explicit frmLeach(QWidget *parent = nullptr);
    ~frmLeach() override;

    // 1 from the form's load on, 0 after OK.
    qint32 GetUnloadState() const { return m_unloadState; }
    // The setup string: "" until the first OK or let; read by the next load.
    QString SetupStr() const { return m_setup; }
    void setSetupStr(const QString &p_Setup) { m_setup = p_Setup; }

    // The check boxes in setup order, for hosts and tests that tick them as a user.
    QCheckBox *box(int p_Position) const;

protected:
    // Unload state 1; each box ticked by its character of the setup string ("1" ticks, any other
    // leading number but 0 ticks too, a missing or non-numeric character clears), all ticked
    // while the setup string is empty.
    void formLoad() override;
    void enterPressed() override { sure(); }

private:
    void sure();

    QGroupBox *fra;
    QCheckBox *chk[5];
    QWidget *cmdSure;
    QWidget *cmdCancel;
    QString m_setup;
    qint32 m_unloadState = 1;
};

} // namespace qv::mate
