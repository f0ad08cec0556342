// The composition root: it hands out the services it was made with, and makes
// the live settings from its own store on first use.
#include "AppLifecycle/DelegateFixture.h"
#include "StiktoApp/AppLifecycle/AppServices.h"

#include <gtest/gtest.h>

using namespace StiktoApp;

TEST(AppServices, HandsOutItsFoundationsAndMakesTheLiveSettingsOnFirstUse)
{
    Platform::UserDefaults defaults;
    defaults.set(QStringLiteral("captureCardDismissSeconds"), 33);
    Platform::ManualScheduler clock;
    NebrikShared::LocalizationManager localization;
    AppServices services(
        {defaults, clock, Platform::HotKeyCenter::shared(), Platform::ApplicationCatalog::system(), localization});
    EXPECT_EQ(&services.defaults(), &defaults);
    EXPECT_EQ(&services.scheduler(), &clock);
    EXPECT_EQ(&services.localization(), &localization);
    EXPECT_EQ(&services.settingsStore().defaults(), &defaults);

    // The defaults are registered, but nothing is written before the live
    // settings are first asked for.
    EXPECT_EQ(defaults.doubleValue(QStringLiteral("barHeight")), 340.0);
    EXPECT_EQ(defaults.persistentKeys(), QStringList{QStringLiteral("captureCardDismissSeconds")});

    NebrikShared::LiveAppSettings& live = services.liveSettings();
    EXPECT_EQ(live.settings().captureCardDismissSeconds, 33);
    // The first load of an installation seeds the categories.
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("categoriesSeededLinkColor")));
    EXPECT_EQ(&services.liveSettings(), &live);
}

TEST(AppServices, ItsLiveSettingsAreTheSharedOnesAndAChangeThroughTheRootReachesTheirObservers)
{
    std::optional<NebrikShared::AppSettings> seen;
    std::optional<NebrikShared::LiveAppSettings::ObservationToken> token;
    {
        DelegateFixture desk;
        desk.launch();
        ASSERT_TRUE(NebrikShared::LiveAppSettings::hasShared());
        EXPECT_EQ(&NebrikShared::LiveAppSettings::shared(), &desk.services->liveSettings());
        token = NebrikShared::LiveAppSettings::shared().observe(
            [&](const NebrikShared::AppSettings& settings) { seen = settings; });

        // What the settings window does when the person changes a setting.
        NebrikShared::AppSettings changed = desk.services->liveSettings().settings();
        changed.captureCardDismissSeconds += 7;
        desk.delegate().applyChangedSettings(changed);
        ASSERT_TRUE(seen.has_value());
        EXPECT_EQ(seen->captureCardDismissSeconds, changed.captureCardDismissSeconds);
        EXPECT_EQ(NebrikShared::LiveAppSettings::shared().settings(), changed);
    }
    EXPECT_FALSE(NebrikShared::LiveAppSettings::hasShared()) << "the root's end ends the shared instance";
}
