#pragma once
// The draw modifier of a presentation. Held down, it draws for as long as it
// stays down; pressed alone and let go within the tap time, with no key, click,
// scroll or other modifier in between, it is a tap, which switches drawing.
// Fed each change of the modifier flags, it answers what the presentation
// does; the watch for spoiling clicks and scrolls is the caller's to run.
#include <QtGlobal>
#include <optional>

namespace NebrikShared {

class PresentationDrawKey {
public:
    static constexpr double tapThreshold = 0.3;

    enum class Watch { unchanged, begin, end };
    struct Change {
        // The watch for spoiling clicks and scrolls starts or ends.
        Watch watch = Watch::unchanged;
        // A tap: drawing switches, and the held state is let go.
        bool tapped = false;
    };

    // The device-independent `flags` after a change at `timestamp`, the draw
    // `modifier`'s flags, and whether they count as holding it.
    Change flagsChanged(quint64 flags, quint64 modifier, bool held, double timestamp);
    // A key, click or scroll came while the modifier was down: no tap.
    void spoil() { m_spoiled = true; }
    // Presentation stopped: nothing held, nothing watched.
    void reset();

    bool isWatching() const { return m_downAt.has_value(); }
    bool isHeld() const { return m_held; }
    // Answers whether the held state changed.
    bool setHeld(bool held);

private:
    std::optional<double> m_downAt;
    bool m_spoiled = false;
    bool m_held = false;
};

}  // namespace NebrikShared
