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
// `Editing`.
#include "NebrikAnnotation/AnnotationDocument.h"
#include "NebrikAnnotation/AnnotationTool.h"
#include "NebrikAnnotation/Handle.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationEditHistory.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationGestureState.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationInlineEdits.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationSelection.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationStyleState.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QSizeF>
#include <functional>
#include <optional>

namespace NebrikShared {

class AnnotationPointerGestures {
public:
    using Element = NebrikAnnotation::AnnotationElement;
    using Tool = NebrikAnnotation::AnnotationTool;
    using Handle = NebrikAnnotation::Handle;
    using ElementChange = std::function<void(Element&)>;

    // How far from an element a press still takes it, in image pixels.
    static constexpr double hitTolerance = 6.0;

    // What the canvas needs to open its inline field over a new text.
    struct TextDraftEdit {
        QString text;
        QPointF anchor;
        double fontSize = 0;
    };

    // What the gestures ask of the editor that owns the document.
    struct Editing {
        // Changed in place; announceDocument() follows each change.
        std::function<NebrikAnnotation::AnnotationDocument&()> document;
        // Replaced whole and announced.
        std::function<void(NebrikAnnotation::AnnotationDocument document)> setDocument;
        std::function<Tool()> tool;
        // The tool chosen, with its tool-change reaction.
        std::function<void(Tool tool)> setTool;
        // The style a new element of the current tool gets.
        std::function<NebrikAnnotation::AnnotationStyle()> currentStyle;
        // The label of the next step badge.
        std::function<QString()> nextStepLabel;
        // Changes the first element with the id in place: one write of the document.
        std::function<void(const QUuid& id, const ElementChange& change)> mutate;
        // Every selected element once; the canvas redraws when any changed.
        std::function<void(const ElementChange& change)> mutateSelection;
        // Inserts a new element where the z-order rule puts it.
        std::function<void(Element element)> insert;
        // The element's style into the toolbar's published values.
        std::function<void(const Element& element)> showStyle;
        // The current tool's style defaults saved.
        std::function<void()> persistDefaults;
        std::function<void()> announceDocument;
        // The canvas redraws.
        std::function<void()> notify;
    };

    AnnotationPointerGestures(Editing editing, AnnotationGestureState& gesture, AnnotationSelection& selection,
                              AnnotationEditHistory& history, AnnotationStyleState& style,
                              AnnotationInlineEdits& inlineEdits, Platform::Scheduler& scheduler);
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
    NebrikAnnotation::AnnotationDocument& document() const { return m_editing.document(); }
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

    Editing m_editing;
    AnnotationGestureState& m_gesture;
    AnnotationSelection& m_selection;
    AnnotationEditHistory& m_history;
    AnnotationStyleState& m_style;
    AnnotationInlineEdits& m_inlineEdits;
    Platform::Scheduler& m_scheduler;
};

}  // namespace NebrikShared
