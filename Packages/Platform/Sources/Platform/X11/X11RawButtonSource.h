#pragma once
// Global wheel steps from the X server: XInput2 raw presses of the wheel
// buttons (4 and 5 up and down, 6 and 7 left and right) on the root window,
// which the server reports whichever client the pointer is over. Raw events
// carry neither position nor modifiers, so each step asks the server for the
// pointer and the held modifiers; nothing is asked between steps. A connection
// of its own keeps its event selection apart from Qt's.
#include "Platform/Input/GlobalWheelMonitor.h"

#include <QObject>
#include <memory>

namespace Platform {

class X11RawButtonSource final : public QObject, public GlobalWheelSource {
public:
    X11RawButtonSource();
    ~X11RawButtonSource() override;
    bool start(std::function<void(const GlobalWheelEvent&)> deliver) override;
    void stop() override;

    // The wheel step of a core button number; none for other buttons.
    static std::optional<GlobalWheelEvent> step(int button);
    // Qt's modifiers of a core modifier mask (Control, Shift, Mod1 as Alt, Mod4
    // as Meta).
    static Qt::KeyboardModifiers modifiers(quint16 mask);

private:
    struct State;
    void readEvents();
    std::unique_ptr<State> d;
};

}  // namespace Platform
