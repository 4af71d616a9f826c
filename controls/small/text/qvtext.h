#pragma once
// The single-line input field of the dialogs: a text box in a thin frame that hands its text,
// selection and events to the host. Holds no data beyond the text last set, read or loaded.

#include "com/control.h"

#include <memory>

namespace qv::text {

class QvText : public qv::com::Control
{
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{0A89A99B-D5CC-44E8-8F51-E7F8C83EDDFC}")
    Q_CLASSINFO("InterfaceID", "{8FD0EE0E-430F-4D60-9EDA-34DFFCB83C13}")
    Q_CLASSINFO("EventsID", "{266CD71C-4C08-4178-AF62-9348D13E5C60}")
public:
    explicit QvText(QWidget *parent = nullptr);
    ~QvText() override;

    qv::com::OleColor BackColor() const;
    // Throws ComError (InvalidPropertyValue) for an invalid colour, after storing it.
    void setBackColor(qv::com::OleColor color);
    bool Enabled() const;
    void setTextEnabled(bool enabled);
    bool BorderStyle() const;
    void setBorderStyle(bool framed);
    // The text box's current text, which becomes the text the next save stores.
    QString Text();
    void setText(const QString &text);
    void SelText();

    void initProperties() override;

    static qv::com::DispatchTable dispatchTable();

signals:
    void Click();
    // A host that changes KeyCode changes the key the text box receives (0: none).
    void KeyDown(short &KeyCode, short &Shift);
    void Change();
    void DblClick();

protected:
    void resizeControl() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace qv::text
