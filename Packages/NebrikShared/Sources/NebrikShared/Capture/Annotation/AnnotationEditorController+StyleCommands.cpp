// The style commands of the toolbar's style row: censor kind, opacity, effect
// strength, watermark and veil, stroke colour (also live from the colour
// panel), fill, the toggles, line width and font size.
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"

#include <QPointer>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

using NebrikAnnotation::AnnotationKindCase;

namespace {

// Opacity within 0…1; NaN reads as 0.
double unitOpacity(double value)
{
    if (!(value >= 0))
        return 0;
    return std::min(value, 1.0);
}

bool isRectOrEllipse(const NebrikAnnotation::AnnotationElement& e)
{
    return e.kind.is(AnnotationKindCase::rectangle) || e.kind.is(AnnotationKindCase::ellipse);
}

}  // namespace

// --- Selection-wide changes -------------------------------------------------

void AnnotationEditorController::applyStyleToSelection(const std::function<void(AnnotationElement&)>& change)
{
    commitColorGesture();
    QList<QUuid> ids = m_selection.all();
    ids.removeIf([this](const QUuid& id) { return indexOf(id) < 0; });
    if (ids.isEmpty())
        return;
    const AnnotationSnapshot before = m_document.snapshot();
    QSet<QUuid> done;
    for (const QUuid& id : ids) {
        if (done.contains(id))
            continue;
        done.insert(id);
        mutate(id, change);
    }
    // One step per command, also when nothing changed: the user pressed something.
    recordUndo(before);
}

void AnnotationEditorController::commitColorGesture()
{
    m_colorGestureCommit.cancel();
    m_colorGestureCommit = Platform::ScheduledAction();
    persistDefaults();
    m_history.close(m_colorGestureBaseline);
}

// --- Censor, watermark, veil ------------------------------------------------

void AnnotationEditorController::setCensorBlur(bool blur)
{
    const bool anySelected = m_selection.primary().has_value() || !m_selection.coSelected().isEmpty();
    if (anySelected) {
        applyStyleToSelection([blur](AnnotationElement& e) {
            if (blur && e.kind.is(AnnotationKindCase::mosaic))
                e.kind = AnnotationKind(AnnotationKindCase::blur);
            else if (!blur && e.kind.is(AnnotationKindCase::blur))
                e.kind = AnnotationKind(AnnotationKindCase::mosaic);
        });
    }
    m_keepSelectionOnToolChange = anySelected;
    setTool(blur ? AnnotationTool::blur : AnnotationTool::mosaic);
    m_keepSelectionOnToolChange = false;
    if (const std::optional<AnnotationElement> primary = primaryElement())
        syncStyleControls(*primary);
    persistDefaults();
}

void AnnotationEditorController::setWatermarkValue(void (AnnotationStyleState::*publish)(double),
                                                   double AnnotationStyle::*member, double value)
{
    (m_style.*publish)(value);
    mutateSelection([member, value](AnnotationElement& e) {
        if (e.kind.is(AnnotationKindCase::watermark))
            e.style.*member = value;
    });
    persistDefaults();
}

void AnnotationEditorController::setSpotlightVeilOpacity(double opacity)
{
    m_style.setSpotlightVeilOpacity(opacity);
    applyVeilToAllSpotlights(opacity);
    persistDefaults();
}

void AnnotationEditorController::applyVeilToAllSpotlights(double opacity)
{
    const RGBAColor veil = RGBAColor::blackColor().withAlpha(opacity);
    bool any = false;
    for (AnnotationElement& e : m_document.elements) {
        if (!e.kind.is(AnnotationKindCase::spotlight) || e.style.fillColor == veil)
            continue;
        e.style.fillColor = veil;
        announceDocument();
        any = true;
    }
    if (any)
        notify();
}

// --- Element opacity --------------------------------------------------------

void AnnotationEditorController::setElementOpacity(double opacity)
{
    const double value = unitOpacity(opacity);
    m_style.setElementOpacity(value);
    m_style.toolOpacity.insert(styleStateTool(), value);
    mutateSelection([value](AnnotationElement& e) {
        if (supportsOpacity(e.kind))
            e.style.opacity = value;
    });
    persistDefaults();
}

void AnnotationEditorController::toggleElementOpacity()
{
    const double value = m_style.elementOpacity() > 0.99 ? 0.5 : 1.0;
    m_style.setElementOpacity(value);
    m_style.toolOpacity.insert(styleStateTool(), value);
    applyStyleToSelection([value](AnnotationElement& e) {
        if (supportsOpacity(e.kind))
            e.style.opacity = value;
    });
    persistDefaults();
}

