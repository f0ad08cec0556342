#include "NebrikShared/Capture/Recording/UI/RecordingCameraBubbleView.h"

#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerMagnifyEventRouter.h"
#include "NebrikShared/Capture/Recording/RecordingCameraLayout.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Input/CommandKey.h"
#include "Platform/Windows/UI/FloatingWidget.h"
#include "Platform/X11/X11Compositor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRegion>
#include <QWheelEvent>

namespace NebrikShared {

namespace {

QPointF globalPoint(const QPointF& qt)
{
    return Platform::ScreenGeometry::fromQt(qt);
}

}  // namespace

RecordingCameraBubbleView::RecordingCameraBubbleView(const RecordingCameraOptions& options, Platform::WindowLevel level,
                                                     Platform::WindowStack& stack,
                                                     PinnedStickerMagnifyEventRouter& pinches)
    : m_options(options), m_pinches(pinches)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setWindowTitle(windowName);
    m_floating = Platform::makeFloating(*this, Platform::FloatingWindow::Kind::capture, level, stack);
    m_composited = Platform::X11Compositor::isRunning();
    layoutPicture();
}

RecordingCameraBubbleView::~RecordingCameraBubbleView()
{
    m_pinches.unregisterOwner(this);
}

void RecordingCameraBubbleView::apply(const RecordingCameraOptions& options)
{
    if (options.shape != m_options.shape)
        m_picture = QImage();
    m_options = options;
    layoutPicture();
    update();
}

void RecordingCameraBubbleView::setPicture(const QImage& picture)
{
    m_picture = picture;
    update(pictureRect().toAlignedRect());
}

void RecordingCameraBubbleView::setPaused(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    update();
}

QRectF RecordingCameraBubbleView::pictureRect() const
{
    const double m = RecordingCameraLayout::shadowPadding;
    return QRectF(rect()).adjusted(m, m, -m, -m);
}

QPainterPath RecordingCameraBubbleView::shapePath() const
{
    const QRectF picture = pictureRect();
    const double radius = cornerRadius(m_options.shape, picture.size());
    QPainterPath path;
    path.addRoundedRect(picture, radius, radius);
    return path;
}

void RecordingCameraBubbleView::layoutPicture()
{
    pointer.setPicture(pictureRect());
    // Without a compositor nothing is translucent: the window is cut to the picture.
    if (!m_composited && !size().isEmpty())
        setMask(QRegion(shapePath().toFillPolygon().toPolygon()));
    if (onContentSizeChange)
        onContentSizeChange();
}

void RecordingCameraBubbleView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPicture();
}

void RecordingCameraBubbleView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QPainterPath shape = shapePath();
    const QRectF picture = pictureRect();
    const bool chrome = m_options.drawsChrome();

    if (chrome && m_options.shadow && m_composited) {
        // A soft shadow 2 points below the picture, fading over 7 points.
        const QPainterPath below = shape.translated(0, 2);
        p.setBrush(Qt::NoBrush);
        for (int i = 7; i >= 1; --i) {
            QPainterPathStroker stroker;
            stroker.setWidth(2.0 * i);
            const double alpha = 0.38 / 7 * (8 - i) / 4;
            p.fillPath(stroker.createStroke(below).united(below), QColor(0, 0, 0, int(alpha * 255)));
        }
    }

    p.save();
    p.setClipPath(shape);
    if (chrome)
        p.fillPath(shape, Qt::black);
    p.setOpacity(m_paused ? 0.55 : 1.0);
    if (!m_picture.isNull()) {
        // Aspect fill: the picture covers the shape, centred.
        const QSizeF scaled = QSizeF(m_picture.size()).scaled(picture.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(picture.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
        p.drawImage(target, m_picture);
    } else {
        p.setOpacity(0.32);
        const double side = 40;
        SymbolImage::paint(p, QStringLiteral("person.crop.circle"),
                           QRectF(picture.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), Qt::white);
    }
    p.setOpacity(1);
    if (m_paused) {
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(22);
        p.setFont(font);
        QColor white(Qt::white);
        white.setAlphaF(0.9f);
        p.setPen(white);
        p.drawText(QRectF(picture.left(), picture.center().y() - 14, picture.width(), 28), Qt::AlignCenter,
                   QStringLiteral("\u2759\u2759"));
    }
    p.restore();

    if (chrome) {
        if (const std::optional<QColor> border = color(m_options.border)) {
            const double w = NebrikShared::width(m_options.border);
            QPen pen(*border, w);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            const double radius = cornerRadius(m_options.shape, picture.size());
            const QRectF inner = picture.adjusted(w / 2, w / 2, -w / 2, -w / 2);
            const double innerRadius = std::max(0.0, radius - w / 2);
            p.drawRoundedRect(inner, innerRadius, innerRadius);
        }
    }
}

void RecordingCameraBubbleView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_pinches.registerOwner(this, [this](double magnification, QPointF at) {
        return onMagnify ? onMagnify(magnification, at) : false;
    });
}

void RecordingCameraBubbleView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_pinches.unregisterOwner(this);
}

void RecordingCameraBubbleView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        pointer.rightPress(event->position());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const bool option = Platform::CommandKey::isOptionHeld(event->modifiers());
    if (const auto cursor = pointer.press(event->position(), globalPoint(event->globalPosition()), option))
        showCursor(*cursor);
}

void RecordingCameraBubbleView::mouseMoveEvent(QMouseEvent* event)
{
    if (pointer.isDragging() || pointer.isPanning()) {
        pointer.move(globalPoint(event->globalPosition()));
        return;
    }
    showCursor(pointer.hover(event->position(), Platform::CommandKey::isOptionHeld(event->modifiers())));
}

void RecordingCameraBubbleView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && (pointer.isDragging() || pointer.isPanning()))
        showCursor(pointer.release());
}

void RecordingCameraBubbleView::wheelEvent(QWheelEvent* event)
{
    const auto step = RecordingCameraBubblePointer::scrollStep(event->pixelDelta(), event->angleDelta(),
                                                               Platform::CommandKey::isOptionHeld(event->modifiers()),
                                                               Platform::CommandKey::isShiftHeld(event->modifiers()));
    event->accept();
    if (!step)
        return;
    if (step->zoom) {
        if (onScrollZoom)
            onScrollZoom(step->amount);
    } else if (onScrollSize) {
        onScrollSize(step->amount);
    }
}

void RecordingCameraBubbleView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (!pointer.isDragging() && !pointer.isPanning())
        showCursor(pointer.hover(event->position(), Platform::CommandKey::isOptionHeld(event->modifiers())));
}

void RecordingCameraBubbleView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!pointer.isDragging() && !pointer.isPanning())
        showCursor(RecordingCameraBubblePointer::Cursor::arrow);
}

void RecordingCameraBubbleView::showCursor(RecordingCameraBubblePointer::Cursor cursor)
{
    using Cursor = RecordingCameraBubblePointer::Cursor;
    switch (cursor) {
    case Cursor::arrow: setCursor(Qt::ArrowCursor); break;
    case Cursor::openHand: setCursor(Qt::OpenHandCursor); break;
    case Cursor::closedHand: setCursor(Qt::ClosedHandCursor); break;
    case Cursor::crosshair: setCursor(Qt::CrossCursor); break;
    }
}

}  // namespace NebrikShared
