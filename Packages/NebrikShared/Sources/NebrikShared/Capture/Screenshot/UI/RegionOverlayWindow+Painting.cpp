// The overlay's drawing: the frozen display dimmed, and the chosen or hovered
// rectangle cut out of the dimming at full brightness, bordered, with its size.
#include "NebrikShared/Capture/Annotation/RegionSelectionChrome.h"
#include "NebrikShared/Capture/Screenshot/RegionBadgeLayout.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionInfoBadgePainter.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionInlineStage.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionOverlayWindow.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace NebrikShared {

namespace {

const QColor dimming(0, 0, 0, int(0.45 * 255 + 0.5));
const QColor hoverTint(0, 0, 0, int(0.18 * 255 + 0.5));

}  // namespace

void RegionOverlayWindow::punchThrough(QPainter& painter, const QRectF& view, double cornerRadius) const
{
    const QRectF r = toWidget(view);
    painter.save();
    const double radius = RegionSelectionChrome::borderRadius(r, cornerRadius);
    QPainterPath clip;
    if (radius > 0)
        clip.addRoundedRect(r, radius, radius);
    else
        clip.addRect(r);
    painter.setClipPath(clip);
    if (hasFrozen()) {
        painter.drawImage(QRectF(rect()), m_frozen.image);
    } else {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(r, Qt::transparent);
    }
    painter.restore();
}

void RegionOverlayWindow::drawSizeLabel(QPainter& painter, const QRectF& view) const
{
    const QString text = RegionBadgeLayout::sizeText(view, m_handler->scale());
    const QSizeF size = RegionInfoBadgePainter::measure(text, std::nullopt);
    const QRectF bounds(QPointF(0, 0), m_screen.frame.size());
    const QRectF label = toWidget(RegionBadgeLayout::frame(size, view, bounds, RegionBadgeLayout::Corner::topLeft, {}));
    RegionInfoBadgePainter::paint(painter, label, text, std::nullopt, std::nullopt, false);
}

void RegionOverlayWindow::drawHighlight(QPainter& painter, const QRectF& view, bool tinted) const
{
    punchThrough(painter, view, 0);
    if (tinted)
        painter.fillRect(toWidget(view), hoverTint);
    RegionSelectionChrome::strokeBorder(painter, toWidget(view), 0, palette().color(QPalette::Highlight));
    drawSizeLabel(painter, view);
}

void RegionOverlayWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (hasFrozen())
        painter.drawImage(QRectF(rect()), m_frozen.image);
    else
        painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Between sessions nothing is shown.
    if (!m_handler)
        return;
    painter.fillRect(rect(), dimming);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight);
    if (m_handler->phase() == RegionSelectionHandler::Phase::annotating) {
        const std::optional<QRectF> region =
            m_handler->pendingRegion() ? m_handler->pendingRegion() : m_handler->committedSelection();
        if (region) {
            punchThrough(painter, *region, m_handler->cornerRadius());
            RegionSelectionChrome::strokeBorder(painter, toWidget(*region), m_handler->cornerRadius(), accent);
            // The inline stage's badge shows the size once the region is committed.
            if (!m_stage || m_handler->pendingRegion())
                drawSizeLabel(painter, *region);
        }
        if (const std::optional<QRectF> offered = m_handler->reselectHoverRect())
            drawHighlight(painter, *offered, true);
        return;
    }
    if (const std::optional<QRectF> live = m_handler->liveSelection()) {
        drawHighlight(painter, *live, false);
        return;
    }
    if (const std::optional<QRectF> pending = m_handler->pendingCaptureRect())
        drawHighlight(painter, *pending, true);
    else if (const std::optional<QRectF> candidate = m_handler->keyboardCandidate())
        drawHighlight(painter, *candidate, true);
    else if (const std::optional<QRectF> hovered = m_handler->hoveredWindowRect())
        drawHighlight(painter, *hovered, true);
}

}  // namespace NebrikShared
