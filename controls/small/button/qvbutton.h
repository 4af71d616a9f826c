#pragma once
// A push button with a thin two-colour frame around a button face, persisted with its caption,
// colours, picture and Default/Cancel roles. Holds no data.

#include "com/control.h"
#include "com/picture.h"

#include <memory>

namespace qv::button {

class QvButton : public qv::com::Control
{
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{29CE796B-1DA4-4DB3-AA4B-38E02D918CB0}")
    Q_CLASSINFO("InterfaceID", "{77D3C0D7-5957-48D8-B1EE-B250BA1B07E6}")
    Q_CLASSINFO("EventsID", "{4088D23F-8E6A-460C-B719-E3B054794453}")
public:
    explicit QvButton(QWidget *parent = nullptr);
    ~QvButton() override;

    // The colour setters throw ComError (InvalidPropertyValue) for an invalid colour, after
    // storing it.
    qv::com::OleColor BackColor() const;
    void setBackColor(qv::com::OleColor color);
    qv::com::OleColor BorderColor1() const;
    void setBorderColor1(qv::com::OleColor color);
    qv::com::OleColor BorderColor2() const;
    void setBorderColor2(qv::com::OleColor color);
    QString Caption() const;
    void setCaption(const QString &caption);
    bool HideBoder() const;
    void setHideBoder(bool hide);
    qv::com::Picture Picture() const;
    void setPicture(const qv::com::Picture &picture);
    // PicPosition, Default and Cancel reach the face only when the instance is loaded again.
    qint32 PicPosition() const;
    void setPicPosition(qint32 position);
    bool Default() const;
    void setDefault(bool on);
    bool Cancel() const;
    void setCancel(bool on);

    void initProperties() override;

    static qv::com::DispatchTable dispatchTable();

signals:
    void Click();

protected:
    void resizeControl() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace qv::button
