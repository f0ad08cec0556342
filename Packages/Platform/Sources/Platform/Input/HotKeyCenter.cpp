#include "Platform/Input/HotKeyCenter.h"

#include "Platform/X11/X11HotKeyBackend.h"
#include "Platform/X11/X11Session.h"

#include <algorithm>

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
        chosen->onPressed = [this](const HotKeyCombination& c) { deliverPress(c); };
    return *chosen;
}

std::optional<HotKeyRegistration> HotKeyCenter::add(const HotKeyCombination& combination, HotKeyIdentifier identifier)
{
    const bool alreadyGrabbed =
        std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.combination == combination; });
    if (!alreadyGrabbed && !backend().grab(combination))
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
    const bool stillHeld =
        std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.combination == combination; });
    if (!stillHeld)
        backend().ungrab(combination);
}

void HotKeyCenter::setEventHandler(std::function<bool(const HotKeyIdentifier&)> handler)
{
    m_handler = std::move(handler);
}

bool HotKeyCenter::deliverPress(const HotKeyCombination& combination)
{
    const auto newest = std::find_if(m_entries.rbegin(), m_entries.rend(),
                                     [&](const Entry& e) { return e.combination == combination; });
    if (newest == m_entries.rend() || !m_handler)
        return false;
    // The handler may release hot keys; keep what it needs.
    const HotKeyIdentifier identifier = newest->identifier;
    auto handler = m_handler;
    return handler(identifier);
}

void HotKeyCenter::setBackendForTesting(HotKeyBackend* backend)
{
    if (m_testBackend)
        m_testBackend->onPressed = nullptr;
    m_testBackend = backend;
}

}  // namespace Platform
