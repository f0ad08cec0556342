// The program's own scroll-bar style: what a launch stores for each desktop-wide
// choice, and the scroll views that follow the stored value.
#include "NebrikCore/UI/ScrollbarStylePolicy.h"
#include "NebrikShared/Shared/UI/ScrollbarStyle.h"
#include "TestSupport/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <gtest/gtest.h>

namespace NebrikShared {
namespace {

using TestSupport::PrintTo;
namespace Policy = NebrikCore::ScrollbarStylePolicy;

TEST(ScrollbarStylePolicy, OnlyExactAlwaysClears)
{
    const QList<std::optional<QString>> setting = {std::nullopt, QStringLiteral("Automatic"),
                                                   QStringLiteral("WhenScrolling"), QStringLiteral("always")};
    for (const std::optional<QString>& global : setting)
        EXPECT_EQ(Policy::decide(global), Policy::Decision::set(QStringLiteral("WhenScrolling")))
            << global.value_or("none").toStdString();
    EXPECT_EQ(Policy::decide(QStringLiteral("Always")), Policy::Decision::clear());
}

struct OverrideCase {
    const char* name;
    std::optional<QString> global;
    QVariant storedBefore;  // invalid: nothing stored
    QVariant storedAfter;
    int writes;
};

class ScrollbarOverride : public ::testing::TestWithParam<OverrideCase> {};

TEST_P(ScrollbarOverride, StoresOnceAndLeavesItAlone)
{
    Platform::UserDefaults defaults;
    if (GetParam().storedBefore.isValid())
        defaults.set(QStringLiteral("AppleShowScrollBars"), GetParam().storedBefore);
    QSignalSpy writes(&defaults, &Platform::UserDefaults::valueChanged);
    ScrollbarStyle::applyOverride(defaults, GetParam().global);
    EXPECT_EQ(defaults.object(QStringLiteral("AppleShowScrollBars")), GetParam().storedAfter);
    EXPECT_EQ(writes.count(), GetParam().writes);
}

const QVariant whenScrolling(QStringLiteral("WhenScrolling"));

INSTANTIATE_TEST_SUITE_P(Launches, ScrollbarOverride,
                         ::testing::Values(OverrideCase{.name = "FirstLaunch",
                                                        .global = std::nullopt,
                                                        .storedBefore = {},
                                                        .storedAfter = whenScrolling,
                                                        .writes = 1},
                                           OverrideCase{.name = "LaterLaunch",
                                                        .global = std::nullopt,
                                                        .storedBefore = whenScrolling,
                                                        .storedAfter = whenScrolling,
                                                        .writes = 0},
                                           OverrideCase{.name = "AutomaticFirstLaunch",
                                                        .global = QStringLiteral("Automatic"),
                                                        .storedBefore = {},
                                                        .storedAfter = whenScrolling,
                                                        .writes = 1},
                                           OverrideCase{.name = "AutomaticLaterLaunch",
                                                        .global = QStringLiteral("Automatic"),
                                                        .storedBefore = whenScrolling,
                                                        .storedAfter = whenScrolling,
                                                        .writes = 0},
                                           OverrideCase{.name = "AlwaysRemovesTheOverride",
                                                        .global = QStringLiteral("Always"),
                                                        .storedBefore = whenScrolling,
                                                        .storedAfter = {},
                                                        .writes = 1},
                                           OverrideCase{.name = "AlwaysWithNothingStored",
                                                        .global = QStringLiteral("Always"),
                                                        .storedBefore = {},
                                                        .storedAfter = {},
                                                        .writes = 0},
                                           OverrideCase{.name = "StoredByHandDoesNotStick",
                                                        .global = std::nullopt,
                                                        .storedBefore = QStringLiteral("Always"),
                                                        .storedAfter = whenScrolling,
                                                        .writes = 1},
                                           OverrideCase{.name = "StoredNumberReplaced",
                                                        .global = std::nullopt,
                                                        .storedBefore = 5,
                                                        .storedAfter = whenScrolling,
                                                        .writes = 1}));

// A scroll area whose content is larger than it, laid out on screen.
struct Scroller {
    QScrollArea area;
    Scroller()
    {
        auto* content = new QLabel(QStringLiteral("content"));
        content->setFixedSize(1000, 1000);
        area.setWidget(content);
        area.resize(200, 200);
        area.show();
        EXPECT_TRUE(TestSupport::waitUntil([&] { return area.verticalScrollBar()->maximum() > 0; }));
    }
};

class ScrollbarStyleOnScreen : public ::testing::Test {
protected:
    ~ScrollbarStyleOnScreen() override { QApplication::setStyle(m_originalStyle); }
    const QString m_originalStyle = QApplication::style()->name();
};

TEST_F(ScrollbarStyleOnScreen, WhenScrollingOverlaysTheContentAndAnythingElseReservesRoom)
{
    Platform::UserDefaults defaults;
    ScrollbarStyle::applyOverride(defaults);
    ScrollbarStyle::applyToApplication(defaults);
    {
        Scroller transient;
        EXPECT_TRUE(transient.area.style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, &transient.area));
        // The viewport keeps the full width: the scroll bar floats over it.
        EXPECT_EQ(transient.area.viewport()->width(), transient.area.contentsRect().width());
    }

    ScrollbarStyle::applyOverride(defaults, QStringLiteral("Always"));
    ScrollbarStyle::applyToApplication(defaults);
    {
        Scroller permanent;
        EXPECT_FALSE(permanent.area.style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, &permanent.area));
        EXPECT_LT(permanent.area.viewport()->width(), permanent.area.contentsRect().width());
    }
}

}  // namespace
}  // namespace NebrikShared
