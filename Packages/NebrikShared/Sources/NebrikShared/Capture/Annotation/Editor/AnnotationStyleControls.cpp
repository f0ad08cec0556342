#include "NebrikShared/Capture/Annotation/Editor/AnnotationStyleControls.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace NebrikShared::AnnotationStyleControls {

namespace {

using NebrikAnnotation::AnnotationKind;
using NebrikAnnotation::AnnotationKindCase;
using NebrikAnnotation::AnnotationStyle;
using Element = NebrikAnnotation::AnnotationElement;
using Tool = NebrikAnnotation::AnnotationTool;

bool isOneOf(const AnnotationKind& kind, std::initializer_list<AnnotationKindCase> cases)
{
    return std::any_of(cases.begin(), cases.end(), [&](AnnotationKindCase c) { return kind.is(c); });
}

bool anyKind(const AnnotationKind&)
{
    return true;
}
bool lineOrArrow(const AnnotationKind& k)
{
    return isOneOf(k, {AnnotationKindCase::arrow, AnnotationKindCase::line});
}
bool textOrBadge(const AnnotationKind& k)
{
    return isOneOf(k, {AnnotationKindCase::text, AnnotationKindCase::stepBadge});
}
bool lettering(const AnnotationKind& k)
{
    return isOneOf(k, {AnnotationKindCase::text, AnnotationKindCase::stepBadge, AnnotationKindCase::watermark});
}
bool watermark(const AnnotationKind& k)
{
    return k.is(AnnotationKindCase::watermark);
}
bool effect(const AnnotationKind& k)
{
    return isOneOf(k, {AnnotationKindCase::mosaic, AnnotationKindCase::blur, AnnotationKindCase::magnifier,
                       AnnotationKindCase::spotlight});
}
bool rectOrEllipse(const AnnotationKind& k)
{
    return isOneOf(k, {AnnotationKindCase::rectangle, AnnotationKindCase::ellipse});
}

bool off(Tool)
{
    return false;
}
bool on(Tool)
{
    return true;
}

void dropShadowAmounts(AnnotationStyle& style)
{
    style.shadowRadius.reset();
    style.shadowOffset.reset();
}

void forgetOutlineWidth(AnnotationStyleState& state, Tool tool)
{
    state.memory.toolOutlineWidth.remove(tool);
}

void writeShadow(Element& e, bool value)
{
    e.style.shadow = value;
}

// The tool keeps its shadow amounts for the next time it is switched on.
void resetShadow(Element& e, bool value)
{
    e.style.shadow = value;
    dropShadowAmounts(e.style);
}

void writeTextOutline(Element& e, bool value)
{
    e.style.textOutline = value;
}

void resetTextOutline(Element& e, bool value)
{
    e.style.textOutline = value;
    e.style.outlineWidth.reset();
}

void forgetShadowAmounts(AnnotationStyleState& state, Tool tool)
{
    state.memory.toolShadowRadius.remove(tool);
    state.memory.toolShadowOffset.remove(tool);
}

// A row that publishes, remembers, saves and writes as `base`, but reaches
// other elements or resets otherwise.
AnnotationToggleControl variant(AnnotationToggleControl base, bool (*reaches)(const AnnotationKind&),
                                bool (*defaultFor)(Tool), bool remembersDefault,
                                void (*forget)(AnnotationStyleState&, Tool),
                                bool (*resetReaches)(const AnnotationKind&))
{
    base.reaches = reaches;
    base.defaultFor = defaultFor;
    base.remembersDefault = remembersDefault;
    base.forget = forget;
    base.resetReaches = resetReaches;
    return base;
}

}  // namespace

const AnnotationToggleControl dashed{
    AnnotationEditorField::dashed,
    &AnnotationStyleState::setDashed,
    &AnnotationToolMemory::toolDashed,
    &AnnotationStyleStore::toolDashed,
    anyKind,
    [](Element& e, bool value) { e.style.dashed = value; },
    off,
    true,
    nullptr,
    anyKind,
    [](Element& e, bool value) {
        e.style.dashed = value;
        e.style.dashLength.reset();
    },
};

const AnnotationToggleControl shadow{
    AnnotationEditorField::shadowEnabled,
    &AnnotationStyleState::setShadowEnabled,
    &AnnotationToolMemory::toolShadow,
    &AnnotationStyleStore::toolShadow,
    anyKind,
    writeShadow,
    off,
    true,
    nullptr,
    anyKind,
    resetShadow,
};

