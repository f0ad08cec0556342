#include "NebrikShared/Capture/PinnedContent/Interaction/UI/PinnedCardView.h"

#include "NebrikShared/Capture/PinnedContent/ContentHost/PinnedContentSession.h"
#include "NebrikShared/Capture/PinnedContent/ContentHost/PinnedContentWindow.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerAppearance.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerTransparentRevealPolicy.h"
#include "Platform/Geometry/ScreenGeometry.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

PinnedCardView::PinnedCardView(PinnedContentSession& session, Callbacks callbacks, QWidget* parent)
    : QWidget(parent)
    , m_session(&session)
    , m_callbacks(std::move(callbacks))
    , m_pointer(PinnedCardPointer::Callbacks{
          [this](QPointF origin) {
              if (!m_session)
                  return;
              QRectF frame = m_session->frame();
              frame.moveTo(origin);
              m_session->setFrame(frame);
          },
          [this](const QRectF& start, PinnedImageResizeEdge edge, QPointF startScreen, QPointF currentScreen) {
              if (m_session)
                  m_session->resizeFrameFromEdge(start, edge, startScreen, currentScreen);
          },
          [this](QPointF point, QSizeF size) { clickedAt(point, size); }, [this] { doubleClicked(); }})
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setCursor(Qt::OpenHandCursor);
    connect(&session, &PinnedContentSession::changed, this, qOverload<>(&QWidget::update));
}

bool PinnedCardView::isRevealOnly() const
{
    return m_session &&
           PinnedStickerTransparentRevealPolicy::hidesContent(m_session->opacity(),
                                                              m_session->isCommandRevealingTransparentSticker());
}

void PinnedCardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isRevealOnly()) {
        paintCard(painter);
        return;
    }
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), PinnedImageAppearance::cornerRadius,
                         PinnedImageAppearance::cornerRadius);
    QColor accent = palette().color(QPalette::Highlight);
    accent.setAlphaF(float(PinnedStickerTransparentRevealAppearance::borderOpacity));
    painter.setPen(QPen(accent, PinnedStickerTransparentRevealAppearance::borderWidth));
    painter.drawPath(shape);
}

void PinnedCardView::enterEvent(QEnterEvent*)
{
    if (m_callbacks.onHoverChanged)
        m_callbacks.onHoverChanged(true);
}

void PinnedCardView::leaveEvent(QEvent*)
{
    if (m_callbacks.onHoverChanged)
        m_callbacks.onHoverChanged(false);
}

void PinnedCardView::pressed(QMouseEvent* event, int clickCount)
{
    PinnedContentWindow::allowUserInitiatedKeyIfNeeded(this, quint32(event->timestamp()));
    if (event->button() == Qt::RightButton) {
        if (m_callbacks.onRightClick)
            m_callbacks.onRightClick(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton || !m_session)
        return;
    m_pointer.press(event->position(), QSizeF(size()), Platform::ScreenGeometry::fromQt(event->globalPosition()),
                    m_session->frame(), clickCount);
    if (!m_pointer.isResizing())
        setCursor(Qt::ClosedHandCursor);
}

void PinnedCardView::mousePressEvent(QMouseEvent* event)
{
    pressed(event, 1);
}

void PinnedCardView::mouseDoubleClickEvent(QMouseEvent* event)
{
    pressed(event, 2);
}

void PinnedCardView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_callbacks.onPointerMoved)
        m_callbacks.onPointerMoved();
    if (event->buttons() & Qt::LeftButton)
        m_pointer.drag(Platform::ScreenGeometry::fromQt(event->globalPosition()));
    else
        updateCursor(event->position());
}

void PinnedCardView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pointer.release();
    updateCursor(event->position());
}

void PinnedCardView::updateCursor(QPointF viewPoint)
{
    const auto edge = PinnedCardPointer::edgeAt(viewPoint, QSizeF(size()));
    if (!edge) {
        setCursor(Qt::OpenHandCursor);
        return;
    }
    setCursor(resizeCursor(*edge));
}

}  // namespace NebrikShared
