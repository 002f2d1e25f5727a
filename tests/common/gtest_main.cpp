#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <gtest/gtest.h>

QString testExecutableDir()
{
    return QCoreApplication::applicationDirPath();
}

// Core tests get a QGuiApplication (offscreen) so that fonts, images and
// painting work; nothing here opens a window.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery runs the executable outside CTest's environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
