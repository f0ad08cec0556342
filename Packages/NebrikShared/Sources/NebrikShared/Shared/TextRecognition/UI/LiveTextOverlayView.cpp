#include "NebrikShared/Shared/TextRecognition/UI/LiveTextOverlayView.h"

#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QColor>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>

namespace NebrikShared {

namespace {

constexpr qreal kCornerRadius = 3;
// How far highlights reach beyond the engine's tight boxes.
constexpr qreal kMargin = 2;

}  // namespace

LiveTextOverlayView::LiveTextOverlayView(QWidget* imageView, Platform::Pasteboard* pasteboard)
    : QWidget(imageView), m_overlay(new LiveTextOverlay(this)), m_pasteboard(pasteboard)
{
    setObjectName(QStringLiteral("liveTextOverlay"));
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    if (imageView) {
        setGeometry(imageView->rect());
        imageView->installEventFilter(this);
    }
    connect(m_overlay, &LiveTextOverlay::changed, this, qOverload<>(&QWidget::update));
    raise();
}

void LiveTextOverlayView::setImageArea(std::optional<QRectF> area)
{
    m_imageArea = area;
    update();
}

QRectF LiveTextOverlayView::imageArea() const
{
    return m_imageArea.value_or(QRectF(rect()));
}

QPointF LiveTextOverlayView::toArea(const QPointF& point) const
{
    return point - imageArea().topLeft();
}

bool LiveTextOverlayView::copySelection()
{
    const QString text = m_overlay->selectedText();
    if (text.isEmpty() || !m_pasteboard)
        return false;
    return OwnPasteboard::write(NebrikPasteboard::OwnPasteboardWrite::derived, text, *m_pasteboard);
}

bool LiveTextOverlayView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void LiveTextOverlayView::paintEvent(QPaintEvent*)
{
    const auto& items = m_overlay->items();
    if (items.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = imageArea();
    const QSizeF size = area.size();
    const QColor accent = palette().color(QPalette::Highlight);
    const auto rectOf = [&](int index) {
        return m_overlay->itemRect(index, size)
            .translated(area.topLeft())
            .adjusted(-kMargin, -kMargin, kMargin, kMargin);
    };

    if (m_overlay->highlightsSelectableItems()) {
        QColor fill = accent;
        fill.setAlpha(30);
        QColor outline = accent;
        outline.setAlpha(150);
        painter.setPen(QPen(outline, 1));
        painter.setBrush(fill);
        for (int i = 0; i < items.size(); ++i) {
            if (items[i].kind == LiveTextOverlay::Item::Kind::word)
                painter.drawRoundedRect(rectOf(i), kCornerRadius, kCornerRadius);
        }
    }
    // Codes are always outlined: they are what a click takes.
    painter.setPen(QPen(accent, 2));
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].kind == LiveTextOverlay::Item::Kind::code)
            painter.drawRoundedRect(rectOf(i), kCornerRadius * 2, kCornerRadius * 2);
    }

    // The selection: one band per line over the selected words, and each code.
    const auto range = m_overlay->selectedRange();
    if (!range)
        return;
    QColor selection = accent;
    selection.setAlpha(110);
    painter.setPen(Qt::NoPen);
    painter.setBrush(selection);
    QRectF band;
    int bandLine = -2;
    const auto flush = [&] {
        if (!band.isNull())
            painter.drawRoundedRect(band, kCornerRadius, kCornerRadius);
        band = QRectF();
    };
    for (int i = range->first; i <= range->second; ++i) {
        const LiveTextOverlay::Item& item = items[i];
        if (item.kind == LiveTextOverlay::Item::Kind::code || item.line != bandLine)
            flush();
        band = band.isNull() ? rectOf(i) : band.united(rectOf(i));
        bandLine = item.kind == LiveTextOverlay::Item::Kind::code ? -2 : item.line;
    }
    flush();
}

void LiveTextOverlayView::updateCursor(const QPointF& point)
{
    const auto hit = m_overlay->itemAt(toArea(point), imageArea().size());
    if (!hit)
        unsetCursor();
    else if (m_overlay->items()[*hit].kind == LiveTextOverlay::Item::Kind::code)
        setCursor(Qt::PointingHandCursor);
    else
        setCursor(Qt::IBeamCursor);
}

void LiveTextOverlayView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_overlay->press(toArea(event->position()), imageArea().size())) {
        // Not on the text: the view below (moving a sticker, say) gets it.
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void LiveTextOverlayView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_overlay->isDragging()) {
        m_overlay->drag(toArea(event->position()), imageArea().size());
        event->accept();
        return;
    }
    updateCursor(event->position());
    event->ignore();
}

void LiveTextOverlayView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_overlay->isDragging()) {
        event->ignore();
        return;
    }
    m_overlay->release();
    event->accept();
}

void LiveTextOverlayView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy) && copySelection()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace NebrikShared
