#pragma once
// Mouse-button presses anywhere on the desktop, on any program's window (ours
// included): for closing pop-up windows at a click elsewhere. The monitors only
// observe. Each press comes with the pointer's position (Qt's global, top-left
// coordinates), read from the server with the press, so the source watches the
// buttons only while some monitor is installed. Main thread only.
#include <QPointF>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace Platform {

struct GlobalMouseEvent {
    // 1 left, 2 middle, 3 right.
    int button = 1;
    QPointF position;
    // The server's time of the press (0: unknown): the same time Qt gives
    // the press when it lands in one of our windows.
    quint32 time = 0;
};

class GlobalMouseSource {
public:
    virtual ~GlobalMouseSource() = default;
    // False when the session cannot watch the buttons (no X11, no XInput2).
    virtual bool start(std::function<void(const GlobalMouseEvent&)> deliver) = 0;
    virtual void stop() = 0;
    // Delivers the presses the server has sent and no one has read yet.
    virtual void flush() {}
};

namespace GlobalMouseMonitor {

using Token = quint64;
using Handler = std::function<void(const GlobalMouseEvent&)>;

// Nothing when presses cannot be watched in this session.
std::optional<Token> add(Handler handler);
// Removing a token that is gone already does nothing; the last removal stops
// watching.
void remove(Token token);
bool isWatching();
// Handles the presses already sent before going on: a press that came before
// something opened must not be taken for a click after it.
void flush();

// Replaces the X server as the source (nullptr restores it), only while no
// monitor is installed. Tests only.
void setSourceForTesting(GlobalMouseSource* source);

}  // namespace GlobalMouseMonitor
}  // namespace Platform
