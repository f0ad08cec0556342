// Sizes: the presets, the wheel over a selection (one undo step per run of
// notches) or over the bare canvas (the next elements' size, with a read-out
// by the pointer).
#include "LiveCanvasLogic.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace NebrikShared {

using namespace NebrikAnnotation;

namespace {

bool measuredByFont(LiveAnnotationTool tool)
{
    return tool == LiveAnnotationTool::text || tool == LiveAnnotationTool::step;
}

constexpr double wheelCommitDelay = 0.5;
constexpr double sizeHintInterval = 0.05;

}  // namespace

double LiveCanvasLogic::baseSize(LiveAnnotationTool tool) const
{
    return measuredByFont(tool) ? fontSize : LiveAnnotationTools::defaultLineWidth(tool);
}

std::optional<double> LiveCanvasLogic::pendingSize(LiveAnnotationTool tool) const
{
    const auto found = m_pendingSizes.find(tool);
    if (found == m_pendingSizes.end())
        return std::nullopt;
    return found->second;
}

double LiveCanvasLogic::effectiveSize(LiveAnnotationTool tool) const
{
    return pendingSize(tool).value_or(baseSize(tool));
}

QList<QUuid> LiveCanvasLogic::liveSelection() const
{
    QList<QUuid> ids = allSelectedIDs();
    ids.removeIf([this](const QUuid& id) { return !element(id); });
    return ids;
}

void LiveCanvasLogic::applySize(LiveSizePreset preset)
{
    const QList<QUuid> selection = liveSelection();
    if (selection.isEmpty()) {
        if (LiveAnnotationTools::createsElement(tool))
            m_pendingSizes[tool] = LiveSizePresets::value(preset, baseSize(tool));
        return;
    }
    recordUndo();
    for (const QUuid& id : selection) {
        AnnotationElement* element = mutableElement(id);
        const std::optional<LiveAnnotationTool> owner = LiveAnnotationTools::liveTool(element->kind);
        if (!owner)
            continue;
        if (measuredByFont(*owner))
            element->style.fontSize = LiveSizePresets::value(preset, fontSize);
        else
            element->style.lineWidth = LiveSizePresets::value(preset, LiveAnnotationTools::defaultLineWidth(*owner));
        m_gestureChanged = true;
    }
    redraw();
    documentChanged();
}

bool LiveCanvasLogic::scrollWheel(const WheelStep& event, QPointF point)
{
    if (!drawingEnabled)
        return false;
    // Some setups turn Shift+wheel sideways.
    const double delta = event.deltaY != 0 ? event.deltaY : event.deltaX;
    double step = event.precise ? delta * 0.1 : delta;
    if (event.shift)
        step *= 10;
    const QList<QUuid> selection = liveSelection();
    if (selection.isEmpty()) {
        if (!LiveAnnotationTools::createsElement(tool) || delta == 0)
            return true;
        const bool font = measuredByFont(tool);
        m_pendingSizes[tool] = std::clamp(effectiveSize(tool) + step, font ? 10.0 : 1.0, font ? 160.0 : 60.0);
        showSizeHint(point);
        return true;
    }
    if (delta == 0)
        return true;
    if (!m_wheelBaseline)
        m_wheelBaseline = m_document.snapshot();
    for (const QUuid& id : selection) {
        AnnotationStyle& style = mutableElement(id)->style;
        const bool text = element(id)->kind.is(AnnotationKindCase::text);
        if (event.command)
            style.opacity = std::min(std::max(style.opacity + step * 0.02, 0.05), 1.0);
        else if (text)
            style.fontSize = std::min(std::max(style.fontSize + step, 8.0), 120.0);
        else
            style.lineWidth = std::min(std::max(style.lineWidth + step, 1.0), 50.0);
        m_gestureChanged = true;
    }
    redraw();
    armWheelCommit();
    return true;
}

void LiveCanvasLogic::armWheelCommit()
{
    m_wheelCommit.cancel();
    m_wheelCommit = m_clock.after(wheelCommitDelay, [this] { commitPendingWheelGesture(); });
}

void LiveCanvasLogic::commitPendingWheelGesture()
{
    m_wheelCommit.cancel();
    m_wheelCommit = {};
    if (m_wheelBaseline) {
        m_undo.record(*m_wheelBaseline);
        m_wheelBaseline.reset();
    }
}

void LiveCanvasLogic::showSizeHint(QPointF point)
{
    const bool ticking = m_sizeHint.has_value();
    m_sizeHint = SizeHint{point, m_clock.uptime() + sizeHintDuration};
    redraw();
    if (!ticking)
        m_sizeHintTick = m_clock.after(sizeHintInterval, [this] { tickSizeHint(); });
}

void LiveCanvasLogic::tickSizeHint()
{
    if (!m_sizeHint || m_clock.uptime() >= m_sizeHint->until)
        m_sizeHint.reset();
    else
        m_sizeHintTick = m_clock.after(sizeHintInterval, [this] { tickSizeHint(); });
    redraw();
}

void LiveCanvasLogic::paintSizeHint(QPainter& painter) const
{
    if (!m_sizeHint)
        return;
    const double remaining = m_sizeHint->until - m_clock.uptime();
    if (remaining <= 0)
        return;
    const double value = effectiveSize(tool);
    const double alpha = sizeHintAlpha(remaining);
    QColor ink = m_currentColor.toQColor();
    ink.setAlphaF(float(ink.alphaF() * alpha));
    const QString label = QString::number(std::llround(value));
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPixelSize(13);
    digits.setWeight(QFont::DemiBold);
    const QFontMetricsF metrics(digits);
    const double w = metrics.horizontalAdvance(label);
    const double h = metrics.height();
    const double dot = std::min(value, 44.0);
    const QPointF p = m_sizeHint->at;
    // The pill sits right of the pointer and reaches down past it.
    const double pillHeight = std::max(dot + 20, 34.0);
    const QRectF pill(p.x() + 22, p.y() + 20 - pillHeight, dot + w + 30, pillHeight);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, float(alpha * 0.62)));
    painter.drawRoundedRect(pill, 9, 9);
    if (measuredByFont(tool)) {
        QFont letter(QStringLiteral("Helvetica"));
        letter.setPixelSize(std::max(1, int(std::lround(dot))));
        QPainterPath glyph;
        glyph.addText(QPointF(pill.left() + 10, pill.center().y() + 0.42 * dot), letter, QStringLiteral("A"));
        painter.setBrush(ink);
        painter.drawPath(glyph);
    } else {
        painter.setBrush(ink);
        painter.drawEllipse(QRectF(pill.left() + 10, pill.center().y() - dot / 2, dot, dot));
    }
    painter.setFont(digits);
    painter.setPen(QColor::fromRgbF(1, 1, 1, float(alpha)));
    painter.drawText(QRectF(pill.left() + 20 + dot, pill.center().y() - h / 2, w + 2, h),
                     Qt::AlignLeft | Qt::AlignVCenter, label);
    painter.restore();
}

}  // namespace NebrikShared
