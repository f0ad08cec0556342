// Resets of single toggles, the double tap that resets a tool, and the amounts
// behind the outline, shadow and dash toggles.
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

using NebrikAnnotation::AnnotationKindCase;

namespace {

double bounded(double value, double lower, double upper)
{
    return std::min(std::max(value, lower), upper);
}

bool isOneOf(const NebrikAnnotation::AnnotationElement& e, std::initializer_list<AnnotationKindCase> kinds)
{
    return std::any_of(kinds.begin(), kinds.end(), [&](AnnotationKindCase k) { return e.kind.is(k); });
}

void dropShadowAmounts(NebrikAnnotation::AnnotationStyle& style)
{
    style.shadowRadius.reset();
    style.shadowOffset.reset();
}

}  // namespace

// --- Single-value resets ----------------------------------------------------

void AnnotationEditorController::resetToggle(const AnnotationToggleControl& control)
{
    const AnnotationTool st = styleStateTool();
    const bool on = control.defaultFor(st);
    (m_style.*control.publish)(on);
    if (control.remembersDefault)
        (m_style.*control.memory).insert(st, on);
    else
        (m_style.*control.memory).remove(st);
    if (control.forget)
        control.forget(m_style, st);
    applyStyleToSelection([&control, on](AnnotationElement& e) {
        if (control.resetReaches(e.kind))
            control.reset(e, on);
    });
    persistDefaults();
}

// --- Tool taps --------------------------------------------------------------

void AnnotationEditorController::handleToolTap(AnnotationTool tapped)
{
    const double now = m_scheduler.uptime();
    const double interval = m_options.doubleClickInterval
                                ? m_options.doubleClickInterval()
                                : (qGuiApp ? QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0 : 0.4);
    if (m_lastToolTap && m_lastToolTap->tool == tapped && now - m_lastToolTap->time <= interval) {
        m_lastToolTap.reset();
        setTool(tapped);
        resetToolToDefault(tapped);
        return;
    }
    m_lastToolTap = ToolTap{tapped, now};
    setTool(m_tool == tapped ? AnnotationTool::select : tapped);
}

void AnnotationEditorController::resetToggles(AnnotationTool t)
{
    m_style.toolDashed.remove(t);
    m_style.toolShadow.remove(t);
    m_style.toolOutline.remove(t);
    m_style.toolFill.remove(t);
    m_style.toolOutlineWidth.remove(t);
    m_style.toolShadowRadius.remove(t);
    m_style.toolShadowOffset.remove(t);
    m_style.toolDashLength.remove(t);
    m_style.toolOpacity.remove(t);
    if (m_tool == t)
        m_style.refreshToggles(m_tool);
}

