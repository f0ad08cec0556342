#pragma once
// The application's global hot keys: one per action that has a usable chord in
// the preferences (Command, Option or Control held; Shift alone is not enough),
// registered with the window system, and the set of actions whose chord the
// window system refused (a conflict: another program, or another action of
// this one, holds it). Each press runs the action with the X time of the press.
//
// Every registration releases all previous hot keys first, so a chord that did
// not change registers again. Main thread only.
#include "NebrikShared/Shared/Hotkeys/GlobalHotKey.h"
#include "Platform/Input/HotKeyCenter.h"
#include "StiktoApp/Settings/StiktoPreferences.h"

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace StiktoApp {

class StiktoHotKeys {
public:
    using Perform = std::function<void(StiktoHotkeyAction action, quint32 userTime)>;

    StiktoHotKeys(Platform::HotKeyCenter& center, Perform perform);
    ~StiktoHotKeys();
    StiktoHotKeys(const StiktoHotKeys&) = delete;
    StiktoHotKeys& operator=(const StiktoHotKeys&) = delete;

    // The hot key's identifier: 1 to 7 in the actions' case order.
    static quint32 identifier(StiktoHotkeyAction action);

    void registerHotKeys(const StiktoPreferences& preferences);
    const std::set<StiktoHotkeyAction>& conflicts() const { return m_conflicts; }
    bool isRegistered(StiktoHotkeyAction action) const { return m_hotKeys.count(action) > 0; }

    // Super+H hides every sticker from a sticker, which then holds the keys no
    // more: while every sticker is hidden, the same chord is held system-wide
    // and shows them again (as the toggleAll action). Nothing where another
    // program, or a hot key of this one, holds it.
    void holdRevealKey(bool hold);
    bool holdsRevealKey() const { return m_revealKey != nullptr; }
    static constexpr quint32 revealKeyIdentifier = 8;
    static constexpr quint32 revealKeyCode = 4;

private:
    Platform::HotKeyCenter& m_center;
    Perform m_perform;
    std::map<StiktoHotkeyAction, std::unique_ptr<NebrikShared::GlobalHotKey>> m_hotKeys;
    std::set<StiktoHotkeyAction> m_conflicts;
    std::unique_ptr<NebrikShared::GlobalHotKey> m_revealKey;
    // Handed to the hot keys' callbacks, which do nothing once this is gone.
    std::shared_ptr<StiktoHotKeys*> m_self = std::make_shared<StiktoHotKeys*>(this);
};

}  // namespace StiktoApp
