#include "Platform/Windows/AboveWhileFocused.h"

#include "Platform/X11/X11Atoms.h"
#include "Platform/X11/X11Session.h"
#include "Platform/X11/X11Window.h"

#include <QGuiApplication>

namespace Platform {

namespace {

// The window's native window, when it has one on X11; winId() would make one.
X11::Window nativeOf(const QPointer<const QWindow>& window)
{
    if (!window || !window->handle() || !X11Session::isAvailable())
        return X11::Window();
    return X11::Window(quint32(window->winId()));
}

}  // namespace

AboveWhileFocused::Native AboveWhileFocused::standardNative(const QWindow& window)
{
    const QPointer<const QWindow> held(&window);
    Native native;
    native.keepAbove = [held](bool above) {
        const X11::Window x = nativeOf(held);
        if (!x.isValid())
            return;
        x.requestStates(above, {X11::atom("_NET_WM_STATE_ABOVE")});
        X11Session::flush();
    };
    native.raise = [held] { nativeOf(held).raise(); };
    return native;
}

AboveWhileFocused::AboveWhileFocused(QWindow& window) : AboveWhileFocused(window, standardNative(window)) {}

AboveWhileFocused::AboveWhileFocused(QWindow& window, Native native) : m_window(&window), m_native(std::move(native))
{
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) { follow(focus); });
    follow(QGuiApplication::focusWindow());
}

bool AboveWhileFocused::holdsFocus(const QWindow& window, const QWindow* focus)
{
    for (const QWindow* one = focus; one; one = one->transientParent())
        if (one == &window)
            return true;
    return false;
}

void AboveWhileFocused::follow(const QWindow* focus)
{
    const bool above = m_window && holdsFocus(*m_window, focus);
    if (above == m_above)
        return;
    m_above = above;
    if (m_native.keepAbove)
        m_native.keepAbove(above);
    // On top of the stickers, and of the notices until one is clicked.
    if (above && m_native.raise)
        m_native.raise();
}

}  // namespace Platform
