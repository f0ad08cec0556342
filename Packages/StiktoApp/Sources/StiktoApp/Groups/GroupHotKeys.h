#pragma once
// The group hot keys: Control-Option-1 to Control-Option-9 (the digit keys of
// the ANSI layout) switch to the scene of the first to ninth group. Slots count
// groups in their current order, so creating or deleting a group changes what
// a chord reaches without registering anything again. A chord the window
// system refuses is dropped silently. Main thread only.
#include "NebrikShared/Shared/Hotkeys/GlobalHotKey.h"
#include "Platform/Input/HotKeyCenter.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace StiktoApp {

class GroupHotKeys {
public:
    static constexpr int slotCount = 9;
    // Control and Option.
    static constexpr quint32 modifiers = 0x1800;
    // The virtual key codes of the digit keys 1 to 9.
    static constexpr std::array<quint32, slotCount> keyCodes{18, 19, 20, 21, 23, 22, 26, 28, 25};
    // The hot key identifier of slot 0; the others follow.
    static constexpr quint32 firstIdentifier = 101;

    using SwitchToSlot = std::function<void(int slot)>;

    GroupHotKeys(Platform::HotKeyCenter& center, SwitchToSlot switchToSlot);
    ~GroupHotKeys();
    GroupHotKeys(const GroupHotKeys&) = delete;
    GroupHotKeys& operator=(const GroupHotKeys&) = delete;

    // Releases the chords held, then registers all nine when enabled.
    void registerHotKeys(bool enabled);
    // The slots whose chord is registered now.
    std::vector<int> registeredSlots() const;

private:
    Platform::HotKeyCenter& m_center;
    SwitchToSlot m_switchToSlot;
    std::array<std::unique_ptr<NebrikShared::GlobalHotKey>, slotCount> m_hotKeys;
    // Handed to the hot keys' callbacks, which do nothing once this is gone.
    std::shared_ptr<GroupHotKeys*> m_self = std::make_shared<GroupHotKeys*>(this);
};

}  // namespace StiktoApp
