// The tray menu's items as the person sees them for each state of the stickers
// and the hot keys.
#include "NebrikShared/Shared/Hotkeys/GlobalHotKey.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "StiktoApp/AppLifecycle/StatusMenuModel.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

using NebrikShared::PinnedStickerVisibilityState;
using TestSupport::PrintTo;

const StatusMenuItem* find(const QList<StatusMenuItem>& items, ApplicationCommand action)
{
    for (const StatusMenuItem& item : items)
        if (item.action == action)
            return &item;
    return nullptr;
}

StiktoPreferences defaults()
{
    StiktoPreferences preferences;
    for (StiktoHotkeyAction action : allCases<StiktoHotkeyAction>())
        if (auto binding = defaultBinding(action))
            preferences.hotkeys[action] = *binding;
    return preferences;
}

TEST(StatusMenuModel, ListsThePinActionsStickerCommandsAndQuitInOrder)
{
    const QList<StatusMenuItem> items = StatusMenuModel::build({defaults(), {}, PinnedStickerVisibilityState::none, 0});
    QStringList shape;
    for (const StatusMenuItem& item : items)
        shape << (item.isSeparator() ? QStringLiteral("-") : toRaw(*item.action));
    EXPECT_EQ(shape, (QStringList{"pinClipboard", "pinFile", "-", "showMainWindow", "toggleAll", "closeAll", "-",
                                  "openSettings", "quit"}));
    EXPECT_EQ(items[0].title, QStringLiteral("Pin Clipboard"));
    EXPECT_EQ(items[0].keyText, NebrikShared::GlobalHotKey::displayName(35, 0x1800));
    // No chord by default.
    EXPECT_TRUE(items[1].keyText.isEmpty());
    // The sticker list carries the show-list chord.
    EXPECT_EQ(items[3].title, QStringLiteral("Show Sticker List"));
    EXPECT_EQ(items[3].keyText, NebrikShared::GlobalHotKey::displayName(37, 0x1800));
    EXPECT_EQ(items.last().keyText, QStringLiteral("Ctrl+Q"));
}

struct StickerCase {
    const char* name;
    PinnedStickerVisibilityState visibility;
    int count;
    bool hideEnabled;
    bool hideChecked;
    bool closeEnabled;
    QString closeTitle;
};

class StatusMenuStickers : public ::testing::TestWithParam<StickerCase> {};

TEST_P(StatusMenuStickers, EnablesAndChecksTheStickerCommands)
{
    const StickerCase& c = GetParam();
    const QList<StatusMenuItem> items = StatusMenuModel::build({defaults(), {}, c.visibility, c.count});
    const StatusMenuItem* hide = find(items, ApplicationCommand::toggleAll);
    const StatusMenuItem* close = find(items, ApplicationCommand::closeAll);
    ASSERT_TRUE(hide && close);
    EXPECT_EQ(hide->enabled, c.hideEnabled);
    EXPECT_TRUE(hide->checkable);
    EXPECT_EQ(hide->checked, c.hideChecked);
    EXPECT_EQ(close->enabled, c.closeEnabled);
    EXPECT_EQ(close->title, c.closeTitle);
    // Every other item is always enabled.
    for (const StatusMenuItem& item : items)
        if (&item != hide && &item != close && !item.isSeparator()) {
            EXPECT_TRUE(item.enabled) << toRaw(*item.action).toStdString();
        }
}

INSTANTIATE_TEST_SUITE_P(States, StatusMenuStickers,
                         ::testing::Values(StickerCase{.name = "none",
                                                       .visibility = PinnedStickerVisibilityState::none,
                                                       .count = 0,
                                                       .hideEnabled = false,
                                                       .hideChecked = false,
                                                       .closeEnabled = false,
                                                       .closeTitle = "Close All Stickers (0)"},
                                           StickerCase{.name = "someVisible",
                                                       .visibility = PinnedStickerVisibilityState::someVisible,
                                                       .count = 3,
                                                       .hideEnabled = true,
                                                       .hideChecked = false,
                                                       .closeEnabled = true,
                                                       .closeTitle = "Close All Stickers (3)"},
                                           StickerCase{.name = "allHidden",
                                                       .visibility = PinnedStickerVisibilityState::allHidden,
                                                       .count = 1,
                                                       .hideEnabled = true,
                                                       .hideChecked = true,
                                                       .closeEnabled = true,
                                                       .closeTitle = "Close All Stickers (1)"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StatusMenuModel, AConflictedChordMarksItsItemAndShowsNoKey)
{
    StiktoPreferences preferences = defaults();
    preferences.hotkeys[StiktoHotkeyAction::toggleAll] = {4, 0x1800};
    const QList<StatusMenuItem> items = StatusMenuModel::build(
        {preferences, {StiktoHotkeyAction::pinClipboard}, PinnedStickerVisibilityState::someVisible, 1});
    const StatusMenuItem* pin = find(items, ApplicationCommand::pinClipboard);
    EXPECT_EQ(pin->title, QStringLiteral("Pin Clipboard (shortcut in use)"));
    EXPECT_TRUE(pin->keyText.isEmpty());
    // A bound, registered chord shows beside its item.
    EXPECT_EQ(find(items, ApplicationCommand::toggleAll)->keyText, NebrikShared::GlobalHotKey::displayName(4, 0x1800));
}

// Every key of the menu is written in the interface language's words, the hot
// keys' and the program's own alike.
TEST(StatusMenuModel, EveryKeyIsInTheInterfaceLanguagesWords)
{
    NebrikShared::LocalizationManager::shared().apply(NebrikShared::AppLanguage::de);
    const QList<StatusMenuItem> items = StatusMenuModel::build({defaults(), {}, PinnedStickerVisibilityState::none, 0});
    NebrikShared::LocalizationManager::shared().apply(NebrikShared::AppLanguage::system);
    EXPECT_EQ(find(items, ApplicationCommand::openSettings)->keyText, QStringLiteral("Strg+,"));
    EXPECT_EQ(find(items, ApplicationCommand::quit)->keyText, QStringLiteral("Strg+Q"));
    EXPECT_TRUE(find(items, ApplicationCommand::pinClipboard)->keyText.startsWith(QStringLiteral("Strg+")))
        << qPrintable(find(items, ApplicationCommand::pinClipboard)->keyText);
}

}  // namespace
}  // namespace StiktoApp
