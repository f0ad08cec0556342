// The sticker-default controls: what they show of the stored defaults and what
// a choice writes.
#include "NebrikShared/Capture/PinnedContent/Settings/UI/PinnedStickerDefaultControls.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"

#include <gtest/gtest.h>

using namespace NebrikShared;

TEST(PinnedStickerDefaultControls, AnOpacityOutsideTheItemsStaysUntilOneIsChosen)
{
    EXPECT_EQ(PinnedStickerDefaultControls::opacityOptions(), (QList<int>{100, 90, 80, 60}));
    EXPECT_EQ(PinnedStickerDefaultControls::opacityOptionTitle(80), QStringLiteral("80%"));
    struct Case {
        QVariant stored;
        int shownIndex;
    };
    // 50 is read as 50, 5 as 20 (clamped), a string as the default 100.
    for (const Case& c : {Case{QVariant(), 0}, Case{50, -1}, Case{5, -1}, Case{QStringLiteral("90"), 0}}) {
        Platform::UserDefaults defaults;
        if (c.stored.isValid())
            defaults.set(QStringLiteral("pin.defaultOpacityPercent"), c.stored);
        std::unique_ptr<SettingsPopUpPicker<int>> picker(PinnedStickerDefaultControls::opacityPicker(defaults));
        EXPECT_EQ(picker->chosenIndex(), c.shownIndex);
        Q_EMIT picker->activated(1);
        EXPECT_EQ(defaults.integer(QStringLiteral("pin.defaultOpacityPercent")), 90);
        EXPECT_EQ(picker->chosenIndex(), 1);
    }
}

TEST(PinnedStickerDefaultControls, TheShadowSwitchWritesItsKey)
{
    Platform::ManualScheduler clock;
    Platform::UserDefaults defaults;
    std::unique_ptr<SettingsSwitch> shadow(PinnedStickerDefaultControls::shadowSwitch(clock, defaults));
    EXPECT_TRUE(shadow->isOn());
    shadow->click();
    EXPECT_EQ(defaults.object(QStringLiteral("pin.showsShadow")), QVariant(false));
    defaults.set(QStringLiteral("pin.showsShadow"), true);
    EXPECT_TRUE(shadow->isOn());
}
