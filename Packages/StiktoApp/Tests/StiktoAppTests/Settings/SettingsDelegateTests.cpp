// Settings as the delegate serves it: the tray's Settings item and the D-Bus
// action open the window with a fresh root, edits reach the running program at
// once (language, launch at login, hot keys), and the shortcut notes follow
// a new refusal without reopening.
#include "AppLifecycle/DelegateFixture.h"
#include "NebrikShared/Shared/Settings/SettingsOpenTarget.h"
#include "NebrikShared/Shared/TextRecognition/ImageAnalyzer.h"
#include "StiktoApp/AppLifecycle/ApplicationRequest.h"
#include "StiktoApp/Settings/StiktoSettingsPageModels.h"

#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

using NebrikShared::AppSettings;
using NebrikShared::GlobalHotkeyBinding;

class RecordingSettingsWindow final : public SettingsWindowHost {
public:
    explicit RecordingSettingsWindow(int& made) { ++made; }
    void show(std::unique_ptr<StiktoSettingsRootModel> model, quint32) override
    {
        m_model = std::move(model);
        ++shows;
        visible = true;
    }
    void hide() override { visible = false; }
    bool isVisible() const override { return visible; }
    StiktoSettingsRootModel* model() const override { return m_model.get(); }

    int shows = 0;
    bool visible = false;

private:
    std::unique_ptr<StiktoSettingsRootModel> m_model;
};

class SettingsDelegateTest : public ::testing::Test, protected DelegateFixture {
protected:
    SettingsDelegateTest()
    {
        services.reset();
        AppServices::Desktop desktop;
        desktop.stickers.screens = &screens;
        desktop.stickers.defaults = &defaults;
        desktop.stickers.scheduler = &scheduler;
        desktop.stickers.analyzer = &NebrikShared::ImageAnalyzer::shared();
        desktop.stickers.pasteboard = &clipboard;
        desktop.stickers.makeWindow = [this](NebrikShared::PinnedImageWindowController&) {
            return std::make_unique<FakeStickerWindow>(windows);
        };
        desktop.delegate.pasteboard = &clipboard;
        desktop.delegate.makeStatusItem = [this] {
            auto item = std::make_unique<FakeStatusItem>();
            statusItem = item.get();
            return item;
        };
        desktop.delegate.applyLaunchAtLogin = [this](bool enabled) { launchAtLogin.append(enabled); };
        desktop.delegate.makeSettingsWindow = [this](std::function<void()> onUserClose) {
            userClose = std::move(onUserClose);
            auto window = std::make_unique<RecordingSettingsWindow>(made);
            settingsWindow = window.get();
            return window;
        };
        services = std::make_unique<AppServices>(AppServices::Foundations{defaults, scheduler,
                                                                          Platform::HotKeyCenter::shared(),
                                                                          Platform::ApplicationCatalog::system(),
                                                                          localization},
                                                 nullptr, std::move(desktop));
        launch();
    }

    int made = 0;
    RecordingSettingsWindow* settingsWindow = nullptr;
    std::function<void()> userClose;
};

TEST_F(SettingsDelegateTest, TheTrayItemAndTheBusActionOpenOneWindowWithAFreshRootEachTime)
{
    ASSERT_TRUE(statusItem);
    const auto settingsItem = std::find_if(statusItem->menu.begin(), statusItem->menu.end(), [](const auto& item) {
        return item.action == ApplicationCommand::openSettings;
    });
    ASSERT_NE(settingsItem, statusItem->menu.end());
    EXPECT_EQ(settingsItem->title, NebrikShared::L(QStringLiteral("menu.settings")));

    statusItem->choose(ApplicationCommand::openSettings);
    ASSERT_TRUE(settingsWindow);
    EXPECT_TRUE(settingsWindow->visible);
    StiktoSettingsRootModel* first = settingsWindow->model();
    first->searchQuery().setValue(QStringLiteral("login"));

    userClose();
    EXPECT_FALSE(settingsWindow->visible);

    const ParsedRequest request = ApplicationRequests::action(QStringLiteral("openSettings"), {});
    ASSERT_TRUE(request.request);
    services->requests().submit(*request.request);
    deliver();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(settingsWindow->shows, 2);
    EXPECT_TRUE(settingsWindow->model()->searchQueryValue().isEmpty());
}

TEST_F(SettingsDelegateTest, EditsReachTheRunningProgramAtOnce)
{
    delegate().openSettings();
    StiktoSettingsRootModel& root = *settingsWindow->model();
    launchAtLogin.clear();
    root.settings().field(&AppSettings::launchAtLogin).setValue(true);
    EXPECT_EQ(launchAtLogin, QList<bool>{true});
    EXPECT_TRUE(services->liveSettings().settings().launchAtLogin);
    EXPECT_TRUE(services->settingsStore().load().launchAtLogin);

    root.settings().field(&AppSettings::appLanguage).setValue(NebrikShared::AppLanguage::de);
    EXPECT_EQ(localization.language(), NebrikShared::AppLanguage::de);

    // Ctrl+Alt+K for pinning the clipboard: grabbed at once, the old chord freed.
    const GlobalHotkeyBinding ctrlAltK{40,
                                       NebrikShared::CarbonModifier::control | NebrikShared::CarbonModifier::option};
    StiktoShortcutsPageModel::hotkey(root.preferences(), StiktoHotkeyAction::pinClipboard).setValue(ctrlAltK);
    EXPECT_TRUE(hotKeys.grabbed.contains(Platform::HotKeyCombination{40, 0x1800}));
    EXPECT_FALSE(hotKeys.grabbed.contains(controlOptionP));
}

TEST_F(SettingsDelegateTest, ARefusedChordShowsAsAConflictWithoutReopening)
{
    delegate().openSettings();
    StiktoSettingsRootModel& root = *settingsWindow->model();
    EXPECT_TRUE(root.conflicts().empty());
    hotKeys.refused.append(Platform::HotKeyCombination{40, 0x1800});
    const GlobalHotkeyBinding held{40, NebrikShared::CarbonModifier::control | NebrikShared::CarbonModifier::option};
    StiktoShortcutsPageModel::hotkey(root.preferences(), StiktoHotkeyAction::toggleAll).setValue(held);
    EXPECT_EQ(root.conflicts(), std::set<StiktoHotkeyAction>{StiktoHotkeyAction::toggleAll});
}

TEST_F(SettingsDelegateTest, TheAboutCommandOpensTheAboutSection)
{
    const ParsedRequest request = ApplicationRequests::action(QStringLiteral("openAbout"), {});
    ASSERT_TRUE(request.request);
    services->requests().submit(*request.request);
    deliver();
    ASSERT_TRUE(settingsWindow);
    // The window's content follows deep links once it appears; the target waits.
    const auto pending = services->settingsLinks().takePendingInitialTarget();
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->section, NebrikShared::SettingsSection::about);
}

}  // namespace
}  // namespace StiktoApp
