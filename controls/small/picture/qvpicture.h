#pragma once
// The command button of the pickers and dialogs: a framed panel with a centred caption and an
// icon, that sinks while the left button is held and raises Click on release. Holds no data.

#include "com/control.h"
#include "com/picture.h"

#include <memory>

namespace qv::picture {

class QvPicture : public qv::com::Control
{
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{3F047FAE-8E93-490B-837D-E4005196C3AC}")
    Q_CLASSINFO("InterfaceID", "{B0CEB01F-1376-4CD3-B5BB-15894BB1BBA7}")
    Q_CLASSINFO("EventsID", "{9E7C2ADF-B904-4F48-9018-3DD7E8500D75}")
    Q_CLASSINFO("picAlign", "{30CF958A-2622-475F-BDEB-E0DA68E5DDC9}")
public:
    enum picAlign { picLeft = 0, picRight = 2 };
    Q_ENUM(picAlign)

    explicit QvPicture(QWidget *parent = nullptr);
    ~QvPicture() override;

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
    qv::com::Picture Ico() const;
    void setIco(const qv::com::Picture &icon);
    qint32 IcoAlign() const;
    void setIcoAlign(qint32 align);
    short DisLeft() const;
    void setDisLeft(short twips);
    qint32 hWnd() const;

    static qv::com::DispatchTable dispatchTable();

signals:
    void Click();

protected:
    void resizeControl() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showIcon();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace qv::picture
