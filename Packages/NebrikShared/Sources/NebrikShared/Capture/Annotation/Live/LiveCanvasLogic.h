#pragma once
// The live canvas without its widget: a document of ink over a transparent base
// as large as the canvas, edited by pointer gestures; a front over the parts
// that do the work (pointer gestures and drafts, commands and the menu,
// selection, history, sizes, the typing field, fading ink, the laser), which
// reach the document through one LiveCanvasDocumentAccess the front answers. Everything is in image points (origin top
// left, y down); the widget hands over its pointer through imagePoint() and
// paints through paint(). Time is the scheduler's uptime: the repeating work
// (ink expiry, the laser and the bend) is asked for through timers(), and the
// owner calls the matching tick while it runs.
// Main thread only.
#include "LiveAnnotationTool.h"
#include "LiveCanvasChrome.h"
#include "LiveCanvasCommands.h"
#include "LiveCanvasHistory.h"
#include "LiveCanvasInput.h"
#include "LiveCanvasPointer.h"
#include "LiveCanvasTimers.h"
#include "LiveContextMenu.h"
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
    // After a committed change of the elements (every finished gesture too);
    // its one host sets it.
    void setOnDocumentChange(std::function<void()> changed) { m_onDocumentChange = std::move(changed); }
    std::function<void()> onRedraw;

    Platform::Scheduler& clock() const { return m_clock; }
    // The canvas's size in points; the base is that size rounded, at least 1 × 1.
    QSizeF size() const { return m_size; }
    // Keeps the ink, scaled to the new size, and starts a new undo history. A
    // size that rounds to the current one, or is not finite, changes nothing.
    void resizeCanvas(QSizeF size);

    const NebrikAnnotation::AnnotationDocument& document() const { return m_document; }
    const NebrikAnnotation::UndoStack& undoStack() const { return m_history.stack(); }
    bool hasStrokes() const { return !m_document.elements.isEmpty(); }
    const NebrikAnnotation::AnnotationElement* element(const QUuid& id) const;

    const LiveSelection& selection() const { return m_selection; }
    bool hasSelection() const { return !m_selection.isEmpty(); }
    // The co-selection, then the primary when it is not among them.
    QList<QUuid> allSelectedIDs() const { return m_selection.all(); }
    void clearSelection();

    // --- Pointer (image points): the gesture under way, drafts and their
    // bend, the cursor.
    LiveCanvasPointer& pointer() { return m_pointer; }
    const LiveCanvasPointer& pointer() const { return m_pointer; }
    void press(QPointF point, int clickCount, LiveCanvasModifiers modifiers)
    {
        m_pointer.press(point, clickCount, modifiers);
    }
    void drag(QPointF point, LiveCanvasModifiers modifiers) { m_pointer.drag(point, modifiers); }
    void release() { m_pointer.release(); }
    // The host took the pointer away in the middle of a gesture.
    void endStroke() { m_pointer.endStroke(); }

    // --- Style.
    NebrikAnnotation::RGBAColor currentColor() const { return m_currentColor; }
    // The ink of new elements; the selection is recoloured as one undo step.
    void setColor(const NebrikAnnotation::RGBAColor& color);
    NebrikAnnotation::AnnotationStyle currentStyle(LiveAnnotationTool tool) const;
    // The label the next badge gets: numbers count on from the largest,
    // letters follow the last.
    QString nextStepLabel() const;

    // --- Sizes: a tool's base (the font size for text and badges, else its
    // default width), the size chosen for its next elements, what applies, and
    // the size read-out. Presets and the wheel are commands().
    LiveToolSizes& sizes() { return m_sizes; }
    const LiveToolSizes& sizes() const { return m_sizes; }
    using WheelStep = LiveCanvasWheelStep;

    // --- Typing on the canvas. The widget shows the field; the logic decides
    // where it opens and what a commit does.
    using TextEditing = LiveTextField::Editing;
    const std::optional<TextEditing>& textEditing() const { return m_textField.editing(); }
    bool isEditingText() const { return m_textField.isOpen(); }
    // The field opened or closed; its one owner (the canvas view) sets it.
    void setOnTextEditingChange(std::function<void()> changed) { m_onTextEditingChange = std::move(changed); }
    // What the field holds now.
    std::function<QString()> typedText;
    // Return, a press on the canvas, a right click: keeps the typed text.
    void commitTextEditing();
    // Escape and the hosts: drops the field, nothing is kept.
    void cancelTextEditing();

    // --- Edit commands, the element clipboard, pictures, sizes by preset and
    // wheel, and the right-click menu's context and actions.
    LiveCanvasCommands& commands() { return m_commands; }
    // The commands the hosts' keys run.
    void undo() { m_commands.undo(); }
    void redo() { m_commands.redo(); }
    void duplicateSelection() { m_commands.duplicateSelection(); }
    void changeSelectionLayer(bool forward, bool toEdge) { m_commands.changeSelectionLayer(forward, toEdge); }
    void deleteSelection() { m_commands.deleteSelection(); }
    void selectAllElements() { m_commands.selectAllElements(); }
    void nudgeSelection(double dx, double dy) { m_commands.nudgeSelection(dx, dy); }
    // `changeCount` is the system clipboard's, which ties the copy.
    bool copySelection(qint64 changeCount) { return m_commands.copySelection(changeCount); }
    bool cutSelection(qint64 changeCount) { return m_commands.cutSelection(changeCount); }

    // --- Ink lifetime (seconds; 0 or less keeps ink).
    double elementLifetime() const { return m_lifetime.lifetime(); }
    void setElementLifetime(double seconds) { m_lifetime.setLifetime(seconds); }
    void tickExpiry() { m_lifetime.tick(); }

    // --- Laser (points in the widget's space).
    LiveLaserTrail& laser() { return m_laser; }
    const LiveLaserTrail& laser() const { return m_laser; }

    // Which repeating works run; the owner hears of changes and ticks them.
    LiveCanvasTimers& timers() { return m_timers; }
    const LiveCanvasTimers& timers() const { return m_timers; }

    // --- Drawing.
    Chrome chrome() const { return LiveCanvasChrome::of(m_document.elements, m_selection, m_pointer.gesture()); }
    // One frame into a painter in the widget's space: the ink (elements the
    // eraser holds at half opacity), the chrome, then the laser trail drawn
    // into `laserLayer` (resized as needed) and laid over at 0.72.
    void paint(QPainter& painter, QImage& laserLayer);
    // The ink alone at `scale` pixels per point; nothing for a size that is not
    // finite or too large.
    std::optional<QImage> renderInk(double scale);

private:
    std::function<void()> m_onDocumentChange;
    std::function<void()> m_onTextEditingChange;
    // What the parts ask of the canvas, answered from its state; kept apart so
    // that the parts' requests stay off the public face.
    class DocumentAccess;

    Platform::Scheduler& m_clock;
    // Before the parts that start and stop them, so that it outlives them.
    LiveCanvasTimers m_timers;
    QSizeF m_size;
    NebrikAnnotation::AnnotationDocument m_document;
    std::unique_ptr<NebrikAnnotation::MosaicEngine> m_mosaic;
    // Made before the parts, which hold it by reference.
    std::unique_ptr<LiveCanvasDocumentAccess> m_access;
    LiveCanvasHistory m_history;
    LiveTextField m_textField;
    LiveSelection m_selection;
    LiveToolSizes m_sizes;
    LiveInkLifetime m_lifetime;
    LiveCanvasPointer m_pointer;
    LiveCanvasCommands m_commands;
    NebrikAnnotation::RGBAColor m_currentColor = NebrikAnnotation::RGBAColor::redColor();
    LiveLaserTrail m_laser;
    LiveInkPicture m_inkPicture;
};

}  // namespace NebrikShared
