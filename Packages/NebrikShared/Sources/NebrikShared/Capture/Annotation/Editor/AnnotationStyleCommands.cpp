// The style commands' core: the style tool, selection-wide changes, the colour
// (also live from the colour panel), fill, the switches, line width and font size.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationStyleCommands.h"

#include <QSet>
#include <algorithm>

namespace NebrikShared {

using NebrikAnnotation::AnnotationKindCase;

namespace {

bool isRectOrEllipse(const NebrikAnnotation::AnnotationElement& e)
{
    return e.kind.is(AnnotationKindCase::rectangle) || e.kind.is(AnnotationKindCase::ellipse);
}

void giveStrokeColor(NebrikAnnotation::AnnotationElement& e, const NebrikAnnotation::RGBAColor& color)
{
    e.style.strokeColor = color;
    if (isRectOrEllipse(e) && e.style.fillColor)
        e.style.fillColor = color.withAlpha(e.style.fillColor->alpha);
}

}  // namespace

AnnotationStyleCommands::AnnotationStyleCommands(AnnotationDocumentAccess& editor, AnnotationStyleState& style,
                                                 const AnnotationSelection& selection, AnnotationEditHistory& history,
                                                 Platform::Scheduler& scheduler, RecentAnnotationColors* recentColors)
    : m_editor(editor)
    , m_style(style)
    , m_selection(selection)
    , m_history(history)
    , m_scheduler(scheduler)
    , m_recentColors(recentColors)
    , m_amounts(*this, editor, style, selection, history)
{}

AnnotationStyleCommands::~AnnotationStyleCommands()
{
    m_colorGestureCommit.cancel();
}

std::optional<NebrikAnnotation::AnnotationTool> AnnotationStyleCommands::tool(const Kind& kind)
{
    switch (kind.kindCase()) {
    case AnnotationKindCase::text: return Tool::text;
    case AnnotationKindCase::stepBadge: return Tool::stepBadge;
    case AnnotationKindCase::watermark: return Tool::watermark;
    case AnnotationKindCase::arrow: return Tool::arrow;
    case AnnotationKindCase::line: return Tool::line;
    case AnnotationKindCase::rectangle: return Tool::rectangle;
    case AnnotationKindCase::ellipse: return Tool::ellipse;
    case AnnotationKindCase::freehand:
    case AnnotationKindCase::highlighter: return Tool::freehand;
    case AnnotationKindCase::mosaic: return Tool::mosaic;
    case AnnotationKindCase::blur: return Tool::blur;
    case AnnotationKindCase::magnifier: return Tool::magnifier;
    case AnnotationKindCase::spotlight: return Tool::spotlight;
    case AnnotationKindCase::image:
    case AnnotationKindCase::translatedText: break;
    }
    return std::nullopt;
}

const NebrikAnnotation::AnnotationElement* AnnotationStyleCommands::primary() const
{
    if (!m_selection.primary())
        return nullptr;
    const QList<Element>& elements = m_editor.document().elements;
    const auto it = std::find_if(elements.cbegin(), elements.cend(),
                                 [id = *m_selection.primary()](const Element& e) { return e.id == id; });
    return it == elements.cend() ? nullptr : &*it;
}

std::optional<NebrikAnnotation::AnnotationElement> AnnotationStyleCommands::primaryElement() const
{
    const Element* element = primary();
    return element ? std::optional<Element>(*element) : std::nullopt;
}

NebrikAnnotation::AnnotationTool AnnotationStyleCommands::styleStateTool() const
{
    if (const Element* element = primary()) {
        if (const std::optional<Tool> t = tool(element->kind))
            return *t;
    }
    return m_editor.tool();
}

// --- Selection-wide changes -------------------------------------------------

void AnnotationStyleCommands::applyStyleToSelection(const ElementChange& change)
{
    commitColorGesture();
    QList<QUuid> ids = m_selection.all();
    const QList<Element>& elements = m_editor.document().elements;
    ids.removeIf([&elements](const QUuid& id) {
        return std::none_of(elements.cbegin(), elements.cend(), [&id](const Element& e) { return e.id == id; });
    });
    if (ids.isEmpty())
        return;
    const NebrikAnnotation::AnnotationSnapshot before = m_editor.document().snapshot();
    QSet<QUuid> done;
    for (const QUuid& id : ids) {
        if (done.contains(id))
            continue;
        done.insert(id);
        m_editor.mutate(id, change);
    }
    // One step per command, also when nothing changed: the user pressed something.
    m_history.record(before);
    m_editor.notify();
}

void AnnotationStyleCommands::commitColorGesture()
{
    m_colorGestureCommit.cancel();
    m_colorGestureCommit = Platform::ScheduledAction();
    persist();
    m_history.close(m_colorGestureBaseline);
}

// --- Colour -----------------------------------------------------------------

const QList<NebrikAnnotation::RGBAColor>& AnnotationStyleCommands::colorPalette()
{
    static const QList<RGBAColor> palette{RGBAColor::redColor(),  RGBAColor::yellowColor(), RGBAColor::greenColor(),
                                          RGBAColor::blueColor(), RGBAColor::whiteColor(),  RGBAColor::blackColor()};
    return palette;
}

QList<NebrikAnnotation::RGBAColor> AnnotationStyleCommands::availableColors() const
{
    QList<RGBAColor> colors = colorPalette();
    if (!m_recentColors)
        return colors;
    for (const RGBAColor& recent : m_recentColors->colors()) {
        if (std::none_of(colors.cbegin(), colors.cend(),
                         [&](const RGBAColor& c) { return RecentAnnotationColors::isApproximately(c, recent); }))
            colors.append(recent);
    }
    return colors;
}

void AnnotationStyleCommands::setStrokeColor(RGBAColor color)
{
    m_style.setStrokeColor(color);
    applyStyleToSelection([color](Element& e) { giveStrokeColor(e, color); });
    persist();
}

void AnnotationStyleCommands::setStrokeColorLive(RGBAColor color)
{
    if (!m_colorGestureBaseline)
        m_colorGestureBaseline = m_editor.document().snapshot();
    m_style.setStrokeColor(color);
    m_editor.mutateSelection([color](Element& e) { giveStrokeColor(e, color); });
    m_colorGestureCommit.cancel();
    // Cancelled when the commands go, so the tick never outlives them.
    m_colorGestureCommit = m_scheduler.after(colorGestureCommitDelay, [this] { commitColorGesture(); });
}

// --- Fill -------------------------------------------------------------------

void AnnotationStyleCommands::setFilled(bool on)
{
    const Tool st = styleStateTool();
    m_style.setFillEnabled(on);
    m_style.memory.toolFill.insert(st, on);
    const double opacity = m_style.memory.toolFillOpacity.value(st, 1.0);
    applyStyleToSelection([on, opacity](Element& e) {
        if (!AnnotationStyleControls::fill.reaches(e.kind))
            return;
        if (on)
            e.style.fillColor = e.style.strokeColor.withAlpha(opacity);
        else
            AnnotationStyleControls::fill.write(e, false);
    });
    persist();
}

std::optional<double> AnnotationStyleCommands::selectedFillOpacity() const
{
    std::optional<double> value;
    const Element* element = primary();
    if (element && element->style.fillColor)
        value = element->style.fillColor->alpha;
    else if (const auto it = m_style.memory.toolFillOpacity.constFind(styleStateTool());
             it != m_style.memory.toolFillOpacity.cend())
        value = *it;
    if (value && *value >= 0.999)
        return std::nullopt;
    return value;
}

double AnnotationStyleCommands::effectiveFillOpacity() const
{
    const Element* element = primary();
    if (element && element->style.fillColor)
        return element->style.fillColor->alpha;
    return m_style.memory.toolFillOpacity.value(styleStateTool(), 1.0);
}

void AnnotationStyleCommands::adjustFillOpacity(double steps)
{
    const Tool st = styleStateTool();
    if (m_selection.all().isEmpty() && st != Tool::rectangle && st != Tool::ellipse)
        return;
    const double value = std::min(std::max(effectiveFillOpacity() + 0.05 * steps, 0.05), 1.0);
    m_style.setFillEnabled(true);
    m_style.memory.toolFill.insert(st, true);
    m_style.memory.toolFillOpacity.insert(st, value);
    m_history.runChange([&] {
        m_editor.mutateSelection([value](Element& e) {
            if (isRectOrEllipse(e))
                e.style.fillColor = e.style.strokeColor.withAlpha(value);
        });
    });
    persist();
    m_editor.notify();
}

// --- Switches ---------------------------------------------------------------

void AnnotationStyleCommands::setToggle(const AnnotationToggleControl& control, bool on)
{
    (m_style.*control.publish)(on);
    (m_style.memory.*control.memory).insert(styleStateTool(), on);
    applyStyleToSelection([&control, on](Element& e) {
        if (control.reaches(e.kind))
            control.write(e, on);
    });
    persist();
}

// --- Width and font size ----------------------------------------------------

void AnnotationStyleCommands::setLineWidth(double width)
{
    m_style.setLineWidth(width);
    // The current tool, not the style tool; only a width it already remembers.
    if (const auto it = m_style.memory.toolWidths.find(m_editor.tool()); it != m_style.memory.toolWidths.end())
        *it = width;
    m_editor.mutateSelection([width](Element& e) { e.style.lineWidth = width; });
    persist();
}

void AnnotationStyleCommands::setTextFontSize(double size)
{
    m_style.setTextFontSize(size);
    rememberFontSize(size);
    m_editor.mutateSelection([size](Element& e) { e.style.fontSize = size; });
    persist();
}

void AnnotationStyleCommands::rememberFontSize(double size)
{
    const Tool st = styleStateTool();
    if (st == Tool::text || st == Tool::stepBadge || st == Tool::watermark)
        m_style.memory.rememberedFontSizes.insert(st, size);
}

}  // namespace NebrikShared
