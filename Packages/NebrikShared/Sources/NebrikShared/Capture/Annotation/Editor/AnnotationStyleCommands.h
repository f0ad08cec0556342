#pragma once
// The annotation editor's style commands: what the style row's controls do
// (colour, fill, switches, widths, sizes, opacity, effect strengths, the
// watermark and the veil), the amounts behind the outline, shadow and dash
// switches, the resets (of one switch, or of a whole tool by a double tap), and
// which parts of the style row show.
//
// A command follows one order: the published value, the style tool's memory,
// the selected elements, then the saved defaults. A discrete change of the
// selection is one undo step; slider and wheel amounts run as one step per
// run; a colour panel drag is one step, closed `colorGestureCommitDelay`
// seconds after its last change.
//
// The style tool is the tool that draws the primary selected element, else the
// current tool. The commands reach the document only through
// `AnnotationDocumentAccess`.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationDocumentAccess.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationEditHistory.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationSelection.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationStyleControls.h"
#include "NebrikShared/Capture/Annotation/RecentAnnotationColors.h"

#include <QPointer>
#include <functional>
#include <utility>

namespace NebrikShared {

class AnnotationStyleCommands {
public:
    using Tool = NebrikAnnotation::AnnotationTool;
    using Kind = NebrikAnnotation::AnnotationKind;
    using Element = NebrikAnnotation::AnnotationElement;
    using RGBAColor = NebrikAnnotation::RGBAColor;
    using ElementChange = AnnotationDocumentAccess::ElementChange;

    // Which effect strength the strength slider edits.
    enum class EffectIntensityKind : std::uint8_t { mosaic, blur, magnifier };

    static constexpr double watermarkOpacityMinimum = 0.01, watermarkOpacityMaximum = 1.0;
    static constexpr double spotlightVeilMinimum = 0.1, spotlightVeilMaximum = 0.95;
    static constexpr double maxCornerRadius = 100000;
    // Seconds from the last live colour change to its undo step.
    static constexpr double colorGestureCommitDelay = 0.4;

    // The tool whose style defaults an element kind follows: a highlighter
    // follows the freehand tool; pictures and translated text follow none.
    static std::optional<Tool> tool(const Kind& kind);
    // Answers from the current tool, or under the select tool from the
    // primary selected element's kind; co-selected elements never count.
    static bool supportsOpacity(Tool tool);
    static bool supportsOpacity(const Kind& kind);
    static const QList<RGBAColor>& colorPalette();

    // `recentColors`, when given, adds the recent custom colours to the
    // colours offered; it is held through a QPointer.
    AnnotationStyleCommands(AnnotationDocumentAccess& editor, AnnotationStyleState& style,
                            const AnnotationSelection& selection, AnnotationEditHistory& history,
                            Platform::Scheduler& scheduler, RecentAnnotationColors* recentColors);
    ~AnnotationStyleCommands();
    AnnotationStyleCommands(const AnnotationStyleCommands&) = delete;
    AnnotationStyleCommands& operator=(const AnnotationStyleCommands&) = delete;

    // The tool whose style the toolbar shows: the selected element's, else the current one.
    Tool styleStateTool() const;

    // --- Which parts of the style row show ----------------------------------
    bool shows(AnnotationStyleRowPart part) const;
    // The selection or the tool has style controls to show.
    bool showsStyleControls() const;
    // Under any tool: the primary selected text or badge has a callout leader.
    bool showsLeaderDashToggle() const;
    Tool activeCensorTool() const;
    std::optional<EffectIntensityKind> intensityKind() const;
    // The symbol name of the fill toggle: "circle.fill" or "square.fill".
    QString fillGlyph() const;

    // --- Effect, opacity, watermark and veil --------------------------------
    void setCensorBlur(bool blur);
    void setWatermarkAngle(double degrees);
    void setWatermarkOpacity(double opacity);
    void setSpotlightVeilOpacity(double opacity);
    void setElementOpacity(double opacity);
    void toggleElementOpacity();
    void adjustElementOpacity(double steps);
    void resetElementOpacity();
    double effectIntensity() const;
    std::pair<double, double> effectIntensityRange() const;
    double defaultEffectIntensity() const;
    void setEffectIntensity(double value);
    double defaultLineWidth() const;

    // --- Colour, fill, switches, width and font size ------------------------
    // The palette, then the recent custom colours that match none listed before.
    QList<RGBAColor> availableColors() const;
    void setStrokeColor(RGBAColor color);
    // A colour panel drag: one undo step per run.
    void setStrokeColorLive(RGBAColor color);
    void setFilled(bool on);
    std::optional<double> selectedFillOpacity() const;
    double effectiveFillOpacity() const;
    void adjustFillOpacity(double steps);
    void setOutline(bool on) { setToggle(AnnotationStyleControls::outline, on); }
    void setTextOutline(bool on) { setToggle(AnnotationStyleControls::textOutline, on); }
    void setEffectOutline(bool on) { setToggle(AnnotationStyleControls::effectOutline, on); }
    void setDashed(bool on) { setToggle(AnnotationStyleControls::dashed, on); }
    void setShadow(bool on) { setToggle(AnnotationStyleControls::shadow, on); }
    void setEffectShadow(bool on) { setToggle(AnnotationStyleControls::effectShadow, on); }
    void setLineWidth(double width);
    void setTextFontSize(double size);
    // What the style tool remembers of a font size it keeps.
    void rememberFontSize(double size);

