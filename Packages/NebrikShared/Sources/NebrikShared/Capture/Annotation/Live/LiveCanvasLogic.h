#pragma once
// The live canvas without its widget: a document of ink over a transparent base
// as large as the canvas, edited by pointer gestures, with selection, one undo
// step per gesture, drafting with bends, ink that fades after a lifetime and a
// laser trail that is never kept. Everything is in image points (origin top
// left, y down, one point per canvas point); the widget hands over its pointer
// through imagePoint() and paints through paint().
//
// Time is the scheduler's uptime. The repeating work (ink expiry every 0.05 s,
// the laser and the bend animation at 60 Hz) is asked for through
// onTimerChange, and the owner calls the matching tick while it runs. Main
// thread only.
#include "LiveAnnotationTool.h"
#include "LiveContextMenu.h"
#include "NebrikAnnotation/AnnotationDocument.h"
#include "NebrikAnnotation/AnnotationImage.h"
#include "NebrikAnnotation/DraftBendGesture.h"
#include "NebrikAnnotation/Handle.h"
#include "NebrikAnnotation/MosaicEngine.h"
#include "NebrikAnnotation/UndoStack.h"
#include "NebrikShared/Capture/Annotation/AnnotationCanvasCursor.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QUuid>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>

class QPainter;

namespace NebrikShared {

enum class LiveCanvasTimer : std::uint8_t { expiry, laser, bendAnimation };

struct LiveCanvasModifiers {
    bool command = false;  // Ctrl here
    bool shift = false;    // constrains drafts and resizes
    bool option = false;   // Alt: drafts grow from their centre
};

class LiveCanvasLogic {
public:
    static constexpr double hitTolerance = 6;
    static constexpr double handleRadius = 8;
    static constexpr double leaderMinimum = 12;
    static constexpr double laserLifetime = 0.55;
    static constexpr double fadeDuration = 0.6;
    // How often the owner calls each tick while its timer runs.
    static double timerInterval(LiveCanvasTimer timer);

    struct LaserSample {
        QPointF point;
        double at = 0;
        bool operator==(const LaserSample&) const = default;
    };
    using LaserStroke = QList<LaserSample>;

    // What is drawn over the ink besides the laser.
    struct Chrome {
        QList<QRectF> dashedFrames;
        QList<QPointF> handleDots;
        std::optional<QRectF> eraseMarquee;
        std::optional<QRectF> selectionMarquee;
    };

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
    const NebrikAnnotation::UndoStack& undoStack() const { return m_undo; }
    bool canUndo() const { return m_undo.canUndo(); }
    bool canRedo() const { return m_undo.canRedo(); }
    bool hasStrokes() const { return !m_document.elements.isEmpty(); }
    const NebrikAnnotation::AnnotationElement* element(const QUuid& id) const;

    bool hasSelection() const { return m_selectedID || !m_coSelectedIDs.isEmpty(); }
    std::optional<QUuid> selectedID() const { return m_selectedID; }
    const QSet<QUuid>& coSelectedIDs() const { return m_coSelectedIDs; }
    // The co-selection, then the primary when it is not among them.
    QList<QUuid> allSelectedIDs() const;
    void clearSelection();

    // --- Pointer (image points).
    void press(QPointF point, int clickCount, LiveCanvasModifiers modifiers);
    void drag(QPointF point, LiveCanvasModifiers modifiers);
    void release();
    // The host took the pointer away in the middle of a gesture.
    void endStroke();
    // Shift or Option changed during a drag.
    void updateDraftModifiers(bool constrained, bool fromCenter);
    bool isInGesture() const { return !std::holds_alternative<Idle>(m_drag); }
    // The cursor over a point while no button is held, and during a drag.
    AnnotationCanvasCursor cursorAt(QPointF point) const;
    AnnotationCanvasCursor dragCursor() const;

    // --- Style.
    NebrikAnnotation::RGBAColor currentColor() const { return m_currentColor; }
    // The ink of new elements; the selection is recoloured as one undo step.
    void setColor(const NebrikAnnotation::RGBAColor& color);
    // A size chosen for the tool's new elements (line width; font size for text
    // and badges).
    void setPendingSize(LiveAnnotationTool tool, double size) { m_pendingSizes[tool] = size; }
    NebrikAnnotation::AnnotationStyle currentStyle(LiveAnnotationTool tool) const;
    // The label the next badge gets: numbers count on from the largest,
    // letters follow the last.
    QString nextStepLabel() const;

