#pragma once
// The one place that knows the level of each of our windows and keeps the
// higher levels above the stickers. The window manager raises a window when it
// is clicked and we raise one when it is shown or brought forward; after any of
// those, every visible window of a higher level than both the sticker level and
// the raised window's own is raised again: lowest level first and, within a
// level, in the order they last came up, so their own order is kept.
// Main thread only.
#include "Platform/Windows/WindowLevel.h"

#include <QtGlobal>
#include <vector>

namespace Platform {

// What the stack needs of a window. FloatingWindow is the real one.
class StackedWindow {
public:
    virtual ~StackedWindow() = default;
    virtual WindowLevel stackLevel() const = 0;
    virtual bool isStackVisible() const = 0;
    // Raises this one window natively, nothing else.
    virtual void raiseAlone() = 0;
};

class WindowStack {
public:
    // The program's stack, which the composition roots hand to every maker of
    // a FloatingWindow.
    static WindowStack& shared();

    // A new window counts as the most recently raised one.
    void add(StackedWindow& window);
    void remove(StackedWindow& window);
    bool contains(const StackedWindow& window) const;
    // `window` came to the top of its level: restack the higher levels over it.
    void raised(StackedWindow& window);

private:
    struct Entry {
        StackedWindow* window;
        quint64 raisedAt;
    };
    std::vector<Entry> m_entries;
    quint64 m_clock = 0;
    // Raising natively may report back (an activation, an expose): ignored meanwhile.
    bool m_restacking = false;
};

}  // namespace Platform