    // --- The amounts behind the outline, shadow and dash switches -----------
    std::optional<double> selectedOutlineWidth() const { return selectedAmount(AnnotationStyleControls::outlineWidth); }
    double effectiveOutlineWidth() const { return effectiveAmount(AnnotationStyleControls::outlineWidth); }
    void adjustOutlineWidth(double steps) { adjustAmount(AnnotationStyleControls::outlineWidth, steps); }
    std::optional<double> selectedShadowRadius() const { return selectedAmount(AnnotationStyleControls::shadowRadius); }
    double effectiveShadowRadius() const { return effectiveAmount(AnnotationStyleControls::shadowRadius); }
    void adjustShadowRadius(double steps) { adjustAmount(AnnotationStyleControls::shadowRadius, steps); }
    // A drag of the shadow's pad: its length sets the radius, its direction the offset.
    void adjustShadowVector(QSizeF vector);
    std::optional<double> selectedDashLength() const { return selectedAmount(AnnotationStyleControls::dashLength); }
    double effectiveDashLength() const { return effectiveAmount(AnnotationStyleControls::dashLength); }
    void adjustDashLength(double steps) { adjustAmount(AnnotationStyleControls::dashLength, steps); }

    // --- Resets and tool taps -----------------------------------------------
    void resetDashedToDefault() { resetToggle(AnnotationStyleControls::dashed); }
    void resetShadowToDefault() { resetToggle(AnnotationStyleControls::shadow); }
    void resetOutlineToDefault() { resetToggle(AnnotationStyleControls::outline); }
    void resetFillToDefault() { resetToggle(AnnotationStyleControls::fill); }
    void resetTextOutlineToDefault() { resetToggle(AnnotationStyleControls::textOutline); }
    void resetWatermarkOutlineToDefault() { resetToggle(AnnotationStyleControls::watermarkOutline); }
    void resetEffectOutlineToDefault() { resetToggle(AnnotationStyleControls::effectOutline); }
    void resetEffectShadowToDefault() { resetToggle(AnnotationStyleControls::effectShadow); }
    // A tap on a tool button: selects the tool, or the select tool when it is
    // current; a second tap within the double-click interval resets the tool.
    void handleToolTap(Tool tool);
    void resetToolToDefault(Tool tool);

    // --- For the editor -------------------------------------------------------
    // The style a new element of the current tool gets (+NewElements).
    NebrikAnnotation::AnnotationStyle currentStyle() const;
    // The label of the next step badge: the largest number after the last
    // numbered badge, or the successor of the last label.
    QString nextStepLabel() const;
    // Records a pending colour drag as its undo step now.
    void commitColorGesture();
    bool isColorGestureOpen() const { return m_colorGestureBaseline.has_value(); }
    // Saves the style defaults as they stand.
    void persist() { m_style.persist(m_editor.tool()); }

private:
    // The primary selected element in the document, or null.
    const Element* primary() const;
    std::optional<Element> primaryElement() const;
    // The tool the style row answers for: the current one, or under select the
    // one that draws the primary element.
    std::optional<Tool> rowTool() const;
    // A discrete change of every selected element: one undo step when any exists.
    void applyStyleToSelection(const ElementChange& change);
    // The published element opacity, remembered for the style tool (forgotten
    // at 1 when `forget`), then written into the selection by `write`.
    void setOpacity(double value, bool forget, const std::function<void(const ElementChange&)>& write);
    void setWatermarkValue(void (AnnotationStyleState::*publish)(double),
                           double NebrikAnnotation::AnnotationStyle::*member, double value);
    void applyVeilToAllSpotlights(double opacity);
    void setToggle(const AnnotationToggleControl& control, bool on);
    void resetToggle(const AnnotationToggleControl& control);
    void resetToggles(Tool tool);
    void publishToolDefaults(Tool tool);
    void resetSpotlights();
    // An amount behind a switch can be set: something is selected, or the
    // style tool draws.
    bool takesAmounts(Tool styleTool) const;
    // The switch goes on for the style tool (which remembers the amount
    // first); without a selection that is all, else the selection takes the
    // amount in one run of small adjustments.
    void applyAmount(const AnnotationToggleControl& control, const ElementChange& change);
    AnnotationAmountContext amountContext() const;
    std::optional<double> heldAmount(const AnnotationAmountControl& amount, bool memory) const;
    std::optional<double> selectedAmount(const AnnotationAmountControl& amount) const;
    double effectiveAmount(const AnnotationAmountControl& amount) const;
    double defaultAmount(const AnnotationAmountControl& amount) const;
    void adjustAmount(const AnnotationAmountControl& amount, double steps);

    AnnotationDocumentAccess& m_editor;
    AnnotationStyleState& m_style;
    const AnnotationSelection& m_selection;
    AnnotationEditHistory& m_history;
    Platform::Scheduler& m_scheduler;
    QPointer<RecentAnnotationColors> m_recentColors;
    std::optional<NebrikAnnotation::AnnotationSnapshot> m_colorGestureBaseline;
    Platform::ScheduledAction m_colorGestureCommit;
    struct ToolTap {
        Tool tool;
        double time;
    };
    std::optional<ToolTap> m_lastToolTap;
};

}  // namespace NebrikShared
