#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "support/dbtest.h"

namespace {
class Release : public ::testing::Environment
{
public:
    void TearDown() override { testsupport::releaseAll(); }
};
} // namespace

// Every test binary runs with a (headless) application object, so windows,
// fonts and the SQL drivers behave as in the program.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new Release);
    return RUN_ALL_TESTS();
}
