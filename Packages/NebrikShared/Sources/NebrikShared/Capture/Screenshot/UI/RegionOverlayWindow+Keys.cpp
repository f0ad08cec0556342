// The overlay's keyboard, wheel and pinch, and element picking: Qt's events
// turned into the session's keys (RegionSessionKeys) on y-up points.
#include "NebrikShared/Capture/Screenshot/RegionOverlayPreferences.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionOverlayWindow.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionOverlayWindowParts.h"
#include "Platform/Input/CommandKey.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>

namespace NebrikShared {

QPointF RegionOverlayWindow::Parts::pointer() const
{
    return m_overlay.toView(QPointF(m_overlay.mapFromGlobal(QCursor::pos())));
}

void RegionOverlayWindow::Parts::warp(QPointF view)
{
    const QPoint to = m_overlay.mapToGlobal(QPointF(view.x(), m_overlay.height() - view.y())).toPoint();
    // X reports the warp as a pointer move, which would carry the held
    // modifiers into the drag (Shift squares it): that one move is skipped.
    m_overlay.m_warpedTo = to;
    QCursor::setPos(to);
}

void RegionOverlayWindow::Parts::repaint(const QRectF& view)
{
    m_overlay.update(m_overlay.toWidget(view).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void RegionOverlayWindow::Parts::beep()
{
    QApplication::beep();
}

void RegionOverlayWindow::Parts::retakeKeyboard()
{
    m_overlay.m_grab.release();
    m_overlay.makeKey();
}

void RegionOverlayWindow::setUpKeys()
{
    RegionElementMode::Environment env;
    env.tree = m_services.accessibility;
    env.clock = &m_clock;
    env.displayFrame = m_screen.frame;
    env.mainDisplayHeight = m_primaryHeight;
    env.windows = [this] { return m_handler ? m_handler->windows() : QList<PickableWindow>{}; };
    env.changed = [this](QPointF point, std::optional<PickableWindow> window) {
        if (m_handler)
            m_handler->setElementHover(point, window);
    };
    m_elements = std::make_unique<RegionElementMode>(env);
    // A session begun with Command held picks no element until Command is let go.
    m_elements->setArmed(!Platform::CommandKey::isCommandHeld(QGuiApplication::queryKeyboardModifiers()));
    m_keys = std::make_unique<RegionSessionKeys>(*m_handler, m_elements.get(), env.tree,
                                                 RegionLoupe::zoomFromStored(m_services.preferences
                                                                                 ? m_services.preferences->loupeZoom()
                                                                                 : std::nullopt));

    m_keys->setHooks(m_hooks->keyHooks(*m_keys));
}

void RegionOverlayWindow::choosingPointerMoved(QPointF p, bool commandHeld)
{
    if (!m_elements) {
        m_handler->hover(p, {});
        return;
    }
    if (!commandHeld)
        m_elements->setArmed(true);
    if (commandHeld && !m_elements->isActive())
        m_elements->enter(p);
    else if (!commandHeld && m_elements->isActive())
        m_elements->exit();
    if (m_elements->isActive())
        m_elements->detect(p);
    else
        m_handler->hover(p, {});
}

void RegionOverlayWindow::modifiersChanged(Qt::KeyboardModifiers modifiers)
{
    if (m_keys)
        m_keys->flagsChanged(RegionKey::flagsOf(modifiers, false));
    applyCursor();
    update();
}

void RegionOverlayWindow::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (!m_keys)
        return;
    Qt::KeyboardModifiers modifiers = event->modifiers();
    const auto modifierKey = [&](bool down) {
        switch (event->key()) {
        case Qt::Key_Control: modifiers.setFlag(Platform::CommandKey::command, down); return true;
        case Qt::Key_Alt: modifiers.setFlag(Platform::CommandKey::option, down); return true;
        case Qt::Key_Shift: modifiers.setFlag(Platform::CommandKey::shift, down); return true;
        case Qt::Key_Meta: modifiers.setFlag(Platform::CommandKey::control, down); return true;
        default: return false;
        }
    };
    if (modifierKey(true)) {
        modifiersChanged(modifiers);
        return;
    }
    const std::optional<RegionKey> key = RegionKey::of(*event);
    if (!key)
        return;
    if (!m_keys->performKeyEquivalent(*key))
        m_keys->keyDown(*key);
}

void RegionOverlayWindow::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    if (!m_keys || event->isAutoRepeat())
        return;
    Qt::KeyboardModifiers modifiers = event->modifiers();
    switch (event->key()) {
    case Qt::Key_Control: modifiers.setFlag(Platform::CommandKey::command, false); break;
    case Qt::Key_Alt: modifiers.setFlag(Platform::CommandKey::option, false); break;
    case Qt::Key_Shift: modifiers.setFlag(Platform::CommandKey::shift, false); break;
    case Qt::Key_Meta: modifiers.setFlag(Platform::CommandKey::control, false); break;
    default: return;
    }
    modifiersChanged(modifiers);
}

void RegionOverlayWindow::wheelEvent(QWheelEvent* event)
{
    if (!m_keys) {
        event->ignore();
        return;
    }
    // A wheel notch is one line; touch pads report points.
    const bool precise = !event->pixelDelta().isNull();
    const double dy = precise ? event->pixelDelta().y() : event->angleDelta().y() / 120.0;
    if (m_keys->scrollWheel(dy, precise))
        event->accept();
    else
        event->ignore();
}

bool RegionOverlayWindow::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture && m_keys) {
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture && m_keys->magnify(gesture->value()))
            return true;
    }
    return QWidget::event(event);
}

}  // namespace NebrikShared
