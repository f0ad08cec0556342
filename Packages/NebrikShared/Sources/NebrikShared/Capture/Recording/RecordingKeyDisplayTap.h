#pragma once
// Turns key presses in any program into short labels for the key display of
// a recording: a typed character ("A", "!"), a combination ("Ctrl+Alt+⌫",
// "Shift+Super+K") or the modifiers just pressed ("Shift+Super"). It listens
// through the global keyboard monitor, which only observes. The labels are
// handed on and never logged or kept. Main thread.
#include "Platform/Input/KeyboardEvent.h"
#include "Platform/Input/KeyboardMonitors.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

namespace NebrikShared {

class RecordingKeyDisplayTap {
public:
    struct Label {
        QString text;
        // A typed character: the view joins consecutive ones.
        bool isPlain = false;
        bool operator==(const Label&) const = default;
    };
    // The character of a key (virtual key code) at a shift level: 0 alone,
    // 1 with Shift. Nothing for keys that type nothing.
    using Characters = std::function<std::optional<QString>(quint32 keyCode, int level)>;

    // Unset `characters`: the X server's keyboard map.
    explicit RecordingKeyDisplayTap(Characters characters = {});
    ~RecordingKeyDisplayTap();
    RecordingKeyDisplayTap(const RecordingKeyDisplayTap&) = delete;
    RecordingKeyDisplayTap& operator=(const RecordingKeyDisplayTap&) = delete;

    // Each label, called from the event loop, never inside the monitor.
    std::function<void(const QString& label, bool isPlain)> onCombo;

    // False where global keys cannot be watched (no XInput2 raw events, or a
    // build that does not watch the keyboard globally).
    bool start();
    // Safe when nothing runs, and repeatedly.
    void stop();
    bool isListening() const { return m_token.has_value(); }

    // The label of one event (tracking the modifiers for flags changes);
    // nothing when the event shows nothing.
    std::optional<Label> take(const Platform::KeyboardEvent& event);

    // The label of a key press alone.
    static std::optional<Label> combo(const Platform::KeyboardEvent& event, const Characters& characters);
    // The held modifiers as the program writes them, without a trailing "+":
    // "Ctrl+Alt", empty when none is held.
    static QString modifierText(quint64 flags);
    // The label of a key that types nothing (Return, arrows, F1 …); nothing
    // for other keys.
    static std::optional<QString> specialKeyName(quint32 keyCode);

private:
    Characters m_characters;
    std::optional<Platform::KeyboardMonitorToken> m_token;
    quint64 m_lastFlags = 0;
    // Guards the labels still queued when the tap goes.
    QObject m_context;
};

}  // namespace NebrikShared