const AnnotationToggleControl outline{
    AnnotationEditorField::outlineEnabled,
    &AnnotationStyleState::setOutlineEnabled,
    &AnnotationToolMemory::toolOutline,
    &AnnotationStyleStore::toolOutline,
    lineOrArrow,
    [](Element& e, bool value) { e.style.outline = value; },
    AnnotationStyleState::defaultOutline,
    false,
    forgetOutlineWidth,
    lineOrArrow,
    // Each element goes back to its own kind's default.
    [](Element& e, bool) {
        e.style.outline = e.kind.is(AnnotationKindCase::arrow);
        e.style.outlineWidth.reset();
    },
};

// The outline of a text or a badge; the switch reaches watermarks too.
const AnnotationToggleControl textOutline{
    AnnotationEditorField::outlineEnabled,
    &AnnotationStyleState::setOutlineEnabled,
    &AnnotationToolMemory::toolOutline,
    &AnnotationStyleStore::toolOutline,
    lettering,
    writeTextOutline,
    on,
    true,
    forgetOutlineWidth,
    textOrBadge,
    resetTextOutline,
};

const AnnotationToggleControl watermarkOutline =
    variant(textOutline, lettering, off, false, forgetOutlineWidth, watermark);
const AnnotationToggleControl effectOutline =
    variant(textOutline, effect, AnnotationStyleState::defaultOutline, false, forgetOutlineWidth, effect);
const AnnotationToggleControl effectShadow =
    variant(shadow, anyKind, AnnotationStyleState::defaultShadow, false, forgetShadowAmounts, anyKind);

const AnnotationToggleControl fill{
    AnnotationEditorField::fillEnabled,
    &AnnotationStyleState::setFillEnabled,
    &AnnotationToolMemory::toolFill,
    &AnnotationStyleStore::toolFill,
    rectOrEllipse,
    // Switched on, a fill takes the stroke colour at the tool's fill opacity:
    // the editor writes it.
    [](Element& e, bool value) {
        if (!value)
            e.style.fillColor.reset();
    },
    off,
    true,
    [](AnnotationStyleState& state, Tool tool) { state.memory.toolFillOpacity.remove(tool); },
    rectOrEllipse,
    [](Element& e, bool) { e.style.fillColor.reset(); },
};

namespace {

bool outlineHolder(const AnnotationKind& k)
{
    return lettering(k) || effect(k) || lineOrArrow(k);
}

// A width the tool follows: what it remembers, else the published one.
double toolWidth(Tool tool, const AnnotationAmountContext& context)
{
    return context.style.memory.toolWidths.value(tool, context.style.lineWidth());
}

double derivedOutlineWidth(Tool tool, const AnnotationAmountContext& context)
{
    const double fontSize = context.style.textFontSize();
    switch (tool) {
    case Tool::text: return 6;
    case Tool::stepBadge: return fontSize < 12 ? 2 : std::max(fontSize / 10, 2.0);
    case Tool::watermark: {
        const auto& elements = context.document.elements;
        const auto mark = std::find_if(elements.cbegin(), elements.cend(),
                                       [](const Element& e) { return e.kind.is(AnnotationKindCase::watermark); });
        return std::max((mark != elements.cend() ? mark->style.fontSize : fontSize) / 12, 1.5);
    }
    case Tool::mosaic:
    case Tool::blur:
    case Tool::magnifier:
    case Tool::spotlight: return AnnotationStyle::defaults().lineWidth;
    default: return std::max(toolWidth(tool, context) * 0.25, 2.0);
    }
}

// The offset at `length` in its own direction; a zero offset stays as it is.
QSizeF scaledOffset(QSizeF offset, double length)
{
    const double current = std::hypot(offset.width(), offset.height());
    if (!(current > 0))
        return offset;
    return offset * (length / current);
}

bool longDashKind(const AnnotationKind& k)
{
    return isOneOf(k, {AnnotationKindCase::arrow, AnnotationKindCase::line, AnnotationKindCase::freehand});
}

bool longDashTool(Tool tool)
{
    return tool == Tool::arrow || tool == Tool::line || tool == Tool::freehand;
}

double toolDashLength(Tool tool, const AnnotationAmountContext& context)
{
    if (longDashTool(tool))
        return 40;
    if (tool == Tool::text || tool == Tool::stepBadge)
        return 36;
    return std::max(toolWidth(tool, context) * 2.5, 4.0);
}

double elementDashLength(const Element& e)
{
    if (longDashKind(e.kind))
        return 40;
    if (textOrBadge(e.kind))
        return 36;
    return std::max(e.style.lineWidth * 2.5, 4.0);
}

double upTo24(Tool, const std::optional<Element>&)
{
    return 24;
}

}  // namespace

