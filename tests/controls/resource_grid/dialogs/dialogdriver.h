#pragma once
// Driving the resource grid's dialogs as a user: pressing their bordered buttons by their face.
#include <QAbstractButton>
#include <QDialog>
#include <QString>
#include <gtest/gtest.h>

namespace qv::test {

// Clicks the face of the bordered button named p_Name on p_Form.
inline void press(QDialog &p_Form, const QString &p_Name)
{
    auto *button = p_Form.findChild<QWidget *>(p_Name);
    ASSERT_NE(button, nullptr) << p_Name.toStdString();
    auto *face = button->findChild<QAbstractButton *>();
    ASSERT_NE(face, nullptr) << p_Name.toStdString();
    face->click();
}

} // namespace qv::test
