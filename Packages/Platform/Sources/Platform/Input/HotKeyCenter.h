#pragma once
// System-wide hot keys: key combinations that reach this program whichever
// application has the focus. A combination is the stored shortcut format (a
// virtual key code and a modifier mask: command 0x100, shift 0x200, option
// 0x800, control 0x1000); on X11 it becomes a passive key grab on the root
// window, in every Num Lock / Caps Lock variant.
//
// A combination is held by one registration at a time: registering one that
// this program already holds fails just as one held by another program does,
// so that two actions never silently share a key. To change a shortcut, release
// the old registration first.
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

namespace Platform {

struct HotKeyCombination {
    quint32 keyCode = 0;
    quint32 modifiers = 0;
    friend bool operator==(const HotKeyCombination&, const HotKeyCombination&) = default;
};

// The identifier delivered with a press: a four-character signature and a number.
struct HotKeyIdentifier {
    quint32 signature = 0;
    quint32 number = 0;
    friend bool operator==(const HotKeyIdentifier&, const HotKeyIdentifier&) = default;
};

constexpr quint32 fourCharCode(const char (&code)[5])
{
    return (quint32(quint8(code[0])) << 24) | (quint32(quint8(code[1])) << 16) | (quint32(quint8(code[2])) << 8) |
           quint32(quint8(code[3]));
}

// Where grabs are made: the X server, or a test's fake.
class HotKeyBackend {
public:
    virtual ~HotKeyBackend() = default;
    // False when the window system refuses the combination (another client has
    // it, the key does not exist, no X11 session).
    virtual bool grab(const HotKeyCombination& combination) = 0;
    virtual void ungrab(const HotKeyCombination& combination) = 0;
    // Set by the center: the backend calls it once per press of a grabbed
    // combination (not for auto-repeat), with the window system's time of the
    // press (0 when it has none).
    std::function<void(const HotKeyCombination&, quint32 time)> onPressed;
};

using HotKeyRegistration = quint64;

class HotKeyCenter {
public:
    static HotKeyCenter& shared();

    // True when hot keys can be registered at all in this session (X11).
    bool isAvailable() const;

    // Grabs the combination and remembers the identifier to deliver on a press;
    // nothing when the grab is refused or a registration of this program holds
    // the combination already.
    std::optional<HotKeyRegistration> add(const HotKeyCombination& combination, HotKeyIdentifier identifier);
    // Ends one registration; the grab goes when no registration holds it any more.
    void remove(HotKeyRegistration registration);

    // Receives each press with the identifier of the combination's registration;
    // answers whether it handled it.
    void setEventHandler(std::function<bool(const HotKeyIdentifier&)> handler);
    bool hasEventHandler() const { return bool(m_handler); }

    // Delivers a press as the backend does. Answers the event handler's result.
    bool deliverPress(const HotKeyCombination& combination, quint32 time = 0);
    // The window system's time of the press being delivered, for the handler: a
    // window it opens may take the focus under focus-stealing prevention only
    // with the time of the key press that asked. 0 outside a delivery.
    quint32 pressTime() const { return m_pressTime; }

    // Replaces the X11 backend (nullptr restores it). Only while nothing is
    // registered. Tests only.
    void setBackendForTesting(HotKeyBackend* backend);

private:
    HotKeyCenter() = default;
    HotKeyBackend& backend();

    struct Entry {
        HotKeyRegistration registration;
        HotKeyCombination combination;
        HotKeyIdentifier identifier;
    };
    std::vector<Entry> m_entries;  // oldest first
    HotKeyRegistration m_last = 0;
    quint32 m_pressTime = 0;
    std::function<bool(const HotKeyIdentifier&)> m_handler;
    HotKeyBackend* m_testBackend = nullptr;
    HotKeyBackend* m_x11Backend = nullptr;
};

}  // namespace Platform
