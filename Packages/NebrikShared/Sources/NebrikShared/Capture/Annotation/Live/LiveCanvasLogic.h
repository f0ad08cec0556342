#pragma once
// The live canvas without its widget: a document of ink over a transparent base
// as large as the canvas, edited by pointer gestures; a front over the parts
// that do the work (gestures and drafts, selection, history, sizes, the typing
// field, fading ink, the laser). Everything is in image points (origin top
// left, y down); the widget hands over its pointer through imagePoint() and
// paints through paint(). Time is the scheduler's uptime: the repeating work
// (ink expiry every 0.05 s, the laser and the bend at 60 Hz) is asked for
// through onTimerChange, and the owner calls the matching tick while it runs.
// Main thread only.
#include "LiveAnnotationTool.h"
#include "LiveCanvasChrome.h"
#include "LiveCanvasGesture.h"
#include "LiveCanvasHistory.h"
#include "LiveCanvasInput.h"
#include "LiveContextMenu.h"
#include "LiveDrafting.h"
#include "LiveInkLifetime.h"
#include "LiveInkPicture.h"
#include "LiveLaserTrail.h"
#include "LiveSelection.h"
#include "LiveTextField.h"
#include "LiveToolSizes.h"
#include "NebrikAnnotation/AnnotationImage.h"
#include "NebrikShared/Capture/Annotation/AnnotationCanvasCursor.h"

#include <memory>

class QPainter;

namespace NebrikShared {

class LiveCanvasLogic {
public:
    static constexpr double hitTolerance = 6;
    static constexpr double handleRadius = 8;
    static constexpr double leaderMinimum = LiveDrafting::leaderMinimum;
    static constexpr double laserLifetime = LiveLaserTrail::lifetime;
    static constexpr double fadeDuration = LiveInkLifetime::fadeDuration;
    // How often the owner calls each tick while its timer runs.
    static double timerInterval(LiveCanvasTimer timer);

    using LaserSample = LiveLaserTrail::Sample;
    using LaserStroke = LiveLaserTrail::Stroke;

    // What is drawn over the ink besides the laser.
    using Chrome = LiveCanvasChrome;

    // The drawing's scratch pictures come from `pixelBuffers`, which must
    // outlive the logic.
    LiveCanvasLogic(QSizeF size, Platform::Scheduler& clock, NebrikAnnotation::PixelBufferPool& pixelBuffers);
    ~LiveCanvasLogic();
    NebrikAnnotation::PixelBufferPool& pixelBuffers() const { return m_mosaic->pool(); }
    LiveCanvasLogic(const LiveCanvasLogic&) = delete;
    LiveCanvasLogic& operator=(const LiveCanvasLogic&) = delete;

    // The one mapping from the widget's space to the image: Qt's widget space
    // is already top left and y down, one unit per point.
    static QPointF imagePoint(QPointF widgetPoint) { return widgetPoint; }

    // --- Host interface.
    bool drawingEnabled = false;
    LiveAnnotationTool tool = LiveAnnotationTool::pen;
    // A press on ink that is not selected draws unless Command is held.
    bool selectionRequiresCommand = false;
    // The size of new text and badges.
    double fontSize = 18;
    // After a committed change of the elements (every finished gesture too).
    std::function<void()> onDocumentChange;
    std::function<void()> onRedraw;
    std::function<void(LiveCanvasTimer, bool running)> onTimerChange;

    Platform::Scheduler& clock() const { return m_clock; }
    // The canvas's size in points; the base is that size rounded, at least 1 × 1.
    QSizeF size() const { return m_size; }
    // Keeps the ink, scaled to the new size, and starts a new undo history. A
    // size that rounds to the current one, or is not finite, changes nothing.
    void resizeCanvas(QSizeF size);

    const NebrikAnnotation::AnnotationDocument& document() const { return m_document; }
    const NebrikAnnotation::UndoStack& undoStack() const { return m_history.stack(); }
    bool canUndo() const { return m_history.stack().canUndo(); }
    bool canRedo() const { return m_history.stack().canRedo(); }
    bool hasStrokes() const { return !m_document.elements.isEmpty(); }
    const NebrikAnnotation::AnnotationElement* element(const QUuid& id) const;

