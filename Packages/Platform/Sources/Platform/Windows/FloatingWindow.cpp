#include "Platform/Windows/FloatingWindow.h"

#include "Platform/Windows/WindowSizeLimit.h"
#include "Platform/X11/X11Properties.h"
#include "Platform/X11/X11Session.h"
#include "Platform/X11/X11Window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QSet>
#include <QSurfaceFormat>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace Platform {

namespace {

X11::Window nativeWindow(quint32 id)
{
    return id ? X11::Window(id) : X11::Window();
}

// Tells when the window manager writes _NET_FRAME_EXTENTS on the window; Qt
// sees the event too.
class FrameExtentsWatch final : public QAbstractNativeEventFilter {
public:
    FrameExtentsWatch(std::function<quint32()> window, std::function<void()> changed)
        : m_window(std::move(window)), m_changed(std::move(changed)), m_atom(X11::atom("_NET_FRAME_EXTENTS"))
    {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installNativeEventFilter(this);
    }
    ~FrameExtentsWatch() override
    {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (m_atom == 0)
            return false;
        const std::optional<X11::PropertyChange> change = X11::propertyChange(eventType, message);
        if (change && change->property == m_atom && change->window == m_window())
            m_changed();
        return false;
    }

private:
    std::function<quint32()> m_window;
    std::function<void()> m_changed;
    X11::Atom m_atom;
};

// Qt answers every change of a window's _NET_WM_STATE or WM_STATE with a
// round trip that reads the state back, to track minimised, maximised and full
// screen. Frameless floating windows have none of those, and while many of them
// come up at once (a large board restored) the window manager rewrites those
// properties for each, so the reads keep the event loop waiting on the server.
// Those events of our frameless windows stop here.
class WindowStateEventsOfFrameless final : public QAbstractNativeEventFilter {
public:
    static void add(quint32 window)
    {
        if (WindowStateEventsOfFrameless* filter = instance(true); filter && window)
            filter->m_windows.insert(window);
    }
    static void remove(quint32 window)
    {
        if (WindowStateEventsOfFrameless* filter = instance(false))
            filter->m_windows.remove(window);
    }
    static bool contains(quint32 window)
    {
        const WindowStateEventsOfFrameless* filter = instance(false);
        return filter && filter->m_windows.contains(window);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (m_windows.isEmpty())
            return false;
        const std::optional<X11::PropertyChange> change = X11::propertyChange(eventType, message);
        return change && (change->property == m_netWmState || change->property == m_wmState) &&
               m_windows.contains(change->window);
    }

private:
    WindowStateEventsOfFrameless() : m_netWmState(X11::atom("_NET_WM_STATE")), m_wmState(X11::atom("WM_STATE")) {}

    // One for the process, installed with the first frameless window.
    static WindowStateEventsOfFrameless* instance(bool make)
    {
        static WindowStateEventsOfFrameless* made = nullptr;
        if (!made && make && QCoreApplication::instance()) {
            made = new WindowStateEventsOfFrameless;
            QCoreApplication::instance()->installNativeEventFilter(made);
        }
        return made;
    }

    QSet<quint32> m_windows;
    X11::Atom m_netWmState;
    X11::Atom m_wmState;
};

}  // namespace

Qt::WindowFlags FloatingWindow::windowFlags(Kind kind)
{
    if (kind == Kind::framed)
        return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint;
    if (kind == Kind::overlay || kind == Kind::capture)
        flags |= Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus;
    return flags;
}

bool FloatingWindow::leavesStateChangesUnread(quint32 nativeWindow)
{
    return WindowStateEventsOfFrameless::contains(nativeWindow);
}

void FloatingWindow::prepare(QWindow& window, Kind kind)
{
    window.setFlags(windowFlags(kind));
    if (kind != Kind::framed) {
        QSurfaceFormat format = window.format();
        format.setAlphaBufferSize(8);
        window.setFormat(format);
    }
    // Qt's own switch for Qt::WA_ShowWithoutActivating: no user time on mapping,
    // so the window manager does not give the new window the focus.
    window.setProperty("_q_showWithoutActivating", true);
    const int side = WindowSizeLimit::maximumSide(window.devicePixelRatio());
    window.setMaximumSize(QSize(side, side));
}

FloatingWindow::FloatingWindow(QWindow* window, Kind kind, WindowLevel level, WindowStack& stack)
    : m_kind(kind)
    , m_level(kind == Kind::overlay ? WindowLevel::overlay : level)
    , m_stack(stack)
    , m_inputRegion(kind == Kind::overlay ? InputRegion::none() : InputRegion::whole())
{
    m_stack.add(*this);
    attach(window);
    if (kind == Kind::framed && X11Session::isAvailable()) {
        // Told after the event is handled, not inside Qt's event dispatch.
        const QPointer<FloatingWindow> self(this);
        m_extentsWatch = std::make_unique<FrameExtentsWatch>([self] { return self ? self->nativeId() : 0; },
                                                             [self] {
                                                                 QMetaObject::invokeMethod(
                                                                     self,
                                                                     [self] {
                                                                         if (self)
                                                                             Q_EMIT self->frameExtentsChanged();
                                                                     },
                                                                     Qt::QueuedConnection);
                                                             });
    }
}

