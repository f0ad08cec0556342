#include "NebrikShared/Capture/PinnedContent/Editing/UI/PinnedImageCropOverlayWindow.h"

#include "NebrikShared/Capture/Annotation/RegionSelectionChrome.h"
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/InputRegion.h"
#include "Platform/Windows/UI/FloatingWidget.h"

#include <QBitmap>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>
#include <algorithm>

namespace NebrikShared {

namespace {

const QColor accent(10, 132, 255);

Qt::CursorShape resizeCursor(NebrikAnnotation::RectHandle handle)
{
    using NebrikAnnotation::RectHandle;
    switch (handle) {
    case RectHandle::topLeft:
    case RectHandle::bottomRight: return Qt::SizeFDiagCursor;
    case RectHandle::topRight:
    case RectHandle::bottomLeft: return Qt::SizeBDiagCursor;
    case RectHandle::top:
    case RectHandle::bottom: return Qt::SizeVerCursor;
    case RectHandle::left:
    case RectHandle::right: return Qt::SizeHorCursor;
    }
    return Qt::ArrowCursor;
}

}  // namespace

PinnedImageCropOverlayWindow::PinnedImageCropOverlayWindow(bool drawsVeil, Platform::WindowStack& stack)
    : QWidget(nullptr), m_drawsVeil(drawsVeil)
{
    setObjectName(QStringLiteral("stickerCropOverlay"));
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    m_floating =
        Platform::makeFloating(*this, Platform::FloatingWindow::Kind::panel, Platform::WindowLevel::chrome, stack);
    m_floating->setAcceptsKeyFocus(false);
    m_floating->setInputRegion(Platform::InputRegion::none());
}

PinnedImageCropOverlayWindow::~PinnedImageCropOverlayWindow() = default;

void PinnedImageCropOverlayWindow::reposition(QWidget* sticker)
{
    if (!sticker)
        return;
    const int m = static_cast<int>(PinnedImageCropChrome::margin);
    const QRect frame = sticker->geometry().adjusted(-m, -m, m, m);
    if (geometry() != frame)
        setGeometry(frame);
}

void PinnedImageCropOverlayWindow::showOver(QWidget* sticker)
{
    reposition(sticker);
    winId();
    if (QWindow* own = windowHandle(); own && sticker && sticker->windowHandle())
        own->setTransientParent(sticker->windowHandle());
    m_floating->show(false);
    m_floating->raise();
}

void PinnedImageCropOverlayWindow::update(const QRectF& imageRect, const QRectF& cropRect)
{
    m_chrome.setRects(imageRect, cropRect);
    updateInputRegion();
    redraw();
}

void PinnedImageCropOverlayWindow::hideWindow()
{
    m_floating->hide();
}

void PinnedImageCropOverlayWindow::updateInputRegion()
{
    m_floating->setInputRegion(Platform::InputRegion::rectangles(m_chrome.inputRegion()));
}

void PinnedImageCropOverlayWindow::apply(const PinnedImageCropChrome::Effects& effects)
{
    switch (effects.cursor) {
    case PinnedImageCropChrome::Cursor::resize:
        setCursor(effects.cursorHandle ? resizeCursor(*effects.cursorHandle) : Qt::ArrowCursor);
        break;
    case PinnedImageCropChrome::Cursor::cornerRadius: setCursor(Qt::PointingHandCursor); break;
    case PinnedImageCropChrome::Cursor::unchanged: break;
    }
    if (effects.dragState && onDragStateChanged)
        onDragStateChanged(*effects.dragState);
    if (effects.cropRect && onCropRectChanged)
        onCropRectChanged(*effects.cropRect);
    if (effects.cornerRadius && onCornerRadiusChanged)
        onCornerRadiusChanged(*effects.cornerRadius);
    if (effects.cropRect || effects.cornerRadius || effects.dragState)
        updateInputRegion();
    if (effects.redraw)
        redraw();
}

void PinnedImageCropOverlayWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    apply(m_chrome.press(event->position()));
}

void PinnedImageCropOverlayWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_chrome.isDragging())
        apply(m_chrome.drag(event->position()));
    else
        apply(m_chrome.hover(event->position()));
}

void PinnedImageCropOverlayWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    apply(m_chrome.release(event->position()));
}

void PinnedImageCropOverlayWindow::leaveEvent(QEvent*)
{
    if (!m_chrome.isDragging())
        apply(m_chrome.hover(QPointF(-1000, -1000)));
}

void PinnedImageCropOverlayWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintChrome(painter);
}

void PinnedImageCropOverlayWindow::redraw()
{
    QWidget::update();
    if (m_drawsVeil || size().isEmpty())
        return;
    // Unblended, the window's transparent pixels would cover the picture in
    // black: its shape is what it draws.
    QImage drawn(size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        paintChrome(painter);
    }
    setMask(QBitmap::fromImage(drawn.createAlphaMask()));
}

void PinnedImageCropOverlayWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    redraw();
}

void PinnedImageCropOverlayWindow::paintChrome(QPainter& painter) const
{
    const QRectF image = m_chrome.viewImageRect();
    if (image.width() <= 0)
        return;
    const QRectF crop = m_chrome.viewCropRect();
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = RegionSelectionChrome::borderRadius(crop, m_chrome.cornerRadius());
    if (m_drawsVeil) {
        QPainterPath veil;
        veil.setFillRule(Qt::OddEvenFill);
        veil.addRect(image);
        if (radius > 0)
            veil.addRoundedRect(crop, radius, radius);
        else
            veil.addRect(crop);
        painter.fillPath(veil, QColor(0, 0, 0, 128));
    }
    RegionSelectionChrome::strokeBorder(painter, crop, m_chrome.cornerRadius(), accent);
    RegionSelectionChrome::drawHandles(painter, crop, m_chrome.highlightedHandle(), accent);
    const bool highlighted = m_chrome.gripHighlighted();
    const double r = highlighted ? 5.5 : 4;
    const QPointF grip = m_chrome.gripCentre();
    painter.setPen(QPen(highlighted ? QColor(Qt::white) : accent, 1));
    painter.setBrush(highlighted ? accent : QColor(Qt::white));
    painter.drawEllipse(grip, r, r);
}

}  // namespace NebrikShared
