#pragma once
// The annotation editor's pointer gestures, from the press to the release:
// what a press starts (a selection and its move, an element drawn, a crop, a
// marquee, a magnifier's content panned, the watermark pattern moved), each
// drag step, a resize, a turn or a lens zoom, and the release.
//
// A gesture keeps its working state in `AnnotationGestureState`; the document
// at the press is its undo baseline, and the release records at most one step
// (none when nothing changed). The bend of an arrow or callout being drawn
// eases towards what the drag asks for on the scheduler's ticks; a tick after
// this part is gone does nothing. The part reaches the document only through
// `AnnotationDocumentAccess`.
#include "NebrikAnnotation/AnnotationDocument.h"
#include "NebrikAnnotation/AnnotationTool.h"
#include "NebrikAnnotation/Handle.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationDocumentAccess.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationEditHistory.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationGestureState.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationInlineEdits.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationSelection.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationStyleState.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QSizeF>
#include <optional>

namespace NebrikShared {

class AnnotationPointerGestures {
public:
    using Element = NebrikAnnotation::AnnotationElement;
    using Tool = NebrikAnnotation::AnnotationTool;
    using Handle = NebrikAnnotation::Handle;
    using ElementChange = AnnotationDocumentAccess::ElementChange;

    // How far from an element a press still takes it, in image pixels.
    static constexpr double hitTolerance = 6.0;

    // What the canvas needs to open its inline field over a new text.
    struct TextDraftEdit {
        QString text;
        QPointF anchor;
        double fontSize = 0;
    };

    AnnotationPointerGestures(AnnotationDocumentAccess& editor, AnnotationGestureState& gesture,
                              AnnotationSelection& selection, AnnotationEditHistory& history,
                              AnnotationStyleState& style, AnnotationInlineEdits& inlineEdits,
                              Platform::Scheduler& scheduler);
    ~AnnotationPointerGestures();
    AnnotationPointerGestures(const AnnotationPointerGestures&) = delete;
    AnnotationPointerGestures& operator=(const AnnotationPointerGestures&) = delete;

    // --- Press ------------------------------------------------------------
    // `constrained` is Shift, `fromCenter` Option, `additive` Command.
    void pointerDown(QPointF point, bool constrained, bool fromCenter, bool additive);
    // The selection's move from the point; false without a selection.
    bool beginSelectionMove(QPointF point);
    void beginResize(const Handle& handle);
    void beginRotation();
    void beginLensPan(QPointF point);
    void beginTextDraft(QPointF point);

    // --- Drag -------------------------------------------------------------
    void pointerDragged(QPointF point, bool constrained, bool fromCenter);
    // The handle the drag now moves, nothing when no resize is active.
    std::optional<Handle> updateResize(QPointF point, bool constrained, bool fromCenter);
    void updateRotation(double degrees);
    // Rounded to tenths within 1…8; the selected magnifiers take it.
    void setLensZoom(double zoom);
    // The axis lock of a constrained move: the axis the drag first shows
    // (past half a pixel) holds until the lock is let go.
    QSizeF lockedMoveOffset(QSizeF offset, bool constrained);
    // The pattern offset held so that the pattern's centre stays on the image.
    QSizeF clampWatermarkOffset(QSizeF offset) const;

    // --- Release ----------------------------------------------------------
    void pointerUp();
    // The text being drawn becomes one typed in place; nothing unless a text
    // draft is under way.
    std::optional<TextDraftEdit> promoteTextDraftToEdit();

private:
    NebrikAnnotation::AnnotationDocument& document() const { return m_editor.document(); }
    qsizetype indexOf(const QUuid& id) const;
    std::optional<Element> element(const QUuid& id) const;
    void prepareMove(QPointF point);
    void dragMove(QPointF point);
    void applyMarqueeSelection(const QRectF& rect);
    void panLens(const QUuid& id, QPointF from, QPointF to);
    void releaseDraft(const QUuid& id);
    // The element being drawn follows the pointer (+Drafts).
    void updateDraft(const QUuid& id, QPointF start, QPointF current);
    void ensureDraftCurveAnimation();
    void stepDraftCurveAnimation();
    void finishDraftCurveAnimation();

    AnnotationDocumentAccess& m_editor;
    AnnotationGestureState& m_gesture;
    AnnotationSelection& m_selection;
    AnnotationEditHistory& m_history;
    AnnotationStyleState& m_style;
    AnnotationInlineEdits& m_inlineEdits;
    Platform::Scheduler& m_scheduler;
};

}  // namespace NebrikShared
