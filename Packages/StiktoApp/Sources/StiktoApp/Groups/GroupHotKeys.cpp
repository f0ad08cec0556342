#include "StiktoApp/Groups/GroupHotKeys.h"

namespace StiktoApp {

GroupHotKeys::GroupHotKeys(Platform::HotKeyCenter& center, SwitchToSlot switchToSlot)
    : m_center(center), m_switchToSlot(std::move(switchToSlot))
{}

GroupHotKeys::~GroupHotKeys()
{
    *m_self = nullptr;
}

void GroupHotKeys::registerHotKeys(bool enabled)
{
    for (auto& hotKey : m_hotKeys)
        hotKey.reset();
    if (!enabled)
        return;
    for (int slot = 0; slot < slotCount; ++slot) {
        std::weak_ptr<GroupHotKeys*> weak = m_self;
        m_hotKeys[size_t(slot)] = NebrikShared::GlobalHotKey::create(m_center, keyCodes[size_t(slot)], modifiers,
                                                                     firstIdentifier + quint32(slot), [weak, slot] {
                                                                         const auto self = weak.lock();
                                                                         if (self && *self && (*self)->m_switchToSlot)
                                                                             (*self)->m_switchToSlot(slot);
                                                                     });
    }
}

std::vector<int> GroupHotKeys::registeredSlots() const
{
    std::vector<int> held;
    for (int slot = 0; slot < slotCount; ++slot)
        if (m_hotKeys[size_t(slot)])
            held.push_back(slot);
    return held;
}

}  // namespace StiktoApp
