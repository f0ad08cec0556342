#pragma once
// The annotation editor's style state: the style values the toolbar shows
// (published: every assignment, also of an unchanged value, is announced after
// it is stored), what each tool remembers of its style, the defaults a tool
// starts from, and the saving of all of it as the style defaults record.
//
// Saving: a change stages the whole record, which the writer paces
// (AnnotationStyleWriter); nothing is written while the record is being loaded.
#include "NebrikAnnotation/AnnotationElement.h"
#include "NebrikAnnotation/AnnotationTool.h"
#include "NebrikAnnotation/RGBAColor.h"
#include "NebrikShared/Capture/Annotation/AnnotationStyleStore.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationEditorField.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationStyleWriter.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationToolMemory.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QHash>
#include <QSizeF>
#include <functional>
#include <optional>

namespace NebrikShared {

class AnnotationStyleState {
public:
    using Tool = NebrikAnnotation::AnnotationTool;
    using RGBAColor = NebrikAnnotation::RGBAColor;

    static constexpr double defaultTextFontSize = 40;
    static constexpr double defaultStepBadgeFontSize = 32;
    static constexpr double defaultWatermarkAngle = -45;
    static constexpr double defaultWatermarkOpacity = 0.25;
    static constexpr double defaultWatermarkSpacing = 1.0;
    static constexpr double defaultSpotlightVeilOpacity = 0.5;
    static constexpr double defaultMagnifierZoom = 4;

    static const QHash<Tool, double>& defaultToolWidths();
    // The tools that share one colour, remembered under `arrow`.
    static bool isSharedColorTool(Tool tool);
    static double defaultFontSize(Tool tool);
    static bool defaultOutline(Tool tool);
    static bool defaultShadow(Tool tool);

    AnnotationStyleState(Platform::UserDefaults& defaults, Platform::Scheduler& scheduler, bool persists,
                         double writeInterval, std::function<void(AnnotationEditorField)> announce);
    AnnotationStyleState(const AnnotationStyleState&) = delete;
    AnnotationStyleState& operator=(const AnnotationStyleState&) = delete;

    // --- Published values -------------------------------------------------
    const RGBAColor& strokeColor() const { return m_strokeColor; }
    void setStrokeColor(RGBAColor color) { publish(m_strokeColor, color, AnnotationEditorField::strokeColor); }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { publish(m_lineWidth, width, AnnotationEditorField::lineWidth); }
    double mosaicBlockSize() const { return m_mosaicBlockSize; }
    void setMosaicBlockSize(double size) { publish(m_mosaicBlockSize, size, AnnotationEditorField::mosaicBlockSize); }
    double blurRadius() const { return m_blurRadius; }
    void setBlurRadius(double radius) { publish(m_blurRadius, radius, AnnotationEditorField::blurRadius); }
    double magnifierZoom() const { return m_magnifierZoom; }
    void setMagnifierZoom(double zoom) { publish(m_magnifierZoom, zoom, AnnotationEditorField::magnifierZoom); }
    bool dashed() const { return m_dashed; }
    void setDashed(bool on) { publish(m_dashed, on, AnnotationEditorField::dashed); }
    bool shadowEnabled() const { return m_shadowEnabled; }
    void setShadowEnabled(bool on) { publish(m_shadowEnabled, on, AnnotationEditorField::shadowEnabled); }
    bool outlineEnabled() const { return m_outlineEnabled; }
    void setOutlineEnabled(bool on) { publish(m_outlineEnabled, on, AnnotationEditorField::outlineEnabled); }
    bool fillEnabled() const { return m_fillEnabled; }
    void setFillEnabled(bool on) { publish(m_fillEnabled, on, AnnotationEditorField::fillEnabled); }
    double textFontSize() const { return m_textFontSize; }
    void setTextFontSize(double size) { publish(m_textFontSize, size, AnnotationEditorField::textFontSize); }
    double watermarkAngle() const { return m_watermarkAngle; }
    void setWatermarkAngle(double degrees)
    {
        publish(m_watermarkAngle, degrees, AnnotationEditorField::watermarkAngle);
    }
    double watermarkOpacity() const { return m_watermarkOpacity; }
    void setWatermarkOpacity(double opacity)
    {
        publish(m_watermarkOpacity, opacity, AnnotationEditorField::watermarkOpacity);
    }
    double watermarkSpacing() const { return m_watermarkSpacing; }
    void setWatermarkSpacing(double spacing)
    {
        publish(m_watermarkSpacing, spacing, AnnotationEditorField::watermarkSpacing);
    }
    double spotlightVeilOpacity() const { return m_spotlightVeilOpacity; }
    void setSpotlightVeilOpacity(double opacity)
    {
        publish(m_spotlightVeilOpacity, opacity, AnnotationEditorField::spotlightVeilOpacity);
    }
    double elementOpacity() const { return m_elementOpacity; }
    void setElementOpacity(double opacity)
    {
        publish(m_elementOpacity, opacity, AnnotationEditorField::elementOpacity);
    }

    // --- What each tool remembers -----------------------------------------
    // Every tool starts from its default width.
    AnnotationToolMemory memory;

    // The element's style into the published values.
    void show(const NebrikAnnotation::AnnotationElement& element);
    // The dash, shadow, outline, fill and opacity of `tool` from its memory
    // or its defaults, published.
    void refreshToggles(Tool tool);
    // The colour the saved record keeps: always the shared slot's.
    RGBAColor persistableSharedColor(Tool current) const;

    // --- Saving -------------------------------------------------------------
    // Everything from the record; `current` is the tool whose values show.
    void load(const AnnotationStyleStore& store, Tool current);
    // Stages the record as it stands and writes it now or when its turn comes.
    void persist(Tool current);
    // Writes a staged record now.
    void flush() { m_writer.flush(); }

private:
    template <typename T>
    void publish(T& field, T value, AnnotationEditorField name)
    {
        field = std::move(value);
        m_announce(name);
    }
    AnnotationStyleStore staged(Tool current) const;

    AnnotationStyleWriter m_writer;
    std::function<void(AnnotationEditorField)> m_announce;

    RGBAColor m_strokeColor = RGBAColor::redColor();
    double m_lineWidth = 24;
    double m_mosaicBlockSize = 16;
    double m_blurRadius = 12;
    double m_magnifierZoom = defaultMagnifierZoom;
    bool m_dashed = false;
    bool m_shadowEnabled = false;
    bool m_outlineEnabled = true;
    bool m_fillEnabled = false;
    double m_textFontSize = defaultTextFontSize;
    double m_watermarkAngle = defaultWatermarkAngle;
    double m_watermarkOpacity = defaultWatermarkOpacity;
    double m_watermarkSpacing = defaultWatermarkSpacing;
    double m_spotlightVeilOpacity = defaultSpotlightVeilOpacity;
    double m_elementOpacity = 1.0;
};

}  // namespace NebrikShared