void AnnotationEditorController::adjustElementOpacity(double steps)
{
    const double value = unitOpacity(m_style.elementOpacity() + steps * 0.05);
    m_style.setElementOpacity(value);
    m_style.toolOpacity.insert(styleStateTool(), value);
    transientChange([&] {
        mutateSelection([value](AnnotationElement& e) {
            if (supportsOpacity(e.kind))
                e.style.opacity = value;
        });
    });
    persistDefaults();
}

void AnnotationEditorController::resetElementOpacity()
{
    m_style.setElementOpacity(1.0);
    m_style.toolOpacity.remove(styleStateTool());
    applyStyleToSelection([](AnnotationElement& e) {
        if (supportsOpacity(e.kind))
            e.style.opacity = 1.0;
    });
    persistDefaults();
}

// --- Effect strength --------------------------------------------------------

namespace {

// What each effect's strength slider edits: the published value, the kind and
// member it writes in the selected elements, its range, its default and the
// steps it keeps (1: whole numbers, 10: tenths).
struct EffectStrength {
    double (AnnotationStyleState::*value)() const;
    void (AnnotationStyleState::*publish)(double);
    AnnotationKindCase kind;
    void (*write)(NebrikAnnotation::AnnotationStyle& style, double value);
    double minimum, maximum, byDefault, steps;
};

const EffectStrength& strength(AnnotationEditorController::EffectIntensityKind kind)
{
    using Kind = AnnotationEditorController::EffectIntensityKind;
    using Style = NebrikAnnotation::AnnotationStyle;
    // In the order of the kinds.
    static const EffectStrength strengths[] = {
        {&AnnotationStyleState::mosaicBlockSize, &AnnotationStyleState::setMosaicBlockSize, AnnotationKindCase::mosaic,
         [](Style& s, double v) { s.mosaicBlockSize = v; }, 4, 80, 16, 1},
        {&AnnotationStyleState::blurRadius, &AnnotationStyleState::setBlurRadius, AnnotationKindCase::blur,
         [](Style& s, double v) { s.blurRadius = v; }, 2, 60, 12, 1},
        {&AnnotationStyleState::magnifierZoom, &AnnotationStyleState::setMagnifierZoom, AnnotationKindCase::magnifier,
         [](Style& s, double v) { s.magnifierZoom = v; }, 1, 8, 4, 10},
    };
    static_assert(int(Kind::mosaic) == 0 && int(Kind::blur) == 1 && int(Kind::magnifier) == 2);
    return strengths[int(kind)];
}

}  // namespace

double AnnotationEditorController::effectIntensity() const
{
    const std::optional<EffectIntensityKind> kind = intensityKind();
    return kind ? (m_style.*strength(*kind).value)() : 0;
}

// Without an effect the slider stands as the mosaic's.
std::pair<double, double> AnnotationEditorController::effectIntensityRange() const
{
    const EffectStrength& s = strength(intensityKind().value_or(EffectIntensityKind::mosaic));
    return {s.minimum, s.maximum};
}

double AnnotationEditorController::defaultEffectIntensity() const
{
    return strength(intensityKind().value_or(EffectIntensityKind::mosaic)).byDefault;
}

void AnnotationEditorController::setEffectIntensity(double value)
{
    const std::optional<EffectIntensityKind> kind = intensityKind();
    if (!kind)
        return;
    const EffectStrength& s = strength(*kind);
    const double rounded = std::round(value * s.steps) / s.steps;
    (m_style.*s.publish)(rounded);
    mutateSelection([&s, rounded](AnnotationElement& e) {
        if (e.kind.is(s.kind))
            s.write(e.style, rounded);
    });
    notify();
    persistDefaults();
}

double AnnotationEditorController::defaultLineWidth() const
{
    return AnnotationStyleState::defaultToolWidths().value(styleStateTool(), 8);
}

// --- Colour -----------------------------------------------------------------

const QList<NebrikAnnotation::RGBAColor>& AnnotationEditorController::colorPalette()
{
    static const QList<RGBAColor> palette{RGBAColor::redColor(),  RGBAColor::yellowColor(), RGBAColor::greenColor(),
                                          RGBAColor::blueColor(), RGBAColor::whiteColor(),  RGBAColor::blackColor()};
    return palette;
}

QList<NebrikAnnotation::RGBAColor> AnnotationEditorController::availableColors() const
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

namespace {

void giveStrokeColor(NebrikAnnotation::AnnotationElement& e, const NebrikAnnotation::RGBAColor& color)
{
    e.style.strokeColor = color;
    if (isRectOrEllipse(e) && e.style.fillColor)
        e.style.fillColor = color.withAlpha(e.style.fillColor->alpha);
}

}  // namespace

