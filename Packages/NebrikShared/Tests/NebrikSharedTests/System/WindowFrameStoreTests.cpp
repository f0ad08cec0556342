// The one store of the program's window frames: what it writes it reads back,
// the older array form reads the same, and anything outside the window's
// bounds reads as no frame.
#include "NebrikShared/Shared/System/WindowFrameStore.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QVariantList>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

const WindowFrameStore::Bounds bounds{QSizeF(100, 50), 10000, 30000};
const QString key = QStringLiteral("Test.frame");

}  // namespace

TEST(WindowFrameStore, WhatIsSavedComesBackAndTwoWindowsKeepTheirOwn)
{
    Platform::UserDefaults defaults;
    WindowFrameStore first(defaults, key, bounds);
    WindowFrameStore second(defaults, QStringLiteral("Other.frame"), bounds);
    EXPECT_EQ(first.load(), std::nullopt) << "nothing saved yet";
    first.save({12.5, -40, 800, 600});
    second.save({0, 0, 300, 200});
    EXPECT_EQ(first.load(), QRectF(12.5, -40, 800, 600));
    EXPECT_EQ(second.load(), QRectF(0, 0, 300, 200));
    EXPECT_EQ(defaults.string(key), QStringLiteral("12.5 -40 800 600"));
}

TEST(WindowFrameStore, AStoredFrameIsUsedOnlyWithinTheWindowsBounds)
{
    struct Case {
        const char* name;
        QVariant stored;
        std::optional<QRectF> expected;
    };
    const QList<Case> cases{
        {"text", QStringLiteral("10 20 700 500"), QRectF(10, 20, 700, 500)},
        {"the older array form", QVariantList{10, 20, 700, 500}, QRectF(10, 20, 700, 500)},
        {"array of fractions", QVariantList{10.5, 20, 700, 500.25}, QRectF(10.5, 20, 700, 500.25)},
        {"empty text", QString(), std::nullopt},
        {"three numbers", QStringLiteral("1 2 3"), std::nullopt},
        {"five numbers", QStringLiteral("1 2 800 600 5"), std::nullopt},
        {"words", QStringLiteral("a b 800 600"), std::nullopt},
        {"a decimal comma", QStringLiteral("0,5 0 800 600"), std::nullopt},
        {"not a number", QStringLiteral("0 0 nan 600"), std::nullopt},
        {"infinite", QStringLiteral("0 0 inf 600"), std::nullopt},
        {"below the minimum width", QStringLiteral("0 0 99 600"), std::nullopt},
        {"below the minimum height", QStringLiteral("0 0 800 49"), std::nullopt},
        {"a negative size", QVariantList{0, 0, -5, 10}, std::nullopt},
        {"above the largest side", QVariantList{0, 0, 1e9, 600}, std::nullopt},
        {"an origin too far out", QStringLiteral("-40000 0 800 600"), std::nullopt},
        {"a word in the array", QVariantList{1, 2, QStringLiteral("wide"), 4}, std::nullopt},
        {"an array of three", QVariantList{0, 0, 10}, std::nullopt},
        {"a number", 42, std::nullopt},
    };
    for (const Case& c : cases) {
        Platform::UserDefaults defaults;
        defaults.set(key, c.stored);
        EXPECT_EQ(WindowFrameStore(defaults, key, bounds).load(), c.expected) << c.name;
    }
}
