#pragma once
// The application's own preferences, kept apart from the shared settings record:
// the global hot key of each action, board restore, pin history and where the
// application shows itself. StiktoPreferencesStore reads and writes it.
#include "NebrikShared/Shared/Hotkeys/GlobalHotkeyBinding.h"
#include "StiktoApp/History/PinHistoryRetention.h"
#include "StiktoApp/Settings/StiktoHotkeyAction.h"
#include "StiktoApp/Settings/StiktoPresence.h"

#include <map>

namespace StiktoApp {

struct StiktoPreferences {
    // An action without an entry has no hot key. A record made here starts with
    // none; the store's load() fills in the defaults.
    std::map<StiktoHotkeyAction, NebrikShared::GlobalHotkeyBinding> hotkeys;
    bool restoresBoardAtLaunch = true;
    bool recordsHistory = true;
    PinHistoryRetention historyRetention = PinHistoryRetention::month;
    StiktoPresence presence = StiktoPresence::menuBar;
    // The nine group hot keys Control+Option+1 to 9.
    bool groupHotkeysEnabled = false;

    friend bool operator==(const StiktoPreferences&, const StiktoPreferences&) = default;
};

}  // namespace StiktoApp
