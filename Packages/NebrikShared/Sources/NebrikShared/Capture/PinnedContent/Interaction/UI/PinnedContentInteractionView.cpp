#include "NebrikShared/Capture/PinnedContent/Interaction/UI/PinnedContentInteractionView.h"

#include "NebrikShared/Capture/PinnedContent/ContentHost/PinnedContentWindow.h"
#include "Platform/Geometry/ScreenGeometry.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWheelEvent>

namespace NebrikShared {

PinnedContentInteractionView::PinnedContentInteractionView(Callbacks callbacks, QWidget* parent)
    : QWidget(parent)
    , m_interaction(std::move(callbacks),
                    PinnedContentInteraction::Host{
                        [this] { makeWindowKey(); },
                        [this](QPointF origin) {
                            QWidget* w = window();
                            QRectF frame = Platform::ScreenGeometry::fromQt(QRectF(w->geometry()));
                            frame.moveTo(origin);
                            w->move(Platform::ScreenGeometry::toQt(frame).topLeft().toPoint());
                        },
                        [](Qt::CursorShape shape) { QGuiApplication::setOverrideCursor(QCursor(shape)); },
                        [] { QGuiApplication::restoreOverrideCursor(); },
                        [this](Qt::CursorShape shape) { setCursor(shape); }})
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
}

void PinnedContentInteractionView::makeWindowKey()
{
    if (PinnedContentWindow::holds(this)) {
        PinnedContentWindow::allowUserInitiatedKeyIfNeeded(this, m_lastUserTime);
        return;
    }
    window()->activateWindow();
}

QAbstractScrollArea* PinnedContentInteractionView::firstScrollArea(QWidget* root) const
{
    if (!root || root == this)
        return nullptr;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(root))
        return area;
    for (QObject* child : root->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            if (auto* found = firstScrollArea(widget))
                return found;
    }
    return nullptr;
}

void PinnedContentInteractionView::enterEvent(QEnterEvent*)
{
    m_interaction.hoverChanged(true);
}

void PinnedContentInteractionView::leaveEvent(QEvent*)
{
    m_interaction.hoverChanged(false);
}

void PinnedContentInteractionView::pressed(QMouseEvent* event, int clickCount)
{
    m_lastUserTime = quint32(event->timestamp());
    if (event->button() == Qt::RightButton) {
        m_interaction.rightPress(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const QRectF frame = Platform::ScreenGeometry::fromQt(QRectF(window()->geometry()));
    m_interaction.press(event->position(), QSizeF(size()), Platform::ScreenGeometry::fromQt(event->globalPosition()),
                        frame, clickCount);
}

void PinnedContentInteractionView::mousePressEvent(QMouseEvent* event)
{
    pressed(event, 1);
}

void PinnedContentInteractionView::mouseDoubleClickEvent(QMouseEvent* event)
{
    pressed(event, 2);
}

void PinnedContentInteractionView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        m_interaction.drag(Platform::ScreenGeometry::fromQt(event->globalPosition()));
        return;
    }
    const bool inWindow = window()->frameGeometry().contains(event->globalPosition().toPoint());
    m_interaction.pointerMoved(event->position(), QSizeF(size()), inWindow);
}

void PinnedContentInteractionView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_interaction.release();
}

void PinnedContentInteractionView::wheelEvent(QWheelEvent* event)
{
    // Fine pixel deltas come from touchpads; a wheel notch is 120 eighths of a degree.
    const double fine = event->pixelDelta().y();
    const double coarse = event->angleDelta().y() / 120.0;
    const auto route = m_interaction.scroll(fine, coarse, !event->pixelDelta().isNull(),
                                            Platform::ScreenGeometry::fromQt(event->globalPosition()));
    if (route != PinnedContentInteraction::ScrollRoute::toScrollView)
        return;
    QAbstractScrollArea* area = firstScrollArea(window());
    if (!area)
        return;
    QWidget* target = area->viewport();
    QWheelEvent forwarded(target->mapFromGlobal(event->globalPosition()), event->globalPosition(), event->pixelDelta(),
                          event->angleDelta(), event->buttons(), event->modifiers(), event->phase(), event->inverted(),
                          Qt::MouseEventNotSynthesized, event->pointingDevice());
    QCoreApplication::sendEvent(target, &forwarded);
}

}  // namespace NebrikShared