void AnnotationEditorController::setStrokeColor(RGBAColor color)
{
    m_style.setStrokeColor(color);
    applyStyleToSelection([color](AnnotationElement& e) { giveStrokeColor(e, color); });
    persistDefaults();
}

void AnnotationEditorController::setStrokeColorLive(RGBAColor color)
{
    if (!m_colorGestureBaseline)
        m_colorGestureBaseline = m_document.snapshot();
    m_style.setStrokeColor(color);
    mutateSelection([color](AnnotationElement& e) { giveStrokeColor(e, color); });
    m_colorGestureCommit.cancel();
    const QPointer<AnnotationEditorController> self(this);
    m_colorGestureCommit = m_scheduler.after(colorGestureCommitDelay, [self] {
        if (self)
            self->commitColorGesture();
    });
}

// --- Fill -------------------------------------------------------------------

void AnnotationEditorController::setFilled(bool on)
{
    const AnnotationTool st = styleStateTool();
    m_style.setFillEnabled(on);
    m_style.toolFill.insert(st, on);
    const double opacity = m_style.toolFillOpacity.value(st, 1.0);
    applyStyleToSelection([on, opacity](AnnotationElement& e) {
        if (!AnnotationStyleControls::fill.reaches(e.kind))
            return;
        if (on)
            e.style.fillColor = e.style.strokeColor.withAlpha(opacity);
        else
            AnnotationStyleControls::fill.write(e, false);
    });
    persistDefaults();
}

std::optional<double> AnnotationEditorController::selectedFillOpacity() const
{
    std::optional<double> value;
    const std::optional<AnnotationElement> primary = primaryElement();
    if (primary && primary->style.fillColor)
        value = primary->style.fillColor->alpha;
    else if (const auto it = m_style.toolFillOpacity.constFind(styleStateTool()); it != m_style.toolFillOpacity.cend())
        value = *it;
    if (value && *value >= 0.999)
        return std::nullopt;
    return value;
}

double AnnotationEditorController::effectiveFillOpacity() const
{
    const std::optional<AnnotationElement> primary = primaryElement();
    if (primary && primary->style.fillColor)
        return primary->style.fillColor->alpha;
    return m_style.toolFillOpacity.value(styleStateTool(), 1.0);
}

void AnnotationEditorController::adjustFillOpacity(double steps)
{
    const AnnotationTool st = styleStateTool();
    if (m_selection.all().isEmpty() && st != AnnotationTool::rectangle && st != AnnotationTool::ellipse)
        return;
    const double value = std::min(std::max(effectiveFillOpacity() + 0.05 * steps, 0.05), 1.0);
    m_style.setFillEnabled(true);
    m_style.toolFill.insert(st, true);
    m_style.toolFillOpacity.insert(st, value);
    transientChange([&] {
        mutateSelection([value](AnnotationElement& e) {
            if (isRectOrEllipse(e))
                e.style.fillColor = e.style.strokeColor.withAlpha(value);
        });
    });
    persistDefaults();
    notify();
}

// --- Toggles ----------------------------------------------------------------

void AnnotationEditorController::setToggle(const AnnotationToggleControl& control, bool on)
{
    (m_style.*control.publish)(on);
    (m_style.*control.memory).insert(styleStateTool(), on);
    applyStyleToSelection([&control, on](AnnotationElement& e) {
        if (control.reaches(e.kind))
            control.write(e, on);
    });
    persistDefaults();
}

// --- Width and font size ----------------------------------------------------

void AnnotationEditorController::setLineWidth(double width)
{
    m_style.setLineWidth(width);
    // The current tool, not the style tool; only a width it already remembers.
    if (const auto it = m_style.toolWidths.find(m_tool); it != m_style.toolWidths.end())
        *it = width;
    mutateSelection([width](AnnotationElement& e) { e.style.lineWidth = width; });
    persistDefaults();
}

void AnnotationEditorController::setTextFontSize(double size)
{
    m_style.setTextFontSize(size);
    rememberFontSize(size);
    mutateSelection([size](AnnotationElement& e) { e.style.fontSize = size; });
    persistDefaults();
}

void AnnotationEditorController::rememberFontSize(double size)
{
    const AnnotationTool st = styleStateTool();
    if (st == AnnotationTool::text || st == AnnotationTool::stepBadge || st == AnnotationTool::watermark)
        m_style.rememberedFontSizes.insert(st, size);
}

}  // namespace NebrikShared