void AnnotationEditorController::resetToolToDefault(AnnotationTool t)
{
    switch (t) {
    case AnnotationTool::select:
    case AnnotationTool::crop: break;
    case AnnotationTool::text:
    case AnnotationTool::stepBadge: {
        const double size = AnnotationStyleState::defaultFontSize(t);
        m_style.setTextFontSize(size);
        rememberFontSize(size);
        resetToggles(t);
        applyStyleToSelection([](AnnotationElement& e) {
            if (!isOneOf(e, {AnnotationKindCase::text, AnnotationKindCase::stepBadge}))
                return;
            AnnotationStyle& s = e.style;
            s.fontSize = e.kind.is(AnnotationKindCase::stepBadge) ? AnnotationStyleState::defaultStepBadgeFontSize
                                                                  : AnnotationStyleState::defaultTextFontSize;
            s.opacity = 1;
            s.textOutline = true;
            s.shadow = false;
            s.outlineWidth.reset();
            dropShadowAmounts(s);
            s.leaderWidth.reset();
            s.rotation.reset();
        });
        break;
    }
    case AnnotationTool::watermark: {
        m_style.setTextFontSize(AnnotationStyleState::defaultTextFontSize);
        rememberFontSize(AnnotationStyleState::defaultTextFontSize);
        m_style.setWatermarkAngle(AnnotationStyleState::defaultWatermarkAngle);
        m_style.setWatermarkOpacity(AnnotationStyleState::defaultWatermarkOpacity);
        m_style.setWatermarkSpacing(AnnotationStyleState::defaultWatermarkSpacing);
        resetToggles(t);
        applyStyleToSelection([](AnnotationElement& e) {
            if (!e.kind.is(AnnotationKindCase::watermark))
                return;
            AnnotationStyle& s = e.style;
            s.fontSize = AnnotationStyleState::defaultTextFontSize;
            s.opacity = AnnotationStyleState::defaultWatermarkOpacity;
            s.watermarkAngle = AnnotationStyleState::defaultWatermarkAngle;
            s.watermarkSpacing = AnnotationStyleState::defaultWatermarkSpacing;
            s.textOutline = false;
            s.shadow = false;
            s.outlineWidth.reset();
            dropShadowAmounts(s);
        });
        break;
    }
    case AnnotationTool::mosaic:
    case AnnotationTool::blur: {
        m_style.setMosaicBlockSize(16);
        m_style.setBlurRadius(12);
        resetToggles(t);
        applyStyleToSelection([](AnnotationElement& e) {
            if (!isOneOf(e, {AnnotationKindCase::mosaic, AnnotationKindCase::blur}))
                return;
            AnnotationStyle& s = e.style;
            if (e.kind.is(AnnotationKindCase::mosaic))
                s.mosaicBlockSize = 16;
            else
                s.blurRadius = 12;
            s.textOutline = false;
            s.shadow = false;
            s.outlineWidth.reset();
            dropShadowAmounts(s);
            s.rotation.reset();
        });
        break;
    }
    case AnnotationTool::magnifier: {
        m_style.setMagnifierZoom(4);
        resetToggles(t);
        applyStyleToSelection([](AnnotationElement& e) {
            if (!e.kind.is(AnnotationKindCase::magnifier))
                return;
            AnnotationStyle& s = e.style;
            s.magnifierZoom = 4;
            s.magnifierOffset.reset();
            s.cornerRadius = maxCornerRadius;
            s.textOutline = true;
            s.shadow = true;
            s.outlineWidth.reset();
            dropShadowAmounts(s);
            s.rotation.reset();
        });
        break;
    }
    case AnnotationTool::spotlight: {
        resetToggles(t);
        m_style.setSpotlightVeilOpacity(AnnotationStyleState::defaultSpotlightVeilOpacity);
        commitColorGesture();
        const AnnotationSnapshot before = m_document.snapshot();
        const QList<QUuid> selected = m_selection.all();
        const RGBAColor veil = RGBAColor::blackColor().withAlpha(AnnotationStyleState::defaultSpotlightVeilOpacity);
        for (AnnotationElement& e : m_document.elements) {
            if (!e.kind.is(AnnotationKindCase::spotlight))
                continue;
            if (selected.contains(e.id)) {
                e.style.textOutline = false;
                e.style.shadow = false;
                e.style.outlineWidth.reset();
                dropShadowAmounts(e.style);
                e.style.rotation.reset();
            }
            e.style.fillColor = veil;
            announceDocument();
        }
        m_history.recordIfChanged(before);
        notify();
        break;
    }
    default: {
        // Every tool that draws a stroke of a width.
        const double w = AnnotationStyleState::defaultToolWidths().value(t, 8);
        m_style.toolWidths.insert(t, w);
        m_style.setLineWidth(w);
        resetToggles(t);
        applyStyleToSelection([t, w](AnnotationElement& e) {
            if (tool(e.kind) != t)
                return;
            AnnotationStyle& s = e.style;
            s.lineWidth = w;
            s.opacity = 1;
            s.dashed = false;
            s.shadow = false;
            s.dashLength.reset();
            dropShadowAmounts(s);
            s.rotation.reset();
            s.midPoints.reset();
            if (isOneOf(e, {AnnotationKindCase::rectangle, AnnotationKindCase::ellipse}))
                s.fillColor.reset();
            if (isOneOf(e, {AnnotationKindCase::line, AnnotationKindCase::arrow})) {
                s.outline = e.kind.is(AnnotationKindCase::arrow);
                s.outlineWidth.reset();
            }
        });
        break;
    }
    }
    persistDefaults();
}

// --- Amounts behind a switch ------------------------------------------------

namespace {

// What the tool remembers of an amount, if anything.
std::optional<double> remembered(const QHash<NebrikAnnotation::AnnotationTool, double>& memory,
                                 NebrikAnnotation::AnnotationTool tool)
{
    if (const auto it = memory.constFind(tool); it != memory.cend())
        return *it;
    return std::nullopt;
}

}  // namespace

