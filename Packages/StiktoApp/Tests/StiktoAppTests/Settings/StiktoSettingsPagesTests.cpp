// The stickers and shortcuts pages as a person uses them: the sticker defaults
// written straight to the user defaults, the clear confirmation, and a hot key
// removed through its recorder.
#include "NebrikShared/Shared/Hotkeys/UI/HotkeyPillRecorder.h"
#include "NebrikShared/Shared/Settings/SettingsNavigator.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPopUpPicker.h"
#include "StiktoApp/Settings/StiktoPreferencesStore.h"
#include "StiktoApp/Settings/UI/StiktoShortcutsPage.h"
#include "StiktoApp/Settings/UI/StiktoStickersPage.h"
#include "TestSupport/TestSupport.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

class StiktoSettingsPagesTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Scheduler::setSharedForTesting(&clock); }
    void TearDown() override { Platform::Scheduler::setSharedForTesting(nullptr); }

    Platform::ManualScheduler clock;
    NebrikShared::SettingsNavigator navigator{clock};
    Platform::UserDefaults defaults;
    StiktoPreferencesStore store{defaults};
    NebrikShared::SettingsState<StiktoPreferences> preferences{store.load()};
};

TEST_F(StiktoSettingsPagesTest, AnOpacityOutsideTheItemsShowsNoneUntilOneIsChosen)
{
    defaults.set(QStringLiteral("pin.defaultOpacityPercent"), 50);
    StiktoStickersPage page(preferences.binding(), {}, &navigator, clock, defaults);
    auto* opacity = page.findChild<NebrikShared::SettingsPopUpPicker<int>*>();
    ASSERT_TRUE(opacity);
    EXPECT_EQ(opacity->chosenIndex(), -1);
    opacity->setCurrentIndex(1);
    Q_EMIT opacity->activated(1);
    EXPECT_EQ(defaults.integer(QStringLiteral("pin.defaultOpacityPercent")), 90);
    EXPECT_EQ(opacity->chosenIndex(), 1);
}

TEST_F(StiktoSettingsPagesTest, ClearingTheHistoryAsksFirstAndOnlyTheDestructiveButtonClears)
{
    int clears = 0;
    StiktoStickersPage page(
        preferences.binding(), [&] { ++clears; }, &navigator, clock, defaults);
    page.show();
    for (const bool confirm : {false, true}) {
        QTest::mouseClick(page.clearButton(), Qt::LeftButton);
        QMessageBox* box = page.clearConfirmation();
        ASSERT_TRUE(box);
        QAbstractButton* choice = nullptr;
        for (QAbstractButton* button : box->buttons())
            if ((box->buttonRole(button) == QMessageBox::DestructiveRole) == confirm)
                choice = button;
        ASSERT_TRUE(choice);
        choice->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(clears, confirm ? 1 : 0);
    }
}

TEST_F(StiktoSettingsPagesTest, ClearingADefaultedHotKeyRemovesItsEntry)
{
    StiktoShortcutsPage page(preferences.binding(), {StiktoHotkeyAction::reopenClosed}, &navigator, clock);
    NebrikShared::HotkeyPillRecorder* showList = page.recorder(StiktoHotkeyAction::showList);
    ASSERT_TRUE(showList);
    ASSERT_TRUE(showList->binding());
    showList->clickTrailingControl();
    EXPECT_FALSE(preferences.value().hotkeys.contains(StiktoHotkeyAction::showList));
    EXPECT_FALSE(showList->binding());
    // A change from elsewhere shows in the recorder.
    StiktoPreferences changed = preferences.value();
    changed.hotkeys[StiktoHotkeyAction::pinFile] = {31, NebrikShared::CarbonModifier::control};
    preferences.setValue(changed);
    EXPECT_EQ(page.recorder(StiktoHotkeyAction::pinFile)->binding(),
              (NebrikShared::GlobalHotkeyBinding{31, NebrikShared::CarbonModifier::control}));
}

}  // namespace
}  // namespace StiktoApp
