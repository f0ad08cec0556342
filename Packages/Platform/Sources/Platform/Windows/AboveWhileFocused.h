#pragma once
// A window of the program's that lives among the other programs' windows (the
// main window) yet comes above the stickers, which always stay on top, while
// the person works in it: while it or a window of its own (a sheet or prompt
// transient for it) has the key focus, it keeps above other windows and takes
// its place in the window stack at the alerts' level, raised on top; once the
// focus leaves them it drops back among the other programs' windows.
//
// It follows QGuiApplication's focus window. Without X11 only its state
// changes. Main thread only.
#include "Platform/Windows/WindowStack.h"

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <functional>

namespace Platform {

class AboveWhileFocused final : public QObject, private StackedWindow {
    Q_OBJECT
public:
    // What it does to the native window: keeps it above others or not, and
    // raises it to the top of its layer. The standard ones ask the window
    // manager (_NET_WM_STATE_ABOVE, a restack).
    struct Native {
        std::function<void(bool above)> keepAbove;
        std::function<void()> raise;
    };
    static Native standardNative(const QWindow& window);

    // The window joins `stack`, which outlives it.
    AboveWhileFocused(QWindow& window, WindowStack& stack);
    AboveWhileFocused(QWindow& window, WindowStack& stack, Native native);
    ~AboveWhileFocused() override;

    // Whether `focus` is the window or one transient for it, however deep.
    static bool holdsFocus(const QWindow& window, const QWindow* focus);

    bool isAbove() const { return m_above; }
    WindowLevel level() const { return stackLevel(); }

private:
    void follow(const QWindow* focus);

    WindowLevel stackLevel() const override { return m_above ? WindowLevel::dialog : WindowLevel::normal; }
    bool isStackVisible() const override { return m_above && m_window && m_window->isVisible(); }
    void raiseAlone() override;

    QPointer<QWindow> m_window;
    WindowStack& m_stack;
    Native m_native;
    bool m_above = false;
};

}  // namespace Platform
