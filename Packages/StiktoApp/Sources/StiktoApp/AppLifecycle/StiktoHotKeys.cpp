#include "StiktoApp/AppLifecycle/StiktoHotKeys.h"

#include "StiktoApp/AppLifecycle/LogCategory.h"

namespace StiktoApp {

StiktoHotKeys::StiktoHotKeys(Platform::HotKeyCenter& center, Perform perform)
    : m_center(center), m_perform(std::move(perform))
{}

StiktoHotKeys::~StiktoHotKeys()
{
    *m_self = nullptr;
}

quint32 StiktoHotKeys::identifier(StiktoHotkeyAction action)
{
    return quint32(action) + 1;
}

void StiktoHotKeys::registerHotKeys(const StiktoPreferences& preferences)
{
    m_hotKeys.clear();
    std::set<StiktoHotkeyAction> conflicts;
    for (StiktoHotkeyAction action : allCases<StiktoHotkeyAction>()) {
        const auto binding = preferences.hotkeys.find(action);
        if (binding == preferences.hotkeys.end() || !binding->second.isValid())
            continue;
        std::weak_ptr<StiktoHotKeys*> weak = m_self;
        auto hotKey =
            NebrikShared::GlobalHotKey::create(m_center, binding->second.keyCode, binding->second.carbonModifiers,
                                               identifier(action), [weak, action] {
                                                   const auto self = weak.lock();
                                                   if (self && *self && (*self)->m_perform)
                                                       (*self)->m_perform(action, (*self)->m_center.pressTime());
                                               });
        if (hotKey) {
            m_hotKeys[action] = std::move(hotKey);
        } else {
            conflicts.insert(action);
            qCInfo(lcApp).noquote() << "hot key refused:" << toRaw(action);
        }
    }
    m_conflicts = std::move(conflicts);
}

void StiktoHotKeys::holdRevealKey(bool hold)
{
    if (!hold) {
        m_revealKey.reset();
        return;
    }
    if (m_revealKey)
        return;
    std::weak_ptr<StiktoHotKeys*> weak = m_self;
    // The sticker's own chord, Super+H: the logo key is Command to the grab.
    m_revealKey = NebrikShared::GlobalHotKey::create(m_center, revealKeyCode, NebrikShared::CarbonModifier::command,
                                                     revealKeyIdentifier, [weak] {
                                                         const auto self = weak.lock();
                                                         if (self && *self && (*self)->m_perform)
                                                             (*self)->m_perform(StiktoHotkeyAction::toggleAll,
                                                                                (*self)->m_center.pressTime());
                                                     });
}

}  // namespace StiktoApp
