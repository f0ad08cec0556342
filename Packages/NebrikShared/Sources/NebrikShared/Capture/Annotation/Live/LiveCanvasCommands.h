#pragma once
// The live canvas's commands, which the hosts bind to keys and the menu:
// undo, redo, clear, duplicate, layer order, delete, select all, nudges, the
// element clipboard (process-wide, shared with the editor), pictures, sizes by
// preset and by wheel, badge leaders and label edits, and what the
// right-click menu shows and runs. Each records at most one
// undo step; reaches the document through LiveCanvasDocumentAccess.
// Main thread only.
#include "LiveCanvasDocumentAccess.h"
#include "LiveCanvasInput.h"
#include "LiveContextMenu.h"
#include "NebrikAnnotation/AnnotationImage.h"

#include <QPointF>
#include <QUuid>
#include <functional>
#include <optional>

namespace NebrikShared {

class LiveCanvasCommands {
public:
    explicit LiveCanvasCommands(LiveCanvasDocumentAccess& canvas) : m_canvas(canvas) {}
    LiveCanvasCommands(const LiveCanvasCommands&) = delete;
    LiveCanvasCommands& operator=(const LiveCanvasCommands&) = delete;

    // An open typing field closes first (undo) or stops the redo.
    void undo();
    void redo();
    // Every element and the laser trail go; one undo step.
    void clear();
    // Copies 16 further right and down, selected instead.
    void duplicateSelection();
    // One place forward or back past the next element, or to the front or back.
    void changeSelectionLayer(bool forward, bool toEdge);
    void deleteSelection();
    void selectAllElements();
    // Notches closer than half a second apart are one undo step.
    void nudgeSelection(double dx, double dy);

    // `changeCount` is the system clipboard's, which ties the copy.
    bool copySelection(qint64 changeCount);
    bool cutSelection(qint64 changeCount);
    // The held elements 16 further right and down, selected; one undo step.
    bool pasteElements();
    // A picture at its point size (pixels / backingScale), at most half the
    // canvas, centred on the anchor (image points; the centre without one).
    QUuid insertImage(const NebrikAnnotation::AnnotationImage& image, std::optional<QPointF> anchor,
                      double backingScale);

    // A preset resizes the selection (one undo step) or, with nothing
    // selected, sets the current tool's next size.
    void applySize(LiveSizePreset preset);
    // Over a selection: sizes (opacity with Command), one undo step per run of
    // notches; otherwise the current tool's next size, with the read-out at the
    // point. False when drawing is off: the event goes on to the parent.
    bool scrollWheel(const LiveCanvasWheelStep& step, QPointF point);
    // Closes a run of wheel notches or nudges as one undo step.
    void commitPendingWheelGesture() { m_canvas.history().closeRun(); }

    // The selected badges lose their leaders; one undo step.
    void removeLeaders();
    // Opens the field on the primary's text or label.
    void editLabel();

    // --- The right-click menu.
    // Selects for the click and says what the menu is about.
    LiveContextMenuContext contextMenuContext(QPointF point, const LiveContextMenuEnvironment& environment);
    // Canvas actions run here; the host's go to onHostAction.
    void perform(const LiveContextMenuAction& action);
    std::function<void(const LiveContextMenuAction&)> onHostAction;

private:
    void restore(const NebrikAnnotation::AnnotationSnapshot& snapshot);
    LiveCanvasDocumentAccess& m_canvas;
};

}  // namespace NebrikShared
