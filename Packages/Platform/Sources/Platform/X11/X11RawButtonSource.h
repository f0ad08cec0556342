#pragma once
// Global wheel steps (and, for those who ask, button presses) from the X server: XInput2 raw presses of the wheel
// buttons (4 and 5 up and down, 6 and 7 left and right) on the root window,
// which the server reports whichever client the pointer is over. Raw events
// carry neither position nor modifiers: the held modifiers are tracked from the
// raw presses and releases of the modifier keys, which come in order with the
// wheel's (so a key let go right after a step still counts for it), and each
// step asks the server where the pointer is; nothing is asked between steps. A
// connection of its own keeps its event selection apart from Qt's.
#include "Platform/Input/GlobalMouseMonitor.h"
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
    // Presses of buttons 1-3 while started, with the pointer's position (none:
    // they are dropped).
    void setButtonHandler(std::function<void(const GlobalMouseEvent&)> handler);
    // Reads and delivers what the server has sent so far.
    void readPending() { readEvents(); }

    // The wheel step of a core button number; none for other buttons.
    static std::optional<GlobalWheelEvent> step(int button);
    // Qt's modifiers of a core modifier mask (Control, Shift, Mod1 as Alt, Mod4
    // as Meta).
    static Qt::KeyboardModifiers modifiers(quint16 mask);
    // The modifier a key symbol holds (Alt and Meta keys as Alt, Super and
    // Hyper as Meta); none for other keys.
    static std::optional<Qt::KeyboardModifier> modifierOfKeySymbol(quint32 keySymbol);

private:
    struct State;
    void readEvents();
    std::unique_ptr<State> d;
};

}  // namespace Platform
