// Entry point of every test suite: a QApplication on the offscreen platform, then GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

#include "ui/scripteddialogs.h"

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // No test may wait on a real dialog: a box that no test script answers fails the test.
    qv::ui::ScriptedDialogs::setFailureReporter([](const QString &why) { ADD_FAILURE() << why.toStdString(); });
    qv::ui::ScriptedDialogs unanswered;
    return RUN_ALL_TESTS();
}
