#include "StiktoApp/AppLifecycle/StatusMenuModel.h"

#include "NebrikShared/Shared/Hotkeys/ShortcutText.h"
#include "NebrikShared/Shared/Localization/Localization.h"

namespace StiktoApp::StatusMenuModel {

namespace {

using NebrikShared::L;
using NebrikShared::PinnedStickerVisibilityState;

// An item tied to a hot-key action: the chord beside it, or the conflicted
// title without a chord when the window system refused the chord.
StatusMenuItem hotKeyBacked(const StatusMenuState& state, ApplicationCommand action, const QString& title,
                            StiktoHotkeyAction hotKey)
{
    StatusMenuItem item{action, title};
    if (state.hotkeyConflicts.count(hotKey)) {
        item.title = L(QStringLiteral("stikto.menu.conflicted"), title);
    } else if (const auto binding = state.preferences.hotkeys.find(hotKey);
               binding != state.preferences.hotkeys.end()) {
        item.keyText = binding->second.displayName();
    }
    return item;
}

}  // namespace

QList<StatusMenuItem> build(const StatusMenuState& state)
{
    QList<StatusMenuItem> items;
    items << hotKeyBacked(state, ApplicationCommand::pinClipboard, L("stikto.action.pinClipboard"),
                          StiktoHotkeyAction::pinClipboard);
    items << hotKeyBacked(state, ApplicationCommand::pinFile, L("stikto.action.pinFile"), StiktoHotkeyAction::pinFile);
    items << StatusMenuItem{};

    items << hotKeyBacked(state, ApplicationCommand::showMainWindow, L("stikto.menu.showList"),
                          StiktoHotkeyAction::showList);
    StatusMenuItem hide =
        hotKeyBacked(state, ApplicationCommand::toggleAll, L("menu.hideStickers"), StiktoHotkeyAction::toggleAll);
    hide.enabled = state.visibility != PinnedStickerVisibilityState::none;
    hide.checkable = true;
    hide.checked = state.visibility == PinnedStickerVisibilityState::allHidden;
    items << hide;
    StatusMenuItem closeAll{ApplicationCommand::closeAll, L("stikto.menu.closeAll", state.stickerCount)};
    closeAll.enabled = state.stickerCount > 0;
    items << closeAll;
    // Listed until the person decides each.
    if (state.setAsideCount > 0)
        items << StatusMenuItem{ApplicationCommand::showSetAside, L("stikto.menu.setAside", state.setAsideCount)};
    items << StatusMenuItem{};

    items << StatusMenuItem{ApplicationCommand::openSettings, L("menu.settings"),
                            NebrikShared::ShortcutText::of(Qt::CTRL | Qt::Key_Comma)};
    items << StatusMenuItem{ApplicationCommand::quit, L("menu.quit"),
                            NebrikShared::ShortcutText::of(Qt::CTRL | Qt::Key_Q)};
    return items;
}

}  // namespace StiktoApp::StatusMenuModel
