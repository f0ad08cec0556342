#pragma once
// Wheel steps anywhere on the desktop, whichever window is under the pointer:
// for windows that let clicks through, whose wheel events go to the window
// below. The monitors only observe. Each step comes with the pointer's position
// (Qt's global, top-left coordinates) and the modifiers held at that moment,
// read from the server with the step, so the source watches the pointer only
// while some monitor is installed. Main thread only.
#include <QPointF>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace Platform {

struct GlobalWheelEvent {
    // In notches; positive is away from the person (up, or left for x).
    double deltaX = 0;
    double deltaY = 0;
    QPointF position;
    Qt::KeyboardModifiers modifiers;
};

class GlobalWheelSource {
public:
    virtual ~GlobalWheelSource() = default;
    // False when the session cannot watch the wheel (no X11, no XInput2).
    virtual bool start(std::function<void(const GlobalWheelEvent&)> deliver) = 0;
    virtual void stop() = 0;
};

namespace GlobalWheelMonitor {

using Token = quint64;
using Handler = std::function<void(const GlobalWheelEvent&)>;

// Nothing when global wheel steps cannot be watched in this session.
std::optional<Token> add(Handler handler);
// Removing a token that is gone already does nothing; the last removal stops
// watching.
void remove(Token token);
bool isWatching();

// Replaces the X server as the source (nullptr restores it), only while no
// monitor is installed. Tests only.
void setSourceForTesting(GlobalWheelSource* source);

}  // namespace GlobalWheelMonitor
}  // namespace Platform
