#pragma once
// What the tray icon's menu shows, as plain values: built whole from the current
// state each time (never patched), so the widget only draws the list and reports
// which action was chosen. Each item's enablement and check state is set here
// explicitly, whether or not its action could run.
//
// Only the items whose actions the application can carry out are listed, in
// their order: pin clipboard, pin file; show the sticker list, hide stickers,
// close all, the pins set aside (while there are any); settings, quit.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerVisibilityState.h"
#include "StiktoApp/AppLifecycle/ApplicationCommand.h"
#include "StiktoApp/Settings/StiktoPreferences.h"

#include <QList>
#include <QString>
#include <optional>
#include <set>

namespace StiktoApp {

struct StatusMenuItem {
    // Without an action the item is a separator.
    std::optional<ApplicationCommand> action;
    QString title;
    // The shortcut shown beside the title; empty for none.
    QString keyText;
    bool enabled = true;
    bool checkable = false;
    bool checked = false;

    bool isSeparator() const { return !action; }
    friend bool operator==(const StatusMenuItem&, const StatusMenuItem&) = default;
};

struct StatusMenuState {
    StiktoPreferences preferences;
    // Actions whose hot key the window system refused.
    std::set<StiktoHotkeyAction> hotkeyConflicts;
    NebrikShared::PinnedStickerVisibilityState visibility = NebrikShared::PinnedStickerVisibilityState::none;
    int stickerCount = 0;
    // The pins set aside that the person has not pinned again or let go.
    int setAsideCount = 0;
};

namespace StatusMenuModel {

// The items in menu order.
QList<StatusMenuItem> build(const StatusMenuState& state);

}  // namespace StatusMenuModel

}  // namespace StiktoApp