FloatingWindow::~FloatingWindow()
{
    m_stack.remove(*this);
    if (m_kind != Kind::framed)
        WindowStateEventsOfFrameless::remove(nativeId());
    if (m_window)
        m_window->removeEventFilter(this);
}

void FloatingWindow::attach(QWindow* window)
{
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    m_pendingActivation.reset();
    if (!m_window)
        return;
    m_window->installEventFilter(this);
    // A native window made before this was attached (makeFloating makes it
    // first) was never announced by a surface event here.
    if (m_window->handle() && m_kind != Kind::framed && X11Session::isAvailable())
        WindowStateEventsOfFrameless::add(nativeId());
    m_mapped = m_window->handle() && m_window->isVisible();
    applyAll(m_window->isVisible());
}

quint32 FloatingWindow::nativeId() const
{
    // winId() would create the native window; only an existing one is touched.
    if (!m_window || !m_window->handle() || !X11Session::isAvailable())
        return 0;
    return quint32(m_window->winId());
}

void FloatingWindow::applyAll(bool withStates)
{
    const X11::Window native = nativeWindow(nativeId());
    if (!native.isValid())
        return;
    if (withStates)
        applyStates();
    native.setOpacity(m_opacity);
    applyInputRegion();
    native.setTextProperty(stickerIdProperty, m_stickerId);
    X11Session::flush();
}

void FloatingWindow::applyStates()
{
    const X11::Window native = nativeWindow(nativeId());
    // An override-redirect window has no window manager to ask.
    if (!native.isValid() || m_kind == Kind::overlay || m_kind == Kind::capture)
        return;
    const X11::Atom above = X11::atom("_NET_WM_STATE_ABOVE");
    QList<X11::Atom> add = {X11::atom("_NET_WM_STATE_SKIP_TASKBAR"), X11::atom("_NET_WM_STATE_SKIP_PAGER")};
    QList<X11::Atom> remove;
    (staysAbove(m_level) ? add : remove) << above;
    if (m_mapped) {
        native.requestStates(true, add);
        if (!remove.isEmpty())
            native.requestStates(false, remove);
        native.requestDesktop(X11::allDesktops);
    } else {
        // A window never mapped holds only what Qt and we put there: unless a
        // state is to go that may be there, ours are appended without reading
        // the property back (a round trip per new sticker).
        const bool mayHold = std::any_of(remove.begin(), remove.end(), [&](X11::Atom state) {
            return m_appendedStates.contains(state) ||
                   (state == above && m_window->flags().testFlag(Qt::WindowStaysOnTopHint));
        });
        if (m_neverMapped && !mayHold) {
            // All of them again: Qt may have rewritten the property meanwhile.
            native.appendStates(add);
            m_appendedStates << add;
        } else {
            native.writeStates(add, remove);
            m_appendedStates = add;
        }
        native.writeDesktop(X11::allDesktops);
    }
}

void FloatingWindow::applyInputRegion()
{
    const X11::Window native = nativeWindow(nativeId());
    if (native.isValid())
        native.setInputRegion(m_inputRegion.nativeRectangles(m_window->size(), m_window->devicePixelRatio()));
}

void FloatingWindow::setLevel(WindowLevel level)
{
    if (m_kind == Kind::overlay || level == m_level)
        return;
    const bool rises = level > m_level;
    m_level = level;
    applyStates();
    X11Session::flush();
    if (rises && isStackVisible())
        raise();
}

void FloatingWindow::show(bool withKeyFocus, quint32 userTime)
{
    if (!m_window)
        return;
    if (m_window->isVisible())
        raise();
    else
        setWindowVisible(true);
    if (withKeyFocus)
        activate(userTime);
}

void FloatingWindow::hide()
{
    if (m_window)
        setWindowVisible(false);
}

void FloatingWindow::setWindowVisible(bool visible)
{
    if (m_setVisible)
        m_setVisible(visible);
    else if (visible)
        m_window->show();
    else
        m_window->hide();
}

bool FloatingWindow::isStackVisible() const
{
    return m_window && m_window->isVisible();
}

void FloatingWindow::raiseAlone()
{
    nativeWindow(nativeId()).raise();
}

void FloatingWindow::raise()
{
    raiseAlone();
    m_stack.raised(*this);
}

