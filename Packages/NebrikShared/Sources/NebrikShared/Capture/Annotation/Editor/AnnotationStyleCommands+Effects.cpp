// The style commands of the effects and the lettering: censor kind, element
// opacity, effect strength, the watermark's angle and opacity, and the veil.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationStyleCommands.h"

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

}  // namespace

// --- Censor, watermark, veil ------------------------------------------------

void AnnotationStyleCommands::setCensorBlur(bool blur)
{
    const bool anySelected = !m_selection.isEmpty();
    if (anySelected) {
        applyStyleToSelection([blur](Element& e) {
            if (blur && e.kind.is(AnnotationKindCase::mosaic))
                e.kind = Kind(AnnotationKindCase::blur);
            else if (!blur && e.kind.is(AnnotationKindCase::blur))
                e.kind = Kind(AnnotationKindCase::mosaic);
        });
    }
    m_editor.setTool(blur ? Tool::blur : Tool::mosaic, anySelected);
    if (const Element* element = primary())
        m_style.show(*element);
    persist();
}

void AnnotationStyleCommands::setWatermarkAngle(double degrees)
{
    setWatermarkValue(&AnnotationStyleState::setWatermarkAngle, &NebrikAnnotation::AnnotationStyle::watermarkAngle,
                      degrees);
}

void AnnotationStyleCommands::setWatermarkOpacity(double opacity)
{
    setWatermarkValue(&AnnotationStyleState::setWatermarkOpacity, &NebrikAnnotation::AnnotationStyle::opacity, opacity);
}

void AnnotationStyleCommands::setWatermarkValue(void (AnnotationStyleState::*publish)(double),
                                                double NebrikAnnotation::AnnotationStyle::*member, double value)
{
    (m_style.*publish)(value);
    m_editor.mutateSelection([member, value](Element& e) {
        if (e.kind.is(AnnotationKindCase::watermark))
            e.style.*member = value;
    });
    persist();
}

void AnnotationStyleCommands::setSpotlightVeilOpacity(double opacity)
{
    m_style.setSpotlightVeilOpacity(opacity);
    applyVeilToAllSpotlights(opacity);
    persist();
}

void AnnotationStyleCommands::applyVeilToAllSpotlights(double opacity)
{
    const RGBAColor veil = RGBAColor::blackColor().withAlpha(opacity);
    bool any = false;
    for (Element& e : m_editor.document().elements) {
        if (!e.kind.is(AnnotationKindCase::spotlight) || e.style.fillColor == veil)
            continue;
        e.style.fillColor = veil;
        m_editor.announceDocument();
        any = true;
    }
    if (any)
        m_editor.notify();
}

// --- Element opacity --------------------------------------------------------

void AnnotationStyleCommands::setOpacity(double value, bool forget,
                                         const std::function<void(const ElementChange&)>& write)
{
    m_style.setElementOpacity(value);
    if (forget)
        m_style.memory.toolOpacity.remove(styleStateTool());
    else
        m_style.memory.toolOpacity.insert(styleStateTool(), value);
    write([value](Element& e) {
        if (supportsOpacity(e.kind))
            e.style.opacity = value;
    });
    persist();
}

void AnnotationStyleCommands::setElementOpacity(double opacity)
{
    setOpacity(unitOpacity(opacity), false, [this](const ElementChange& change) { m_editor.mutateSelection(change); });
}

void AnnotationStyleCommands::toggleElementOpacity()
{
    setOpacity(m_style.elementOpacity() > 0.99 ? 0.5 : 1.0, false,
               [this](const ElementChange& change) { applyStyleToSelection(change); });
}

void AnnotationStyleCommands::adjustElementOpacity(double steps)
{
    setOpacity(unitOpacity(m_style.elementOpacity() + steps * 0.05), false,
               [this](const ElementChange& change) { m_history.runChange([&] { m_editor.mutateSelection(change); }); });
}

void AnnotationStyleCommands::resetElementOpacity()
{
    setOpacity(1.0, true, [this](const ElementChange& change) { applyStyleToSelection(change); });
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

const EffectStrength& strength(AnnotationStyleCommands::EffectIntensityKind kind)
{
    using Kind = AnnotationStyleCommands::EffectIntensityKind;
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

double AnnotationStyleCommands::effectIntensity() const
{
    const std::optional<EffectIntensityKind> kind = intensityKind();
    return kind ? (m_style.*strength(*kind).value)() : 0;
}

// Without an effect the slider stands as the mosaic's.
std::pair<double, double> AnnotationStyleCommands::effectIntensityRange() const
{
    const EffectStrength& s = strength(intensityKind().value_or(EffectIntensityKind::mosaic));
    return {s.minimum, s.maximum};
}

double AnnotationStyleCommands::defaultEffectIntensity() const
{
    return strength(intensityKind().value_or(EffectIntensityKind::mosaic)).byDefault;
}

void AnnotationStyleCommands::setEffectIntensity(double value)
{
    const std::optional<EffectIntensityKind> kind = intensityKind();
    if (!kind)
        return;
    const EffectStrength& s = strength(*kind);
    const double rounded = std::round(value * s.steps) / s.steps;
    (m_style.*s.publish)(rounded);
    m_editor.mutateSelection([&s, rounded](Element& e) {
        if (e.kind.is(s.kind))
            s.write(e.style, rounded);
    });
    m_editor.notify();
    persist();
}

double AnnotationStyleCommands::defaultLineWidth() const
{
    return AnnotationStyleState::defaultToolWidths().value(styleStateTool(), 8);
}

}  // namespace NebrikShared