    // --- Sizes: a tool's base (the font size for text and badges, else its
    // default width), the size chosen for its next elements, and what applies.
    double baseSize(LiveAnnotationTool tool) const;
    std::optional<double> pendingSize(LiveAnnotationTool tool) const;
    double effectiveSize(LiveAnnotationTool tool) const;
    // A preset resizes the selection (one undo step) or, with nothing
    // selected, sets the current tool's next size.
    void applySize(LiveSizePreset preset);
    struct WheelStep {
        double deltaX = 0;
        double deltaY = 0;
        // A trackpad's pixels rather than a wheel's lines.
        bool precise = false;
        bool shift = false;
        bool command = false;
    };
    // Over a selection: sizes (opacity with Command), one undo step per run of
    // notches; otherwise the current tool's next size, with the read-out at the
    // point. False when drawing is off: the event goes on to the parent.
    bool scrollWheel(const WheelStep& step, QPointF point);
    // Closes a run of wheel notches or nudges as one undo step.
    void commitPendingWheelGesture();
    struct SizeHint {
        QPointF at;
        double until = 0;
    };
    const std::optional<SizeHint>& sizeHint() const { return m_sizeHint; }
    static constexpr double sizeHintDuration = 1.1;
    // The read-out's opacity with that much of it left: whole until its last 0.35 s.
    static double sizeHintAlpha(double remaining) { return std::clamp(remaining / 0.35, 0.0, 1.0); }
    void paintSizeHint(QPainter& painter) const;

    // --- Typing on the canvas. The widget shows the field; the logic decides
    // where it opens and what a commit does.
    struct TextEditing {
        // The text or badge being changed; none for a new text.
        std::optional<QUuid> elementID;
        // A text's top-left anchor, a badge's centre (image points).
        QPointF anchor;
        std::optional<double> badgeRadius;
        QString text;
        double fontSize = 0;
        NebrikAnnotation::RGBAColor color;
    };
    const std::optional<TextEditing>& textEditing() const { return m_textEditing; }
    bool isEditingText() const { return m_textEditing.has_value(); }
    // The field opened or closed.
    std::function<void()> onTextEditingChange;
    // What the field holds now.
    std::function<QString()> typedText;
    // Return, a press on the canvas, a right click: keeps the typed text.
    void commitTextEditing();
    // Escape and the hosts: drops the field, nothing is kept.
    void cancelTextEditing();
    // The field's frame: a text's at least 200 wide with room to type on, a
    // badge's centred on it, at least 2r + 16 wide.
    static QRectF textFieldFrame(const TextEditing& editing, double widestLine, int lines, double pointSize,
                                 double lineHeight);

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
    double elementLifetime() const { return m_elementLifetime; }
    void setElementLifetime(double seconds);
    void tickExpiry();

    // --- Laser (points in the widget's space).
    const QList<LaserStroke>& laserStrokes() const { return m_laserStrokes; }
    void appendLaserSample(QPointF point);
    void tickLaser();
    void clearLaser();
    static double laserHalfWidth(double age);
    // Catmull-Rom through the samples, `subdivisions` points per piece.
    static QList<LaserSample> laserSmoothed(const QList<LaserSample>& samples, int subdivisions);
    // The outline of a stroke whose width follows the age of its samples.
    static QPainterPath laserRibbon(const QList<LaserSample>& samples, double now);

    // --- Bend animation of a drafted arrow or line.
    void stepDraftCurveAnimation();
    double draftCurveTarget() const { return m_draftCurveTarget; }
    double draftCurveDisplayed() const { return m_draftCurveDisplayed; }

    bool isTimerRunning(LiveCanvasTimer timer) const;

    // --- Drawing.
    static QList<NebrikAnnotation::PlacedHandle> liveHandles(const NebrikAnnotation::AnnotationElement& element);
    Chrome chrome() const;
    // One frame into a painter in the widget's space: the ink (elements the
    // eraser holds at half opacity), the chrome, then the laser trail drawn
    // into `laserLayer` (resized as needed) and laid over at 0.72.
    void paint(QPainter& painter, QImage& laserLayer);
    // The ink alone at `scale` pixels per point; nothing for a size that is not
    // finite or too large.
    std::optional<QImage> renderInk(double scale);

private:
    struct Idle {};
    struct Draft {};
    struct Move {};
    struct Resize {
        NebrikAnnotation::Handle handle;
    };
    struct Erase {};
    struct Marquee {};
    struct Laser {};
    using DragMode = std::variant<Idle, Draft, Move, Resize, Erase, Marquee, Laser>;

    struct Birthday {
        double at = 0;
        double opacity = 1;
    };
    struct MarqueeBaseline {
        std::optional<QUuid> primary;
        QSet<QUuid> co;
    };

