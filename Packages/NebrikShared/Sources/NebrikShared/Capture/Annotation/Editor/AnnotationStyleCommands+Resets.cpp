// Resets of single switches, and the double tap that resets a whole tool: its
// published values, what it remembers and the selected elements it draws.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationStyleCommands.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <algorithm>

namespace NebrikShared {

using NebrikAnnotation::AnnotationKindCase;
using NebrikAnnotation::AnnotationStyle;

namespace {

using Tool = NebrikAnnotation::AnnotationTool;
using Element = NebrikAnnotation::AnnotationElement;

bool isOneOf(const Element& e, std::initializer_list<AnnotationKindCase> kinds)
{
    return std::any_of(kinds.begin(), kinds.end(), [&](AnnotationKindCase k) { return e.kind.is(k); });
}

// The outline and shadow of a text, a watermark or an effect as a reset
// leaves them: the switches at the kind's defaults, no amounts of their own.
void resetLettering(AnnotationStyle& s, bool textOutline, bool shadow)
{
    s.textOutline = textOutline;
    s.shadow = shadow;
    s.outlineWidth.reset();
    s.shadowRadius.reset();
    s.shadowOffset.reset();
}

// The tools whose resets reach each other's elements: text and badges,
// mosaic and blur.
Tool resetGroup(Tool tool)
{
    switch (tool) {
    case Tool::stepBadge: return Tool::text;
    case Tool::blur: return Tool::mosaic;
    default: return tool;
    }
}

// A selected element of the kinds `tool` draws, as the tool's reset leaves it.
void resetElement(Tool tool, Element& e)
{
    const std::optional<Tool> drawing = AnnotationStyleCommands::tool(e.kind);
    if (!drawing || resetGroup(*drawing) != resetGroup(tool))
        return;
    AnnotationStyle& s = e.style;
    // A watermark's turn is its angle, which it keeps apart.
    if (tool != Tool::watermark)
        s.rotation.reset();
    switch (resetGroup(tool)) {
    case Tool::text:
        s.fontSize = AnnotationStyleState::defaultFontSize(*drawing);
        s.opacity = 1;
        s.leaderWidth.reset();
        return resetLettering(s, true, false);
    case Tool::watermark:
        s.fontSize = AnnotationStyleState::defaultTextFontSize;
        s.opacity = AnnotationStyleState::defaultWatermarkOpacity;
        s.watermarkAngle = AnnotationStyleState::defaultWatermarkAngle;
        s.watermarkSpacing = AnnotationStyleState::defaultWatermarkSpacing;
        return resetLettering(s, false, false);
    case Tool::mosaic:
        if (e.kind.is(AnnotationKindCase::mosaic))
            s.mosaicBlockSize = 16;
        else
            s.blurRadius = 12;
        return resetLettering(s, false, false);
    case Tool::magnifier:
        s.magnifierZoom = AnnotationStyleState::defaultMagnifierZoom;
        s.magnifierOffset.reset();
        s.cornerRadius = AnnotationStyleCommands::maxCornerRadius;
        return resetLettering(s, true, true);
    default:
        // Every tool that draws a stroke of a width.
        s.lineWidth = AnnotationStyleState::defaultToolWidths().value(tool, 8);
        s.opacity = 1;
        s.dashed = false;
        s.shadow = false;
        s.dashLength.reset();
        s.shadowRadius.reset();
        s.shadowOffset.reset();
        s.midPoints.reset();
        if (isOneOf(e, {AnnotationKindCase::rectangle, AnnotationKindCase::ellipse}))
            s.fillColor.reset();
        if (isOneOf(e, {AnnotationKindCase::line, AnnotationKindCase::arrow})) {
            s.outline = e.kind.is(AnnotationKindCase::arrow);
            s.outlineWidth.reset();
        }
        return;
    }
}

}  // namespace

// --- Single switches --------------------------------------------------------

void AnnotationStyleCommands::resetToggle(const AnnotationToggleControl& control)
{
    const Tool st = styleStateTool();
    const bool on = control.defaultFor(st);
    (m_style.*control.publish)(on);
    if (control.remembersDefault)
        (m_style.memory.*control.memory).insert(st, on);
    else
        (m_style.memory.*control.memory).remove(st);
    if (control.forget)
        control.forget(m_style, st);
    applyStyleToSelection([&control, on](Element& e) {
        if (control.resetReaches(e.kind))
            control.reset(e, on);
    });
    persist();
}

// --- Tool taps --------------------------------------------------------------

void AnnotationStyleCommands::handleToolTap(Tool tapped)
{
    const double now = m_scheduler.uptime();
    const std::optional<double> chosen = m_editor.doubleClickInterval();
    const double interval =
        chosen ? *chosen : (qGuiApp ? QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0 : 0.4);
    if (m_lastToolTap && m_lastToolTap->tool == tapped && now - m_lastToolTap->time <= interval) {
        m_lastToolTap.reset();
        m_editor.setTool(tapped, false);
        resetToolToDefault(tapped);
        return;
    }
    m_lastToolTap = ToolTap{tapped, now};
    m_editor.setTool(m_editor.tool() == tapped ? Tool::select : tapped, false);
}

void AnnotationStyleCommands::resetToggles(Tool t)
{
    for (QHash<Tool, bool>* memory : {&m_style.memory.toolDashed, &m_style.memory.toolShadow,
                                      &m_style.memory.toolOutline, &m_style.memory.toolFill})
        memory->remove(t);
    for (QHash<Tool, double>* memory : {&m_style.memory.toolOutlineWidth, &m_style.memory.toolShadowRadius,
                                        &m_style.memory.toolDashLength, &m_style.memory.toolOpacity})
        memory->remove(t);
    m_style.memory.toolShadowOffset.remove(t);
    if (m_editor.tool() == t)
        m_style.refreshToggles(t);
}

void AnnotationStyleCommands::publishToolDefaults(Tool t)
{
    switch (t) {
    case Tool::text:
    case Tool::stepBadge: {
        const double size = AnnotationStyleState::defaultFontSize(t);
        m_style.setTextFontSize(size);
        rememberFontSize(size);
        break;
    }
    case Tool::watermark:
        m_style.setTextFontSize(AnnotationStyleState::defaultTextFontSize);
        rememberFontSize(AnnotationStyleState::defaultTextFontSize);
        m_style.setWatermarkAngle(AnnotationStyleState::defaultWatermarkAngle);
        m_style.setWatermarkOpacity(AnnotationStyleState::defaultWatermarkOpacity);
        m_style.setWatermarkSpacing(AnnotationStyleState::defaultWatermarkSpacing);
        break;
    case Tool::mosaic:
    case Tool::blur:
        m_style.setMosaicBlockSize(16);
        m_style.setBlurRadius(12);
        break;
    case Tool::magnifier: m_style.setMagnifierZoom(AnnotationStyleState::defaultMagnifierZoom); break;
    default: {
        const double w = AnnotationStyleState::defaultToolWidths().value(t, 8);
        m_style.memory.toolWidths.insert(t, w);
        m_style.setLineWidth(w);
        break;
    }
    }
}

void AnnotationStyleCommands::resetToolToDefault(Tool t)
{
    if (t == Tool::select || t == Tool::crop)
        return persist();
    if (t == Tool::spotlight)
        return resetSpotlights();
    publishToolDefaults(t);
    resetToggles(t);
    applyStyleToSelection([t](Element& e) { resetElement(t, e); });
    persist();
}

// The veil is one for every spotlight: each takes it back, selected or not.
void AnnotationStyleCommands::resetSpotlights()
{
    resetToggles(Tool::spotlight);
    m_style.setSpotlightVeilOpacity(AnnotationStyleState::defaultSpotlightVeilOpacity);
    commitColorGesture();
    const NebrikAnnotation::AnnotationSnapshot before = m_editor.document().snapshot();
    const QList<QUuid> selected = m_selection.all();
    const RGBAColor veil = RGBAColor::blackColor().withAlpha(AnnotationStyleState::defaultSpotlightVeilOpacity);
    for (Element& e : m_editor.document().elements) {
        if (!e.kind.is(AnnotationKindCase::spotlight))
            continue;
        if (selected.contains(e.id)) {
            resetLettering(e.style, false, false);
            e.style.rotation.reset();
        }
        e.style.fillColor = veil;
        m_editor.announceDocument();
    }
    m_history.recordIfChanged(before);
    m_editor.notify();
    persist();
}

}  // namespace NebrikShared
