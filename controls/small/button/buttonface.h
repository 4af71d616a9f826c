#pragma once
// The face of a bordered button: caption, back colour, a picture at one of four positions, and
// a click (mouse, Space, or Enter while it has the focus); Default and Cancel answer Enter and Esc
// in its window. It draws no frame of its own but the dotted one of the keyboard focus.

#include "com/olecolor.h"
#include "com/picture.h"

#include <QAbstractButton>

class QShortcut;

namespace qv::button {

class ButtonFace : public QAbstractButton
{
    Q_OBJECT
public:
    // Where the picture sits relative to the caption.
    enum PicturePosition { PictureAbove = 0, PictureBelow = 1, PictureRight = 2, PictureLeft = 3 };
    Q_ENUM(PicturePosition)

    explicit ButtonFace(QWidget *parent = nullptr);

    qv::com::OleColor BackColor() const { return m_backColor; }
    // Throws ComError (InvalidPropertyValue) for an invalid colour.
    void setBackColor(qv::com::OleColor color);
    QString Caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }
    void setPicture(const qv::com::Picture &picture);
    qint32 PicturePos() const { return m_position; }
    void setPicturePos(qint32 position);

    // The container's Default and Cancel: Enter or Esc in the window clicks the face.
    bool isDefault() const;
    void setDefault(bool on);
    bool isCancel() const;
    void setCancel(bool on);

    QSize sizeHint() const override;

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    qv::com::OleColor m_backColor = qv::com::SystemColor::ButtonFace;
    qv::com::Picture m_picture;
    qint32 m_position = PictureAbove;
    QShortcut *m_enter;
    QShortcut *m_return;
    QShortcut *m_escape;
};

} // namespace qv::button