    bool hasSelection() const { return !m_selection.isEmpty(); }
    std::optional<QUuid> selectedID() const { return m_selection.primary(); }
    const QSet<QUuid>& coSelectedIDs() const { return m_selection.co(); }
    // The co-selection, then the primary when it is not among them.
    QList<QUuid> allSelectedIDs() const { return m_selection.all(); }
    void clearSelection();

    // --- Pointer (image points).
    void press(QPointF point, int clickCount, LiveCanvasModifiers modifiers);
    void drag(QPointF point, LiveCanvasModifiers modifiers);
    void release();
    // The host took the pointer away in the middle of a gesture.
    void endStroke();
    // Shift or Option changed during a drag.
    void updateDraftModifiers(bool constrained, bool fromCenter);
    bool isInGesture() const { return !std::holds_alternative<LiveCanvasGesture::Idle>(m_drag); }
    // The cursor over a point while no button is held, and during a drag.
    AnnotationCanvasCursor cursorAt(QPointF point) const;
    AnnotationCanvasCursor dragCursor() const;

    // --- Style.
    NebrikAnnotation::RGBAColor currentColor() const { return m_currentColor; }
    // The ink of new elements; the selection is recoloured as one undo step.
    void setColor(const NebrikAnnotation::RGBAColor& color);
    // A size chosen for the tool's new elements (line width; font size for text
    // and badges).
    void setPendingSize(LiveAnnotationTool tool, double size) { m_sizes.setPending(tool, size); }
    NebrikAnnotation::AnnotationStyle currentStyle(LiveAnnotationTool tool) const;
    // The label the next badge gets: numbers count on from the largest,
    // letters follow the last.
    QString nextStepLabel() const;

    // --- Sizes: a tool's base (the font size for text and badges, else its
    // default width), the size chosen for its next elements, and what applies.
    double baseSize(LiveAnnotationTool tool) const { return m_sizes.baseSize(tool); }
    std::optional<double> pendingSize(LiveAnnotationTool tool) const { return m_sizes.pendingSize(tool); }
    double effectiveSize(LiveAnnotationTool tool) const { return m_sizes.effectiveSize(tool); }
    // A preset resizes the selection (one undo step) or, with nothing
    // selected, sets the current tool's next size.
    void applySize(LiveSizePreset preset);
    using WheelStep = LiveCanvasWheelStep;
    // Over a selection: sizes (opacity with Command), one undo step per run of
    // notches; otherwise the current tool's next size, with the read-out at the
    // point. False when drawing is off: the event goes on to the parent.
    bool scrollWheel(const WheelStep& step, QPointF point);
    // Closes a run of wheel notches or nudges as one undo step.
    void commitPendingWheelGesture() { m_history.closeRun(); }
    using SizeHint = LiveToolSizes::Hint;
    const std::optional<SizeHint>& sizeHint() const { return m_sizes.hint(); }
    static constexpr double sizeHintDuration = LiveToolSizes::hintDuration;
    static constexpr auto sizeHintAlpha = &LiveToolSizes::hintAlpha;
    void paintSizeHint(QPainter& painter) const { m_sizes.paintHint(painter, tool, m_currentColor.toQColor()); }

    // --- Typing on the canvas. The widget shows the field; the logic decides
    // where it opens and what a commit does.
    using TextEditing = LiveTextField::Editing;
    const std::optional<TextEditing>& textEditing() const { return m_textField.editing(); }
    bool isEditingText() const { return m_textField.isOpen(); }
    // The field opened or closed.
    std::function<void()> onTextEditingChange;
    // What the field holds now.
    std::function<QString()> typedText;
    // Return, a press on the canvas, a right click: keeps the typed text.
    void commitTextEditing();
    // Escape and the hosts: drops the field, nothing is kept.
    void cancelTextEditing();
    static constexpr auto textFieldFrame = &LiveTextField::frame;

    // --- Edit commands.
    void undo();
    void redo();
    void clear();
    void duplicateSelection();
    void changeSelectionLayer(bool forward, bool toEdge);
    void deleteSelection();
    void selectAllElements();
    void nudgeSelection(double dx, double dy);