    static QImage transparentBase(QSizeF size);
    NebrikAnnotation::AnnotationElement* mutableElement(const QUuid& id);
    void redraw() const;
    void setTimer(LiveCanvasTimer timer, bool running);
    void documentChanged() const;
    // A run of wheel notches or nudges still open is its own step, recorded
    // first, so that the history keeps the order the changes were made in.
    void recordUndo()
    {
        commitPendingWheelGesture();
        m_undo.record(m_document.snapshot());
    }
    QList<QUuid> liveSelection() const;
    void setSelection(const QList<QUuid>& ids);
    void pruneDanglingSelection();
    void armWheelCommit();
    void showSizeHint(QPointF point);
    void tickSizeHint();

    // Text.
    void beginTextEditingAt(QPointF point);
    void beginTextEditing(const NebrikAnnotation::AnnotationElement& element);
    void beginBadgeEditing(const NebrikAnnotation::AnnotationElement& element);
    void openTextField(TextEditing editing);
    void tearDownTextField();
    void removeLeaders();
    void editLabel();

    // Gestures.
    std::optional<NebrikAnnotation::Handle> handleHit(QPointF point) const;
    bool applySelectionRules(const QUuid& hit, QPointF point, LiveCanvasModifiers modifiers);
    void startMove(QPointF point);
    void finishGesture();
    void dragMarquee(QPointF point);
    void dragErase(QPointF point);

    // Drafts.
    void startDraft(QPointF point, LiveCanvasModifiers modifiers);
    void updateDraft(QPointF current, bool constrained, bool fromCenter);
    void ensureDraftCurveAnimation();
    void finishDraftCurveAnimation();
    void finishDraft();

    // Lifetime.
    void stampBirthday(const QUuid& id);
    void stampMissingBirthdays();
    void ensureExpiry();
    void restoreExpiringOpacities();
    void adjustOpacityQuietly(const QUuid& id, double opacity);

    // Laser.
    void paintLaser(QPainter& painter, QImage& layer) const;
    // The elements, from a picture kept while they stay the same: the laser
    // and the fading redraw at 60 and 20 Hz over ink that does not change.
    void paintInk(QPainter& painter);

    Platform::Scheduler& m_clock;
    QSizeF m_size;
    NebrikAnnotation::AnnotationDocument m_document;
    std::unique_ptr<NebrikAnnotation::MosaicEngine> m_mosaic;
    NebrikAnnotation::UndoStack m_undo{100};
    std::optional<QUuid> m_selectedID;
    QSet<QUuid> m_coSelectedIDs;
    std::optional<QPointF> m_marqueeStartImage;
    std::optional<MarqueeBaseline> m_marqueeBaseline;
    std::optional<QRectF> m_marqueeRect;
    QSet<QUuid> m_erasePending;
    std::optional<QRectF> m_eraseMarquee;
    DragMode m_drag = Idle{};
    std::optional<QUuid> m_draftID;
    QPointF m_dragStartImage;
    QPointF m_lastDragImage;
    QHash<QUuid, NebrikAnnotation::Geometry> m_moveOriginalGeometries;
    std::optional<NebrikAnnotation::AnnotationElement> m_resizeBaseline;
    NebrikAnnotation::DraftBendGesture m_bendGesture;
    double m_draftCurveTarget = 0;
    double m_draftCurveDisplayed = 0;
    std::optional<NebrikAnnotation::AnnotationSnapshot> m_gestureBaseline;
    bool m_gestureChanged = false;
    NebrikAnnotation::RGBAColor m_currentColor = NebrikAnnotation::RGBAColor::redColor();
    QList<LaserStroke> m_laserStrokes;
    double m_elementLifetime = 0;
    // Ordered by id, so a tick walks them the same way every time.
    std::map<QUuid, Birthday> m_birthdays;
    std::map<LiveAnnotationTool, double> m_pendingSizes;
    std::optional<TextEditing> m_textEditing;
    std::optional<NebrikAnnotation::AnnotationSnapshot> m_wheelBaseline;
    Platform::ScheduledAction m_wheelCommit;
    std::optional<SizeHint> m_sizeHint;
    Platform::ScheduledAction m_sizeHintTick;
    bool m_timers[3] = {false, false, false};
    QImage m_inkPicture;
    // What the picture shows; empty when it shows nothing yet.
    std::optional<QList<NebrikAnnotation::AnnotationElement>> m_inkPictureElements;
    // The elements of the last frame drawn without the picture.
    std::optional<QList<NebrikAnnotation::AnnotationElement>> m_lastDirectElements;
};

}  // namespace NebrikShared
