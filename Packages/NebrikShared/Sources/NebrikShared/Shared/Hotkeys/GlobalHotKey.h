#pragma once
// One system-wide hot key: registered for as long as the object lives. All hot
// keys of the process share one handler, which finds the callback by the hot
// key's identifier (signature "NBHK" and the caller's number).
//
// A combination is held by one hot key at a time: to change a shortcut the owner
// drops the old hot key, then makes the new one. Dropping a hot key never takes
// the callback away from a newer one with the same identifier.
#include "Platform/Input/HotKeyCenter.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {

class GlobalHotKey {
public:
    // Registers the combination with the centre, which must outlive the hot key;
    // nothing when the window system refuses it (it is taken by another program,
    // or the session has no X11) or another hot key of this program holds it.
    static std::unique_ptr<GlobalHotKey> create(Platform::HotKeyCenter& center, quint32 keyCode, quint32 modifiers,
                                                quint32 id, std::function<void()> handler);
    ~GlobalHotKey();
    GlobalHotKey(const GlobalHotKey&) = delete;
    GlobalHotKey& operator=(const GlobalHotKey&) = delete;

    quint32 id() const { return m_id; }

    // The held modifiers (Ctrl, Alt, Shift, Super) then the key label, joined by "+".
    static QString displayName(quint32 keyCode, quint32 modifiers);
    // "A", "Return", "Space" ... (named keys in the interface language); "Key" and the decimal code for keys not in the
    // table.
    static QString keyLabel(quint32 keyCode);
    // The key's character in a menu; empty for keys not in the table.
    static QString menuKeyEquivalent(quint32 keyCode);

    static constexpr quint32 defaultKeyCode = 9;
    static constexpr quint32 defaultModifiers = 768;
    static QString defaultDisplayName();

    static constexpr quint32 signature = Platform::fourCharCode("NBHK");
    static constexpr int handledStatus = 0;
    static constexpr int notHandledStatus = -9874;
    // The shared handler: calls the callback registered for the event's number
    // when the signature is ours. Answers handledStatus or notHandledStatus.
    static int handleHotKeyEvent(const std::optional<Platform::HotKeyIdentifier>& identifier);

private:
    GlobalHotKey(Platform::HotKeyCenter& center, quint32 id) : m_center(center), m_id(id) {}

    Platform::HotKeyCenter& m_center;
    std::optional<Platform::HotKeyRegistration> m_hotKeyRef;
    quint32 m_id;
};

}  // namespace NebrikShared