bool AnnotationEditorController::takesAmounts(AnnotationTool styleTool) const
{
    return m_selection.primary() || (styleTool != AnnotationTool::select && styleTool != AnnotationTool::crop);
}

void AnnotationEditorController::applyAmount(const AnnotationToggleControl& control,
                                             const std::function<void(AnnotationElement&)>& change)
{
    (m_style.*control.publish)(true);
    (m_style.*control.memory).insert(styleStateTool(), true);
    if (!m_selection.primary()) {
        persistDefaults();
        notify();
        return;
    }
    transientChange([&] { mutateSelection(change); });
    persistDefaults();
}

// --- Outline width ----------------------------------------------------------

std::optional<NebrikAnnotation::AnnotationElement> AnnotationEditorController::outlineTarget() const
{
    const std::optional<AnnotationElement> primary = primaryElement();
    if (primary &&
        isOneOf(*primary, {AnnotationKindCase::text, AnnotationKindCase::stepBadge, AnnotationKindCase::watermark,
                           AnnotationKindCase::arrow, AnnotationKindCase::line, AnnotationKindCase::mosaic,
                           AnnotationKindCase::blur, AnnotationKindCase::magnifier, AnnotationKindCase::spotlight}))
        return primary;
    return std::nullopt;
}

double AnnotationEditorController::derivedOutlineWidth(AnnotationTool t) const
{
    switch (t) {
    case AnnotationTool::text: return 6;
    case AnnotationTool::stepBadge: return m_style.textFontSize() < 12 ? 2 : std::max(m_style.textFontSize() / 10, 2.0);
    case AnnotationTool::watermark: {
        const std::optional<AnnotationElement> mark = existingWatermark();
        return std::max((mark ? mark->style.fontSize : m_style.textFontSize()) / 12, 1.5);
    }
    case AnnotationTool::mosaic:
    case AnnotationTool::blur:
    case AnnotationTool::magnifier:
    case AnnotationTool::spotlight: return AnnotationStyle::defaults().lineWidth;
    default: return std::max(m_style.toolWidths.value(t, m_style.lineWidth()) * 0.25, 2.0);
    }
}

std::optional<double> AnnotationEditorController::selectedOutlineWidth() const
{
    if (const std::optional<AnnotationElement> target = outlineTarget(); target && target->style.outlineWidth)
        return target->style.outlineWidth;
    return remembered(m_style.toolOutlineWidth, styleStateTool());
}

double AnnotationEditorController::effectiveOutlineWidth() const
{
    return selectedOutlineWidth().value_or(derivedOutlineWidth(styleStateTool()));
}

void AnnotationEditorController::adjustOutlineWidth(double steps)
{
    const AnnotationTool st = styleStateTool();
    if (!takesAmounts(st))
        return;
    if (m_selection.primary() && !outlineTarget())
        return;
    const double value = bounded(effectiveOutlineWidth() + steps, outlineWidthMinimum, outlineWidthMaximum);
    m_style.toolOutlineWidth.insert(st, value);
    applyAmount(AnnotationStyleControls::outline, [value](AnnotationElement& e) {
        if (isOneOf(e, {AnnotationKindCase::text, AnnotationKindCase::stepBadge, AnnotationKindCase::watermark,
                        AnnotationKindCase::mosaic, AnnotationKindCase::blur, AnnotationKindCase::magnifier,
                        AnnotationKindCase::spotlight})) {
            e.style.textOutline = true;
            e.style.outlineWidth = value;
        } else if (isOneOf(e, {AnnotationKindCase::arrow, AnnotationKindCase::line})) {
            e.style.outline = true;
            e.style.outlineWidth = value;
        }
    });
}

// --- Shadow -----------------------------------------------------------------

std::optional<double> AnnotationEditorController::selectedShadowRadius() const
{
    if (const std::optional<AnnotationElement> primary = primaryElement())
        return primary->style.shadowRadius;
    return remembered(m_style.toolShadowRadius, styleStateTool());
}

double AnnotationEditorController::effectiveShadowRadius() const
{
    return selectedShadowRadius().value_or(4);
}

namespace {

// The offset at `length` in its own direction; a zero offset stays as it is.
QSizeF scaledOffset(QSizeF offset, double length)
{
    const double current = std::hypot(offset.width(), offset.height());
    if (!(current > 0))
        return offset;
    return offset * (length / current);
}

}  // namespace

