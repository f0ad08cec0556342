// The program ends at once after its termination work: a setting changed in
// the last turn of the event loop, whose write waits for the next turn, is on
// disk all the same.
#include "Platform/Defaults/UserDefaults.h"
#include "StiktoApp/AppLifecycle/ProcessEnd.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

TEST(ProcessEndDeathTest, ASettingChangedInTheLastTurnIsOnDiskWhenTheProcessEnds)
{
    ASSERT_NE(QCoreApplication::instance(), nullptr) << "the write must wait for a turn of the event loop";
    // A child forked here writes where this test then reads.
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("defaults.json"));
    EXPECT_EXIT(
        {
            Platform::UserDefaults defaults(path);
            defaults.set(QStringLiteral("changed.last"), QStringLiteral("kept"));
            endProcessAtOnce(defaults, 7);
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_EQ(Platform::UserDefaults(path).string(QStringLiteral("changed.last")), QStringLiteral("kept"));
}

}  // namespace
}  // namespace StiktoApp
