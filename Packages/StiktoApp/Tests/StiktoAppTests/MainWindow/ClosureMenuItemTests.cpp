// A menu item that runs its stored callback, with its title as given.
#include "StiktoApp/MainWindow/ClosureMenuItem.h"

#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

TEST(ClosureMenuItem, ChoosingItRunsItsHandlerAndAnAmpersandIsPartOfTheTitle)
{
    int runs = 0;
    ClosureMenuItem item(QStringLiteral("Work & Play"), [&] { ++runs; });
    item.trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(item.text(), QStringLiteral("Work && Play"));
    EXPECT_EQ(item.iconText(), QStringLiteral("Work & Play"));
    EXPECT_TRUE(item.shortcut().isEmpty());

    item.handler = nullptr;
    item.trigger();
    EXPECT_EQ(runs, 1) << "without a handler nothing runs";
}

}  // namespace
}  // namespace StiktoApp