void AnnotationEditorController::adjustShadowRadius(double steps)
{
    const AnnotationTool st = styleStateTool();
    if (!takesAmounts(st))
        return;
    std::optional<double> base;
    if (const std::optional<AnnotationElement> primary = primaryElement())
        base = primary->style.shadowRadius;
    if (!base)
        base = remembered(m_style.toolShadowRadius, st);
    const double radius = bounded(base.value_or(4) + steps, shadowRadiusMinimum, shadowRadiusMaximum);
    m_style.toolShadowRadius.insert(st, radius);
    if (const auto it = m_style.toolShadowOffset.find(st); it != m_style.toolShadowOffset.end())
        *it = scaledOffset(*it, 0.75 * radius);
    applyAmount(AnnotationStyleControls::shadow, [radius](AnnotationElement& e) {
        e.style.shadow = true;
        e.style.shadowRadius = radius;
        if (e.style.shadowOffset)
            e.style.shadowOffset = scaledOffset(*e.style.shadowOffset, 0.75 * radius);
    });
}

void AnnotationEditorController::adjustShadowVector(QSizeF vector)
{
    const AnnotationTool st = styleStateTool();
    if (!takesAmounts(st))
        return;
    const double length = std::hypot(vector.width(), vector.height());
    if (!(length > 0.5))
        return;
    const double radius = bounded(length / 6, shadowRadiusMinimum, shadowRadiusMaximum);
    const QSizeF offset = vector * (0.75 * radius / length);
    m_style.toolShadowRadius.insert(st, radius);
    m_style.toolShadowOffset.insert(st, offset);
    applyAmount(AnnotationStyleControls::shadow, [radius, offset](AnnotationElement& e) {
        e.style.shadow = true;
        e.style.shadowRadius = radius;
        e.style.shadowOffset = offset;
    });
}

// --- Dash length ------------------------------------------------------------

namespace {

bool longDashKind(const NebrikAnnotation::AnnotationElement& e)
{
    return isOneOf(e, {AnnotationKindCase::arrow, AnnotationKindCase::line, AnnotationKindCase::freehand});
}

double elementDashLength(const NebrikAnnotation::AnnotationElement& e)
{
    if (longDashKind(e))
        return 40;
    if (isOneOf(e, {AnnotationKindCase::text, AnnotationKindCase::stepBadge}))
        return 36;
    return std::max(e.style.lineWidth * 2.5, 4.0);
}

}  // namespace

double AnnotationEditorController::defaultDashLength(AnnotationTool t) const
{
    switch (t) {
    case AnnotationTool::arrow:
    case AnnotationTool::line:
    case AnnotationTool::freehand: return 40;
    case AnnotationTool::text:
    case AnnotationTool::stepBadge: return 36;
    default: return std::max(m_style.toolWidths.value(t, m_style.lineWidth()) * 2.5, 4.0);
    }
}

std::optional<double> AnnotationEditorController::selectedDashLength() const
{
    if (const std::optional<AnnotationElement> primary = primaryElement())
        return primary->style.dashLength;
    return remembered(m_style.toolDashLength, styleStateTool());
}

double AnnotationEditorController::effectiveDashLength() const
{
    if (const std::optional<double> length = selectedDashLength())
        return *length;
    if (const std::optional<AnnotationElement> primary = primaryElement())
        return elementDashLength(*primary);
    return defaultDashLength(styleStateTool());
}

void AnnotationEditorController::adjustDashLength(double steps)
{
    const AnnotationTool st = styleStateTool();
    if (!takesAmounts(st))
        return;
    double base = 0;
    double upper = 60;
    if (const std::optional<AnnotationElement> primary = primaryElement()) {
        base = primary->style.dashLength.value_or(elementDashLength(*primary));
        upper = longDashKind(*primary) ? 120 : 60;
    } else {
        base = m_style.toolDashLength.value(st, defaultDashLength(st));
        upper =
            (st == AnnotationTool::arrow || st == AnnotationTool::line || st == AnnotationTool::freehand) ? 120 : 60;
    }
    const double value = std::min(std::max(base + 4 * steps, dashLengthMinimum), upper);
    m_style.toolDashLength.insert(st, value);
    applyAmount(AnnotationStyleControls::dashed, [value](AnnotationElement& e) {
        e.style.dashed = true;
        e.style.dashLength = value;
    });
}

}  // namespace NebrikShared
