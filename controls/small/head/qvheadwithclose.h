#pragma once
// A framed caption bar with an optional close glyph that raises CloseHead; hosts also use it as
// a framed background for their own children. It closes or hides nothing itself.

#include "com/control.h"

#include <memory>

namespace qv::head {

class QvHeadWithClose : public qv::com::Control
{
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{323E04FE-C3B8-4487-A838-9341F23061D0}")
    Q_CLASSINFO("InterfaceID", "{AAA16E80-C6A1-4288-AD15-2E62B200F146}")
    Q_CLASSINFO("EventsID", "{1B8B9669-9EFE-4EE2-BDB6-3F6B36E4F6AC}")
public:
    explicit QvHeadWithClose(QWidget *parent = nullptr);
    ~QvHeadWithClose() override;

    // The colour setters throw ComError (InvalidPropertyValue) for an invalid colour, after
    // keeping it.
    qv::com::OleColor BorderColor() const;
    void setBorderColor(qv::com::OleColor color);
    qv::com::OleColor BackColor() const;
    void setBackColor(qv::com::OleColor color);
    QString Caption() const;
    void setCaption(const QString &caption);
    bool ShowCloseBotton() const;
    void setShowCloseBotton(bool show);

    void initProperties() override;

    static qv::com::DispatchTable dispatchTable();

signals:
    void CloseHead();

protected:
    void resizeControl() override;
    QRect focusFrame() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace qv::head
