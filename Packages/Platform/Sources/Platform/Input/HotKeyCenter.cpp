#include "Platform/Input/HotKeyCenter.h"

#include "Platform/X11/X11HotKeyBackend.h"
#include "Platform/X11/X11Session.h"

#include <algorithm>
#include <utility>

namespace Platform {

HotKeyCenter& HotKeyCenter::shared()
{
    static HotKeyCenter* center = new HotKeyCenter;
    return *center;
}

bool HotKeyCenter::isAvailable() const
{
    return m_testBackend || X11Session::isAvailable();
}

HotKeyBackend& HotKeyCenter::backend()
{
    HotKeyBackend* chosen = m_testBackend;
    if (!chosen) {
        if (!m_x11Backend)
            m_x11Backend = new X11HotKeyBackend;
        chosen = m_x11Backend;
    }
    if (!chosen->onPressed)
        chosen->onPressed = [this](const HotKeyCombination& c, quint32 time) { deliverPress(c, time); };
    return *chosen;
}

std::optional<HotKeyRegistration> HotKeyCenter::add(const HotKeyCombination& combination, HotKeyIdentifier identifier)
{
    const bool held =
        std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.combination == combination; });
    if (held || !backend().grab(combination))
        return std::nullopt;
    m_entries.push_back({++m_last, combination, identifier});
    return m_last;
}

void HotKeyCenter::remove(HotKeyRegistration registration)
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](const Entry& e) { return e.registration == registration; });
    if (it == m_entries.end())
        return;
    const HotKeyCombination combination = it->combination;
    m_entries.erase(it);
    backend().ungrab(combination);
}

void HotKeyCenter::setEventHandler(std::function<bool(const HotKeyIdentifier&)> handler)
{
    m_handler = std::move(handler);
}

bool HotKeyCenter::deliverPress(const HotKeyCombination& combination, quint32 time)
{
    const auto entry =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.combination == combination; });
    if (entry == m_entries.end() || !m_handler)
        return false;
    // The handler may release hot keys; keep what it needs.
    const HotKeyIdentifier identifier = entry->identifier;
    auto handler = m_handler;
    const quint32 outer = std::exchange(m_pressTime, time);
    const bool handled = handler(identifier);
    m_pressTime = outer;
    return handled;
}

void HotKeyCenter::setBackendForTesting(HotKeyBackend* backend)
{
    if (m_testBackend)
        m_testBackend->onPressed = nullptr;
    m_testBackend = backend;
}

}  // namespace Platform
