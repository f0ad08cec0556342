#include "NebrikShared/Capture/Annotation/Canvas/AnnotationCanvasWheel.h"

#include "Platform/Input/CommandKey.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace NebrikShared {

using NebrikAnnotation::AnnotationTool;
namespace CK = Platform::CommandKey;

namespace {

bool isFinitePoint(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

}  // namespace

AnnotationCanvasWheel::AnnotationCanvasWheel(AnnotationCanvasEditor& editor, Canvas canvas)
    : m_editor(editor), m_canvas(std::move(canvas))
{}

QString AnnotationCanvasWheel::opacityText(double opacity)
{
    const double percent = std::isfinite(opacity) ? std::round(std::clamp(opacity, 0.0, 1.0) * 100) : 0;
    return QStringLiteral("%1%").arg(int(percent));
}

QRectF AnnotationCanvasWheel::opacityReadoutBox(QPointF anchor, QSizeF textSize) const
{
    const double w = textSize.width() + 12, h = textSize.height() + 6;
    double y = anchor.y() + 16;
    if (y + h > m_canvas.viewSize().height() - 2)
        y = anchor.y() - 16 - h;
    double x = anchor.x() - w / 2;
    x = std::max(x, 2.0);
    x = std::min(x, m_canvas.viewSize().width() - w - 2);
    return {x, y, w, h};
}

AnnotationCanvasWheel::Adjustment AnnotationCanvasWheel::adjustOpacityAt(QPointF view, double amount)
{
    Adjustment result;
    const std::optional<QUuid> target = m_canvas.hovered() ? m_canvas.hovered() : m_editor.selectedID();
    if (!target)
        return result;
    if (const std::optional<double> opacity = m_editor.adjustOpacity(*target, amount)) {
        result.kind = Adjustment::Kind::opacity;
        result.opacity = *opacity;
        result.readout = opacityText(*opacity);
        result.readoutAt = view;
        result.needsRedraw = true;
    }
    return result;
}

bool AnnotationCanvasWheel::adjustLeaderIfHovering(QPointF view, double amount)
{
    if (m_canvas.fieldOpen())
        return false;
    const std::optional<QUuid> target = m_canvas.hovered() ? m_canvas.hovered() : m_editor.selectedID();
    if (!target || !m_canvas.overLeader(*target, view))
        return false;
    m_editor.adjustLeaderWidth(*target, amount);
    return true;
}

std::optional<AnnotationCanvasWheel::Adjustment> AnnotationCanvasWheel::adjustSize(double amount)
{
    Adjustment result;
    if (m_canvas.fieldOpen()) {
        result.kind = Adjustment::Kind::editingFont;
        result.fontSize = m_editor.adjustEditingFontSize(amount);
        m_canvas.fieldResized(result.fontSize);
        result.needsRedraw = true;
        return result;
    }
    if (m_editor.selectedID()) {
        m_editor.adjustPrimaryProperty(amount);
        result.kind = Adjustment::Kind::selectionSize;
    } else if (m_editor.tool() == AnnotationTool::select) {
        return std::nullopt;
    } else {
        m_editor.adjustToolProperty(amount);
        result.kind = Adjustment::Kind::toolSize;
    }
    if (m_editor.tool() == AnnotationTool::freehand || m_editor.tool() == AnnotationTool::highlighter)
        result.penCursor = m_canvas.penCursor();
    return result;
}

AnnotationCanvasWheel::Adjustment AnnotationCanvasWheel::wheel(const WheelStep& step, bool regionZoomInstalled)
{
    Adjustment none;
    double delta = step.delta.y();
    if (delta == 0)
        delta = step.delta.x();
    if (delta == 0 || !std::isfinite(delta) || !isFinitePoint(step.view))
        return none;
    const double amount1 = step.precise ? delta * 0.1 : delta;
    const double amount = amount1 * (CK::isShiftHeld(step.modifiers) ? 10 : 1);
    if (CK::isCommandHeld(step.modifiers) && !m_canvas.fieldOpen())
        return adjustOpacityAt(step.view, amount);
    if (adjustLeaderIfHovering(step.view, amount)) {
        Adjustment result;
        result.kind = Adjustment::Kind::leader;
        return result;
    }
    if (const std::optional<Adjustment> sized = adjustSize(amount))
        return *sized;
    if (m_editor.tool() != AnnotationTool::select)
        return none;
    Adjustment result;
    if (regionZoomInstalled) {
        result.kind = Adjustment::Kind::regionZoom;
        result.regionZoomStep = amount1;
        return result;
    }
    const double before = m_canvas.zoomScale();
    m_canvas.setZoomScale(before * (1 + amount1 * 0.04));
    result.kind = Adjustment::Kind::zoom;
    result.needsRedraw = m_canvas.zoomScale() != before;
    return result;
}

std::optional<AnnotationCanvasWheel::Adjustment>
AnnotationCanvasWheel::pinch(double magnification, QPointF view, Qt::KeyboardModifiers modifiers, bool frontmost)
{
    if (magnification == 0 || !std::isfinite(magnification) || !isFinitePoint(view))
        return std::nullopt;
    if (!QRectF(QPointF(0, 0), m_canvas.viewSize()).contains(view) || !frontmost)
        return std::nullopt;
    const double amount = magnification * 20 * (CK::isShiftHeld(modifiers) ? 10 : 1);
    if (CK::isCommandHeld(modifiers) && !m_canvas.fieldOpen())
        return adjustOpacityAt(view, amount);
    if (adjustLeaderIfHovering(view, amount)) {
        Adjustment result;
        result.kind = Adjustment::Kind::leader;
        return result;
    }
    return adjustSize(amount);
}

}  // namespace NebrikShared