std::optional<QMargins> FloatingWindow::frameExtents() const
{
    if (m_kind != Kind::framed)
        return std::nullopt;
    const std::optional<QMargins> pixels = nativeWindow(nativeId()).frameExtents();
    if (!pixels)
        return std::nullopt;
    const double ratio = m_window->devicePixelRatio() > 0 ? m_window->devicePixelRatio() : 1.0;
    const auto side = [ratio](int value) { return int(std::ceil(value / ratio)); };
    return QMargins(side(pixels->left()), side(pixels->top()), side(pixels->right()), side(pixels->bottom()));
}

void FloatingWindow::requestFrameExtents()
{
    if (m_kind != Kind::framed)
        return;
    const X11::Window native = nativeWindow(nativeId());
    if (!native.isValid())
        return;
    native.requestFrameExtents();
    X11Session::flush();
}

bool FloatingWindow::acceptsKeyFocus() const
{
    return m_window && !(m_window->flags() & Qt::WindowDoesNotAcceptFocus);
}

void FloatingWindow::setAcceptsKeyFocus(bool accepts)
{
    // Override-redirect windows never take the focus: a capture window's keys
    // come through its grab.
    if (!m_window || m_kind == Kind::overlay || m_kind == Kind::capture || acceptsKeyFocus() == accepts)
        return;
    m_window->setFlag(Qt::WindowDoesNotAcceptFocus, !accepts);
    // Qt rewrites the window's hints from its flags and asks the window manager
    // to drop _NET_WM_STATE_ABOVE, which it does not know we set: set it again.
    // A window not mapped yet gets its states when it is shown (each write
    // costs a round trip to the X server).
    if (!m_mapped)
        return;
    applyStates();
    X11Session::flush();
}

bool FloatingWindow::activate(quint32 userTime)
{
    if (!acceptsKeyFocus() || !m_window->isVisible())
        return false;
    m_pendingActivation = userTime;
    if (m_window->isExposed())
        sendPendingActivation();
    return true;
}

void FloatingWindow::sendPendingActivation()
{
    if (!m_pendingActivation || !m_window)
        return;
    const quint32 userTime = *m_pendingActivation;
    m_pendingActivation.reset();
    if (!acceptsKeyFocus())
        return;
    const X11::Window native = nativeWindow(nativeId());
    if (!native.isValid() || userTime == 0) {
        m_window->requestActivate();
        return;
    }
    QWindow* focus = QGuiApplication::focusWindow();
    const quint32 active = focus && focus->handle() ? quint32(focus->winId()) : 0;
    native.requestActivation(userTime, active);
}

void FloatingWindow::setOpacity(double opacity)
{
    m_opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
    nativeWindow(nativeId()).setOpacity(m_opacity);
}

void FloatingWindow::setInputRegion(const InputRegion& region)
{
    m_inputRegion = region;
    applyInputRegion();
    X11Session::flush();
}

void FloatingWindow::setStickerId(const QString& identifier)
{
    m_stickerId = identifier;
    nativeWindow(nativeId()).setTextProperty(stickerIdProperty, m_stickerId);
    X11Session::flush();
}

bool FloatingWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::PlatformSurface:
        // A new native window knows nothing of ours yet.
        m_mapped = false;
        m_neverMapped = true;
        m_appendedStates.clear();
        if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated) {
            if (m_kind != Kind::framed && X11Session::isAvailable())
                WindowStateEventsOfFrameless::add(nativeId());
            applyAll(m_window->isVisible());
        } else if (m_kind != Kind::framed && X11Session::isAvailable()) {
            WindowStateEventsOfFrameless::remove(nativeId());
        }
        break;
    case QEvent::Show:
        // Sent before Qt maps the window: what the window manager reads when it
        // takes the window on goes on as properties, since it dropped them when
        // the window was last withdrawn.
        m_mapped = false;
        applyAll();
        m_mapped = true;
        m_neverMapped = false;
        m_restackWhenExposed = true;
        break;
    case QEvent::Hide:
        m_mapped = false;
        m_pendingActivation.reset();
        break;
    case QEvent::Expose:
        if (m_window->isExposed()) {
            if (m_restackWhenExposed) {
                m_restackWhenExposed = false;
                // A window manager puts a frame around the window that takes
                // clicks of its own. It copies our input region onto the frame
                // when told of a change, but openbox misreads an empty region
                // when it takes the window on: tell it again now that it watches.
                applyInputRegion();
                X11Session::flush();
                m_stack.raised(*this);
            }
            sendPendingActivation();
        }
        break;
    case QEvent::MouseButtonPress:
        // The window manager raises a window that is clicked.
        m_stack.raised(*this);
        break;
    case QEvent::FocusIn:
        // And one it activates: a sticker made key would cover its own toolbar.
        m_stack.raised(*this);
        break;
    case QEvent::Resize:
        if (m_inputRegion.followsSize())
            applyInputRegion();
        break;
    default: break;
    }
    return false;
}

}  // namespace Platform
