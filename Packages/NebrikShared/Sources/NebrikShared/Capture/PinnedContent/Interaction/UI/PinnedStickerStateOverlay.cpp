#include "NebrikShared/Capture/PinnedContent/Interaction/UI/PinnedStickerStateOverlay.h"

#include "NebrikShared/Capture/PinnedContent/ContentHost/PinnedContentSession.h"
#include "NebrikShared/Capture/PinnedContent/ContentHost/PinnedContentWindow.h"
#include "NebrikShared/Capture/PinnedContent/Interaction/PinnedCardPointer.h"
#include "NebrikShared/Capture/PinnedContent/Interaction/UI/PinnedBrowseHintCapsule.h"
#include "NebrikShared/Capture/PinnedContent/Interaction/UI/PinnedInteractiveContainerView.h"
#include "Platform/Geometry/ScreenGeometry.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWheelEvent>
#include <cmath>

namespace NebrikShared {

namespace {

constexpr double hintSeconds = 1.6;

QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

PinnedStickerStateOverlay::PinnedStickerStateOverlay(PinnedInteractiveContainerView& container,
                                                     Platform::Scheduler& scheduler)
    : QWidget(&container), m_container(container), m_scheduler(scheduler)
{
    setMouseTracking(true);
    setCursor(Qt::OpenHandCursor);
}

PinnedStickerStateOverlay::~PinnedStickerStateOverlay()
{
    m_hintWork.cancel();
}

namespace {

QAbstractScrollArea* firstScrollArea(QWidget* widget)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        return area;
    for (QObject* child : widget->children())
        if (auto* childWidget = qobject_cast<QWidget*>(child))
            if (QAbstractScrollArea* found = firstScrollArea(childWidget))
                return found;
    return nullptr;
}

}  // namespace

QWidget* PinnedStickerStateOverlay::scrollTarget(QWidget* content)
{
    if (!content)
        return nullptr;
    if (QAbstractScrollArea* area = firstScrollArea(content))
        return area->viewport();
    // A web view scrolls through the widget that takes its input.
    if (QWidget* proxy = content->focusProxy())
        return proxy;
    return content;
}

void PinnedStickerStateOverlay::mousePressEvent(QMouseEvent* event)
{
    PinnedContentWindow::allowUserInitiatedKeyIfNeeded(this, quint32(event->timestamp()));
    m_hintWork.cancel();
    if (event->button() == Qt::RightButton) {
        stickerLog([this] {
            return QStringLiteral("overlay right-click → sticker menu (sticker state, hidden=%1)")
                .arg(yesNo(isHidden()));
        });
        if (m_container.onRightClick)
            m_container.onRightClick(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // The edge layer above takes the presses on the edges.
    PinnedContentSession* session = m_container.m_session;
    m_container.m_pointer.press(event->position(), QSizeF(size()),
                                Platform::ScreenGeometry::fromQt(event->globalPosition()),
                                session ? session->frame() : QRectF(), 1, PinnedCardPointer::Edges::ignore);
    setCursor(Qt::ClosedHandCursor);
}

void PinnedStickerStateOverlay::mouseMoveEvent(QMouseEvent* event)
{
    if (m_container.onPointerMoved)
        m_container.onPointerMoved();
    if ((event->buttons() & Qt::LeftButton) && m_container.m_session)
        m_container.m_pointer.drag(Platform::ScreenGeometry::fromQt(event->globalPosition()));
}

void PinnedStickerStateOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    setCursor(Qt::OpenHandCursor);
    if (event->button() == Qt::LeftButton)
        m_container.m_pointer.release();
    else
        m_container.m_pointer.cancel();
}

void PinnedStickerStateOverlay::clicked()
{
    const QPointer<PinnedStickerStateOverlay> self(this);
    const double interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0;
    m_hintWork = m_scheduler.after(interval, [self] {
        if (self)
            self->showBrowseHint();
    });
}

void PinnedStickerStateOverlay::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_hintWork.cancel();
    if (event->button() != Qt::LeftButton)
        return;
    PinnedContentSession* session = m_container.m_session;
    m_container.m_pointer.press(event->position(), QSizeF(size()),
                                Platform::ScreenGeometry::fromQt(event->globalPosition()),
                                session ? session->frame() : QRectF(), 2, PinnedCardPointer::Edges::ignore);
}

void PinnedStickerStateOverlay::doubleClicked()
{
    stickerLog([] { return QStringLiteral("overlay double-click → enter browsing"); });
    dismissHint();
    m_container.setBrowsing(true);
}

void PinnedStickerStateOverlay::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::AltModifier) {
        // Qt turns Alt+wheel into horizontal scrolling.
        const QPoint pixels = event->pixelDelta();
        const QPoint angle = event->angleDelta();
        const bool precise = !pixels.isNull();
        double delta = precise ? (pixels.y() ? pixels.y() : pixels.x()) : (angle.y() ? angle.y() : angle.x()) / 120.0;
        if (delta != 0 && m_container.onZoomScroll)
            m_container.onZoomScroll(delta, precise, Platform::ScreenGeometry::fromQt(event->globalPosition()));
        event->accept();
        return;
    }
    QWidget* target = scrollTarget(m_container.m_content);
    if (!target)
        return;
    QWheelEvent forwarded(target->mapFromGlobal(event->globalPosition()), event->globalPosition(), event->pixelDelta(),
                          event->angleDelta(), event->buttons(), event->modifiers(), event->phase(), event->inverted(),
                          event->source());
    QCoreApplication::sendEvent(target, &forwarded);
    event->accept();
}

void PinnedStickerStateOverlay::showBrowseHint()
{
    dismissHint();
    auto* hint = new PinnedBrowseHintCapsule(m_scheduler, this);
    hint->move(
        QPoint(int(std::round((width() - hint->width()) / 2.0)), int(std::round((height() - hint->height()) / 2.0))));
    hint->show();
    hint->fadeTo(1, PinnedBrowseHintCapsule::fadeInSeconds);
    m_hint = hint;
    const QPointer<PinnedStickerStateOverlay> self(this);
    const QPointer<PinnedBrowseHintCapsule> shown(hint);
    m_hintWork = m_scheduler.after(hintSeconds, [self, shown] {
        if (!shown)
            return;
        shown->fadeTo(0, PinnedBrowseHintCapsule::fadeOutSeconds, [self, shown] {
            if (shown)
                shown->deleteLater();
            if (self && self->m_hint == shown)
                self->m_hint = nullptr;
        });
    });
}

void PinnedStickerStateOverlay::dismissHint()
{
    m_hintWork.cancel();
    if (m_hint)
        m_hint->deleteLater();
    m_hint = nullptr;
}

}  // namespace NebrikShared