const AnnotationAmountControl outlineWidth{
    .toggle = &outline,
    .memory = &AnnotationToolMemory::toolOutlineWidth,
    .member = &AnnotationStyle::outlineWidth,
    .holds = outlineHolder,
    .memoryUnderSelection = true,
    .elementDefault = nullptr,
    .toolDefault = derivedOutlineWidth,
    .step = 1,
    .minimum = 1,
    .maximum = upTo24,
    .remember = nullptr,
    // Lines and arrows have an outline of their own; the others a frame or a
    // text outline.
    .write =
        [](Element& e, double value) {
            if (lineOrArrow(e.kind))
                e.style.outline = true;
            else if (outlineHolder(e.kind))
                e.style.textOutline = true;
            else
                return;
            e.style.outlineWidth = value;
        },
};

const AnnotationAmountControl shadowRadius{
    .toggle = &shadow,
    .memory = &AnnotationToolMemory::toolShadowRadius,
    .member = &AnnotationStyle::shadowRadius,
    .holds = nullptr,
    .memoryUnderSelection = false,
    .elementDefault = nullptr,
    .toolDefault = [](Tool, const AnnotationAmountContext&) { return 4.0; },
    .step = 1,
    .minimum = 1,
    .maximum = upTo24,
    // The offset keeps its direction and follows the radius.
    .remember =
        [](AnnotationStyleState& state, Tool tool, double radius) {
            if (const auto it = state.memory.toolShadowOffset.find(tool); it != state.memory.toolShadowOffset.end())
                *it = scaledOffset(*it, 0.75 * radius);
        },
    .write =
        [](Element& e, double radius) {
            e.style.shadow = true;
            e.style.shadowRadius = radius;
            if (e.style.shadowOffset)
                e.style.shadowOffset = scaledOffset(*e.style.shadowOffset, 0.75 * radius);
        },
};

const AnnotationAmountControl dashLength{
    .toggle = &dashed,
    .memory = &AnnotationToolMemory::toolDashLength,
    .member = &AnnotationStyle::dashLength,
    .holds = nullptr,
    .memoryUnderSelection = false,
    .elementDefault = elementDashLength,
    .toolDefault = toolDashLength,
    .step = 4,
    .minimum = 4,
    // Long strokes take dashes twice as long.
    .maximum =
        [](Tool styleTool, const std::optional<Element>& primary) {
            return (primary ? longDashKind(primary->kind) : longDashTool(styleTool)) ? 120.0 : 60.0;
        },
    .remember = nullptr,
    .write =
        [](Element& e, double value) {
            e.style.dashed = true;
            e.style.dashLength = value;
        },
};

const QList<const AnnotationToggleControl*>& all()
{
    static const QList<const AnnotationToggleControl*> controls{&dashed,           &shadow,
                                                                &outline,          &textOutline,
                                                                &watermarkOutline, &effectOutline,
                                                                &effectShadow,     &fill};
    return controls;
}

const QList<AnnotationStyleRowEntry>& rowParts()
{
    using Part = AnnotationStyleRowPart;
    static const QList<AnnotationStyleRowEntry> entries{
        {Part::color,
         {Tool::arrow, Tool::line, Tool::rectangle, Tool::ellipse, Tool::freehand, Tool::highlighter, Tool::text,
          Tool::stepBadge, Tool::mosaic, Tool::blur, Tool::magnifier, Tool::spotlight},
         {AnnotationKindCase::translatedText}},
        {Part::width, {Tool::arrow, Tool::line, Tool::rectangle, Tool::ellipse, Tool::freehand, Tool::highlighter}, {}},
        {Part::opacity,
         {Tool::arrow, Tool::line, Tool::rectangle, Tool::ellipse, Tool::freehand, Tool::highlighter, Tool::text,
          Tool::stepBadge},
         {}},
        {Part::text, {Tool::text, Tool::stepBadge}, {}},
        {Part::fill, {Tool::rectangle, Tool::ellipse}, {}},
        {Part::outline, {Tool::arrow, Tool::line}, {}},
        {Part::effect, {Tool::mosaic, Tool::blur, Tool::magnifier, Tool::spotlight}, {}},
        {Part::censor, {Tool::mosaic, Tool::blur}, {}},
        {Part::blur, {Tool::blur}, {}},
        {Part::veil, {Tool::spotlight}, {}},
        {Part::watermark, {Tool::watermark}, {}},
    };
    return entries;
}

namespace {

const AnnotationStyleRowEntry& entry(AnnotationStyleRowPart part)
{
    const QList<AnnotationStyleRowEntry>& entries = rowParts();
    return *std::find_if(entries.begin(), entries.end(), [part](const auto& e) { return e.part == part; });
}

}  // namespace

bool shows(AnnotationStyleRowPart part, Tool tool)
{
    return entry(part).tools.contains(tool);
}

bool shows(AnnotationStyleRowPart part, AnnotationKindCase undrawn)
{
    return entry(part).kinds.contains(undrawn);
}

}  // namespace NebrikShared::AnnotationStyleControls
