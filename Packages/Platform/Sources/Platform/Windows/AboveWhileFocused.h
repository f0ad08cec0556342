#pragma once
// A window of the program's that lives among the other programs' windows (the
// main window) yet comes above the stickers, which always stay on top, while
// the person works in it: while it or a window of its own (a sheet or prompt
// transient for it) has the key focus, it keeps above other windows and is
// raised on top of them, stickers and notices included; once the focus leaves
// them it drops back among the other programs' windows. A sticker that comes
// up meanwhile (a pin the person asked for) still shows on top of it.
//
// It follows QGuiApplication's focus window. Without X11 only its state
// changes. Main thread only.
#include <QObject>
#include <QPointer>
#include <QWindow>
#include <functional>

namespace Platform {

class AboveWhileFocused final : public QObject {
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

    explicit AboveWhileFocused(QWindow& window);
    AboveWhileFocused(QWindow& window, Native native);

    // Whether `focus` is the window or one transient for it, however deep.
    static bool holdsFocus(const QWindow& window, const QWindow* focus);

    bool isAbove() const { return m_above; }

private:
    void follow(const QWindow* focus);

    QPointer<QWindow> m_window;
    Native m_native;
    bool m_above = false;
};

}  // namespace Platform
