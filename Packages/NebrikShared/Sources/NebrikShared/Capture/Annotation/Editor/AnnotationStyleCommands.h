#pragma once
// The annotation editor's style commands: what the style row's controls do
// (colour, fill, switches, widths, sizes, opacity, effect strengths, the
// watermark and the veil), the resets (of one switch, or of a whole tool by a
// double tap), and which parts of the style row show. The amounts behind the
// outline, shadow and dash switches are a part of their own (`amounts()`);
// the switches and their resets take their row of the style controls' table.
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
#include "NebrikShared/Capture/Annotation/Editor/AnnotationStyleAmounts.h"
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
    // A switch of the style controls' table turned on or off for the style
    // tool and the selected elements it reaches.
    void setToggle(const AnnotationToggleControl& control, bool on);
    void setLineWidth(double width);
    void setTextFontSize(double size);
    // What the style tool remembers of a font size it keeps.
    void rememberFontSize(double size);

    // --- The amounts behind the outline, shadow and dash switches -----------
    AnnotationStyleAmounts& amounts() { return m_amounts; }
    const AnnotationStyleAmounts& amounts() const { return m_amounts; }

    // --- Resets and tool taps -----------------------------------------------
    // A switch back at the style tool's default: its memory and the amounts
    // it forgets with it, and the selected elements its reset reaches.
    void resetToggle(const AnnotationToggleControl& control);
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

    // The primary selected element in the document, or null.
    const Element* primary() const;
    std::optional<Element> primaryElement() const;

private:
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
    void resetToggles(Tool tool);
    void publishToolDefaults(Tool tool);
    void resetSpotlights();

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
    AnnotationStyleAmounts m_amounts;
};

}  // namespace NebrikShared