    // --- Element clipboard (process-wide, shared with the editor) and pictures.
    // `changeCount` is the system clipboard's, which ties the copy.
    bool copySelection(qint64 changeCount);
    bool cutSelection(qint64 changeCount);
    // The held elements 16 further right and down, selected; one undo step.
    bool pasteElements();
    // A picture at its point size (pixels / backingScale), at most half the
    // canvas, centred on the anchor (image points; the centre without one).
    QUuid insertImage(const NebrikAnnotation::AnnotationImage& image, std::optional<QPointF> anchor,
                      double backingScale);

    // --- Right-click menu.
    // Selects for the click and says what the menu is about.
    LiveContextMenuContext contextMenuContext(QPointF point, const LiveContextMenuEnvironment& environment);
    // Canvas actions run here; the host's go to onHostAction.
    void perform(const LiveContextMenuAction& action);
    std::function<void(const LiveContextMenuAction&)> onHostAction;

    // --- Ink lifetime (seconds; 0 or less keeps ink).
    double elementLifetime() const { return m_lifetime.lifetime(); }
    void setElementLifetime(double seconds) { m_lifetime.setLifetime(seconds); }
    void tickExpiry() { m_lifetime.tick(); }

    // --- Laser (points in the widget's space).
    const QList<LaserStroke>& laserStrokes() const { return m_laser.strokes(); }
    void appendLaserSample(QPointF point) { m_laser.append(point); }
    void tickLaser() { m_laser.tick(); }
    void clearLaser() { m_laser.clear(); }
    static constexpr auto laserHalfWidth = &LiveLaserTrail::halfWidth;
    static constexpr auto laserSmoothed = &LiveLaserTrail::smoothed;
    static constexpr auto laserRibbon = &LiveLaserTrail::ribbon;

    // --- Bend animation of a drafted arrow or line.
    void stepDraftCurveAnimation();
    double draftCurveTarget() const { return m_drafting.bendTarget(); }
    double draftCurveDisplayed() const { return m_drafting.bendDisplayed(); }

    bool isTimerRunning(LiveCanvasTimer timer) const;

    // --- Drawing.
    static constexpr auto liveHandles = &LiveCanvasChrome::handles;
    Chrome chrome() const { return LiveCanvasChrome::of(m_document.elements, m_selection, m_drag); }
    // One frame into a painter in the widget's space: the ink (elements the
    // eraser holds at half opacity), the chrome, then the laser trail drawn
    // into `laserLayer` (resized as needed) and laid over at 0.72.
    void paint(QPainter& painter, QImage& laserLayer);
    // The ink alone at `scale` pixels per point; nothing for a size that is not
    // finite or too large.
    std::optional<QImage> renderInk(double scale);

private:
    NebrikAnnotation::AnnotationElement* mutableElement(const QUuid& id);
    void redraw() const;
    void setTimer(LiveCanvasTimer timer, bool running);
    void documentChanged() const;
    // Opens the field on a text or a badge's label.
    void editElement(const NebrikAnnotation::AnnotationElement& element);
    void removeLeaders();
    void editLabel();
    std::optional<NebrikAnnotation::Handle> handleHit(QPointF point) const;
    bool applySelectionRules(const QUuid& hit, QPointF point, LiveCanvasModifiers modifiers);
    void startMove(QPointF point);
    void finishGesture();
    void startDraft(QPointF point, LiveCanvasModifiers modifiers);
    void updateDraft(QPointF current, bool constrained, bool fromCenter);
    NebrikAnnotation::AnnotationElement* draftedElement();
    void finishDraft();

    Platform::Scheduler& m_clock;
    QSizeF m_size;
    NebrikAnnotation::AnnotationDocument m_document;
    std::unique_ptr<NebrikAnnotation::MosaicEngine> m_mosaic;
    LiveCanvasHistory m_history;
    LiveTextField m_textField;
    LiveSelection m_selection;
    LiveToolSizes m_sizes;
    LiveInkLifetime m_lifetime;
    LiveCanvasGesture::Gesture m_drag;
    LiveDrafting m_drafting;
    NebrikAnnotation::RGBAColor m_currentColor = NebrikAnnotation::RGBAColor::redColor();
    LiveLaserTrail m_laser;
    bool m_timers[3] = {false, false, false};
    LiveInkPicture m_inkPicture;
};

}  // namespace NebrikShared
