// The settings record: its defaults, clamps and derived values.
#include "NebrikShared/Shared/Settings/AppSettings.h"
#include "NebrikShared/Shared/Settings/SettingsRules.h"
#include "NebrikShared/Shared/System/SiblingApp.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace NebrikCore;
using namespace NebrikShared;

namespace {

using B = GlobalHotkeyBinding;

TEST(AppSettingsRecord, DefaultsAndTheTwoPanelHotkeys)
{
    const AppSettings fieldByField;
    EXPECT_FALSE(fieldByField.openPanelHotkey.has_value());
    EXPECT_FALSE(fieldByField.pinFirstItemHotkey.has_value());
    const AppSettings& d = AppSettings::defaultSettings();
    EXPECT_EQ(d.openPanelHotkey, (B{9, 0x0300}));
    EXPECT_EQ(d.pinFirstItemHotkey, (B{35, 0x0300}));
    EXPECT_EQ(d.screenshotHotkey, (B{19, 0x0300}));
    EXPECT_EQ(d.recordingHotkey, (B{19, 0x1200}));
    EXPECT_EQ(d.translateRegionHotkey, (B{19, 0x0A00}));
    EXPECT_FALSE(d.captureTextHotkey.has_value());
    EXPECT_EQ(d.barHeight, 340);
    EXPECT_EQ(d.windowWidth, 960);
    EXPECT_EQ(d.windowHeight, 640);
    EXPECT_EQ(d.textExpansionPrefix, QStringLiteral(";"));
    EXPECT_EQ(d.categories, FilterCategory::builtinDefaults());
    EXPECT_EQ(d.annotationDrawModifier, DoubleTapModifier::command);    // Super
    EXPECT_EQ(d.presentationDrawModifier, DoubleTapModifier::command);  // Super
    EXPECT_EQ(d.captureCardCorner, CaptureCardCorner::bottomRight);
    EXPECT_EQ(d.audioRecordingQuality, AudioRecordingQuality::standard);
    EXPECT_EQ(&AppSettings::defaultSettings(), &d);  // built once
}

TEST(AppSettingsRecord, LaunchAtLoginFollowsTheTarget)
{
    EXPECT_FALSE(AppSettings::defaultSettings(BuildTarget::stiktoDirect).launchAtLogin);
    EXPECT_TRUE(AppSettings::defaultSettings(BuildTarget::nebrikDirect).launchAtLogin);
    EXPECT_FALSE(AppSettings::defaultSettings(BuildTarget::nebrikAppStore).launchAtLogin);
}

TEST(AppSettingsRecord, EqualityIsFieldByField)
{
    const AppSettings a = AppSettings::defaultSettings();
    AppSettings b = a;
    EXPECT_TRUE(a == b);
    b.windowOriginX = std::nan("");
    AppSettings c = b;
    EXPECT_FALSE(b == c);  // NaN is equal to nothing, not even itself

    AppSettings one = a;
    AppSettings two = a;
    one.blockedApps = {{"org.a", std::nullopt}, {"org.b", std::nullopt}};
    two.blockedApps = {{"org.b", std::nullopt}, {"org.a", std::nullopt}};
    EXPECT_FALSE(one == two);

    AppSettings renamed = a;
    renamed.categories[2].name = QStringLiteral("Heute");
    EXPECT_FALSE(renamed == a);
}

TEST(AppSettingsRecord, Clamps)
{
    EXPECT_EQ(SettingsRules::clampedWindowSize(100, 1000), std::make_pair(200.0, 900.0));
    EXPECT_EQ(SettingsRules::clampedWindowSize(1300, 299), std::make_pair(1280.0, 300.0));
    EXPECT_EQ(SettingsRules::clampedWindowSize(640.5, 480), std::make_pair(640.5, 480.0));
    EXPECT_EQ(SettingsRules::clampedBarHeight(600), 560);
    EXPECT_EQ(SettingsRules::clampedBarHeight(239.9), 240);
    EXPECT_EQ(SettingsRules::clampedBarHeight(400), 400);
    EXPECT_EQ(SettingsRules::clampedBarHeight(std::numeric_limits<double>::infinity()), 560);
    EXPECT_EQ(SettingsRules::clampedBarHeight(std::nan("")), 340);
    EXPECT_EQ(SettingsRules::clampedWindowSize(std::nan(""), std::nan("")), std::make_pair(960.0, 640.0));
}

TEST(AppSettingsRecord, RetentionPolicyFromHistoryLimitAndRetentionDays)
{
    struct Case {
        qint64 limit, days;
        RetentionPolicy::Count count;
        RetentionPolicy::Age age;
    };
    using C = RetentionPolicy::Count;
    using A = RetentionPolicy::Age;
    const Case cases[] = {
        {.limit = 0, .days = 0, .count = C::unlimited, .age = A::forever},
        {.limit = 100, .days = 7, .count = C::n100, .age = A::d7},
        {.limit = 500, .days = 30, .count = C::n500, .age = A::d30},
        {.limit = 2000, .days = 90, .count = C::n2000, .age = A::d90},
        {.limit = 250, .days = 1, .count = C::unlimited, .age = A::forever},
        {.limit = -100, .days = 14, .count = C::unlimited, .age = A::forever},
    };
    for (const Case& c : cases) {
        AppSettings s;
        s.historyLimit = c.limit;
        s.retentionDays = c.days;
        const RetentionPolicy policy = SettingsRules::retentionPolicy(s);
        EXPECT_EQ(policy.count, c.count) << c.limit;
        EXPECT_EQ(policy.age, c.age) << c.days;
        EXPECT_EQ(policy.attachmentByteCap, 1073741824);
    }
}

TEST(AppSettingsRecord, CaptureConfig)
{
    AppSettings s;
    s.blockedApps = {{"org.a", QStringLiteral("A")}, {"org.a", QStringLiteral("Other name")}, {"org.b", std::nullopt}};
    s.pausedUntil = 1e9;
    s.historyLimit = 100;
    CaptureConfig config = SettingsRules::captureConfig(s);
    EXPECT_EQ(config.mode, CaptureConfig::Mode::blacklist);
    EXPECT_EQ(config.blacklist, (QSet<QString>{"org.a", "org.b"}));
    EXPECT_TRUE(config.whitelist.isEmpty());
    EXPECT_FALSE(config.isPaused);  // a timed pause is not consulted
    EXPECT_EQ(config.activeInterval, 0.2);
    EXPECT_EQ(config.idleInterval, 1.0);
    EXPECT_EQ(config.idleAfter, 20.0);
    EXPECT_EQ(config.retentionPolicy.count, RetentionPolicy::Count::n100);

    s.captureMode = CaptureConfig::Mode::whitelist;
    s.paused = true;
    config = SettingsRules::captureConfig(s);
    EXPECT_EQ(config.whitelist, (QSet<QString>{"org.a", "org.b"}));
    EXPECT_TRUE(config.blacklist.isEmpty());
    EXPECT_TRUE(config.isPaused);
}

TEST(AppSettingsRecord, DoubleTapsOnlyInDirectBuilds)
{
    AppSettings s;
    s.doubleTapModifier = DoubleTapModifier::option;
    s.pinFirstItemDoubleTapModifier = DoubleTapModifier::command;
    EXPECT_EQ(SettingsRules::effectiveDoubleTapModifier(s, BuildTarget::nebrikDirect), DoubleTapModifier::option);
    EXPECT_EQ(SettingsRules::effectivePinFirstItemDoubleTapModifier(s, BuildTarget::stiktoDirect),
              DoubleTapModifier::command);
    EXPECT_EQ(SettingsRules::effectiveDoubleTapModifier(s, BuildTarget::nebrikAppStore), DoubleTapModifier::off);
    EXPECT_EQ(SettingsRules::effectivePinFirstItemDoubleTapModifier(s, BuildTarget::zelvarAppStore),
              DoubleTapModifier::off);
}

TEST(AppSettingsRecord, OnlyNebrikYieldsCaptureToItsSibling)
{
    AppSettings handedOver;
    handedOver.captureHandledBySiblingApp = true;
    const AppSettings kept;
    EXPECT_TRUE(SiblingApp::shouldYieldCapture(handedOver, BuildProduct::nebrik));
    EXPECT_FALSE(SiblingApp::shouldYieldCapture(kept, BuildProduct::nebrik));
    EXPECT_FALSE(SiblingApp::shouldYieldCapture(handedOver, BuildProduct::zelvar));
    EXPECT_FALSE(SiblingApp::shouldYieldCapture(handedOver, BuildProduct::stikto));
    EXPECT_FALSE(SiblingApp::shouldYieldCapture(handedOver));  // this build is stikto
}

TEST(AppSettingsRecord, PauseRemainingComponents)
{
    struct Case {
        double seconds;
        qint64 hours, minutes;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const qint64 max = std::numeric_limits<qint64>::max();
    const Case cases[] = {
        {.seconds = 0, .hours = 0, .minutes = 1},
        {.seconds = 59, .hours = 0, .minutes = 1},
        {.seconds = 60, .hours = 0, .minutes = 1},
        {.seconds = 61, .hours = 0, .minutes = 2},
        {.seconds = 3600, .hours = 1, .minutes = 0},
        {.seconds = 3601, .hours = 1, .minutes = 1},
        {.seconds = 7199, .hours = 2, .minutes = 0},
        {.seconds = -30, .hours = 0, .minutes = 1},
        {.seconds = std::nan(""), .hours = 0, .minutes = 1},
        {.seconds = -inf, .hours = 0, .minutes = 1},
        // Too long to count: saturates instead of overflowing.
        {.seconds = inf, .hours = max / 60, .minutes = max % 60},
        {.seconds = 1e300, .hours = max / 60, .minutes = max % 60},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsRules::pauseRemainingComponents(c.seconds), std::make_pair(c.hours, c.minutes)) << c.seconds;
}

}  // namespace
