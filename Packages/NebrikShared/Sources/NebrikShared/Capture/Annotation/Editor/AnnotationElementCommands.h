#pragma once
// The annotation editor's one-shot element commands, as the canvas's keys call
// them: delete, the layer order and its z-order rule, select all, undo and
// redo, duplicate, the element clipboard's copy, cut and paste, and the edits
// of one element (a picture inserted, bend points, straightening).
//
// Each records at most one undo step and redraws after a change; missing input
// (no selection, stale ids, nothing held, nothing to undo) changes nothing.
// The z-order rule: mosaic, blur and magnifier stay in one block at the bottom.
#include "NebrikAnnotation/AnnotationDocument.h"
#include "NebrikAnnotation/AnnotationImage.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationDocumentAccess.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationEditHistory.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationSelection.h"

#include <functional>

namespace NebrikShared {

class AnnotationElementCommands {
public:
    using Element = NebrikAnnotation::AnnotationElement;

    static bool isBackdrop(const NebrikAnnotation::AnnotationKind& kind);

    AnnotationElementCommands(AnnotationDocumentAccess& editor, AnnotationSelection& selection,
                              AnnotationEditHistory& history);

    // A new element on top, or a backdrop on top of the backdrops.
    void insertRespectingZOrder(Element element);
    // Removes the primary and co-selected elements; the selection empties.
    void deleteSelected();
    // The primary element one step or to the edge, within its block.
    void changeSelectionLayer(bool forward, bool toEdge);
    void moveSelected(bool forward) { changeSelectionLayer(forward, false); }
    void moveSelectedToEdge(bool front) { changeSelectionLayer(front, true); }
    // Selects every element, the topmost as primary. No undo step.
    void selectAll();
    // Close a pending colour run and a pending run of nudges first, each as
    // its own step; the primary selection empties, the co-selection stays.
    void performUndo() { walkHistory(false); }
    void performRedo() { walkHistory(true); }
    // The primary element once more, 16 pixels right of and below it.
    void duplicateSelected();
    // The primary element into the process's element clipboard, with the
    // clipboard's change count as witness; nothing is written to the clipboard.
    bool copySelected(qint64 pasteboardChangeCount);
    // Copies the primary element and removes exactly that element.
    bool cutSelected(qint64 pasteboardChangeCount);
    // The held elements 16 pixels further on; the last pasted becomes primary.
    bool pasteElement();

    // --- Edits of one element, each one undo step ---------------------------
    // A picture at most half the image each way, centred on the point (the
    // image's centre without one), kept inside; it becomes the primary.
    QUuid insertImage(const NebrikAnnotation::AnnotationImage& image, std::optional<QPointF> point);
    void insertMidPoint(QPointF point);
    void removeMidPoint(int index);
    void straightenSelectedCurve();

private:
    NebrikAnnotation::AnnotationDocument& document() const { return m_editor.document(); }
    qsizetype indexOf(const QUuid& id) const;
    void walkHistory(bool forward);
    // The primary selection replaced by what `replacement` makes of it, as one
    // undo step; nothing when it comes back unchanged.
    void replaceSelected(const std::function<Element(const Element&)>& replacement);
    // `before` as one step, after the selection emptied.
    void recordRemoval(const NebrikAnnotation::AnnotationSnapshot& before);
    void record(const NebrikAnnotation::AnnotationSnapshot& before);

    AnnotationDocumentAccess& m_editor;
    AnnotationSelection& m_selection;
    AnnotationEditHistory& m_history;
};

}  // namespace NebrikShared
