#pragma once
// What the annotation toolbar shows, decided from the editor's state apart from
// any widget: the tool buttons of the main row, which second row is shown and
// which groups the style row holds, and the texts of the value readouts. The
// toolbar rebuilds its second row only when `secondRow` gives another answer;
// everything else is refreshed in place. Pure reads of the controller.
#include "NebrikAnnotation/AnnotationTool.h"
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace NebrikShared::AnnotationToolbarModel {

using NebrikAnnotation::AnnotationTool;

// Sizes in points.
inline constexpr int buttonSize = 34;
inline constexpr int secondRowHeight = 28;
// The second row's buttons are as high as the row: a widget cannot reach out
// of its row the way a 34-point control would.
inline constexpr int secondRowButtonSize = secondRowHeight;
inline constexpr int rowSpacing = 8;
inline constexpr int verticalPadding = 3;
inline constexpr int horizontalPadding = 6;
inline constexpr int mainRowSpacing = 4;
inline constexpr int separatorHeight = 22;
// A press that moves this far drags the toolbar instead of clicking.
inline constexpr double dragThreshold = 4;

struct ToolEntry {
    AnnotationTool tool;
    QString symbol;
    // The localisation key of the caption.
    QString key;
};

// The twelve tool buttons in display order (the mosaic slot is the censor button).
const QList<ToolEntry>& toolEntries();
// Those the toolbar shows: crop only when the host allows it.
QList<ToolEntry> visibleTools(bool allowsCropTool);
// " (R)" for a tool with a letter, empty otherwise.
QString shortcutSuffix(AnnotationTool tool);
// The localised name and its letter: "Rectangle (R)".
QString toolCaption(const ToolEntry& entry);
// A localised text and a hint in parentheses: "Save (Ctrl+S)"; the text alone without a hint.
QString captionWithHint(const QString& text, const QString& hint);

// The censor button of the main row: mosaic or blur, whichever is active.
QString censorSymbol(const AnnotationEditorController& controller);
QString censorCaption(const AnnotationEditorController& controller);

// The first separator stands before the recognition, translate and switch buttons.
bool showsFirstSeparator(bool supportsOCR, bool supportsTranslation, bool canSwitchToRecording,
                         bool canSwitchToScrollCapture);

// The translate button's caption while translation can start: "Translate (Shift+T)";
// once the document holds translations, showing or hiding them with the same hint.
QString translateCaption(const AnnotationEditorController& controller);
// The translate button: enabled when the editor's translation capability gives
// no reason; captioned with that reason otherwise.
struct TranslateButton {
    bool enabled = false;
    QString caption;
    bool operator==(const TranslateButton&) const = default;
};
TranslateButton translateButton(const AnnotationEditorController& controller);

// The recognition row's status: recognising (also before it started), what to
// do with the text found, or that none was found.
QString ocrStatusText(const AnnotationEditorController& controller);

enum class SecondRow : std::uint8_t { none, recognition, translate, watermark, style };

// The groups of the style row, in the order they stand.
enum class StyleGroup : std::uint8_t {
    censorSwitch,
    colors,
    width,
    fontSize,
    intensity,
    veil,
    effectToggles,
    opacity,
    leaderDash,
};

struct SecondRowLayout {
    SecondRow row = SecondRow::none;
    QList<StyleGroup> groups;
    // The line toggles beyond dashed and shadow.
    bool lineOutline = false;
    bool lineFill = false;
    bool operator==(const SecondRowLayout&) const = default;
};

// The style controls test: colour or width, an effect strength, or effect toggles.
bool showsStyleControls(const AnnotationEditorController& controller);
// Recognition mode wins; then translate mode where no style controls show; then
// the watermark row; then the style row; else none.
SecondRowLayout secondRow(const AnnotationEditorController& controller);

// The toolbar's height: one row, or two with a second row.
int toolbarHeight(bool hasSecondRow);

// --- Readouts ----------------------------------------------------------------
// Halves away from zero; nothing for a value that is not finite.
std::optional<int> rounded(double value);
// The slider readout: the fraction dropped ("12" for 12.9).
QString truncatedReadout(double value);
// A fraction as a rounded percentage ("25%" for 0.25).
QString percentReadout(double fraction);
// The opacity dial: active below 0.999; its value only while the rounded
// percentage is 99 or less.
bool opacityDialActive(double opacity);
std::optional<QString> opacityDialValue(double opacity);
// The intensity slider's symbol, range and default by effect kind (the mosaic's without one).
struct IntensityRange {
    QString symbol;
    double minimum = 4;
    double maximum = 80;
    double defaultValue = 16;
};
IntensityRange intensityRange(std::optional<AnnotationEditorController::EffectIntensityKind> kind);
// The value the intensity slider shows: 0 without an effect kind.
double intensityValue(const AnnotationEditorController& controller);

}  // namespace NebrikShared::AnnotationToolbarModel
