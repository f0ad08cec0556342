#pragma once
// The live canvas's pointer gestures: what a press starts (a draft, a move, a
// handle resize, the marquee, the eraser, the laser, a typing field), what
// each drag does to it, and its end with at most one undo step; the bend of a
// drafted arrow or line; the cursor. Holds the one gesture under way and
// reaches the document through LiveCanvasDocumentAccess. Image points.
// Main thread only.
#include "LiveCanvasDocumentAccess.h"
#include "LiveCanvasGesture.h"
#include "LiveCanvasInput.h"
#include "LiveDrafting.h"
#include "NebrikAnnotation/Handle.h"
#include "NebrikShared/Capture/Annotation/AnnotationCanvasCursor.h"

#include <QPointF>
#include <QSet>
#include <QUuid>
#include <functional>
#include <optional>

namespace NebrikShared {

class LiveCanvasPointer {
public:
    static constexpr double hitTolerance = 6;
    static constexpr double handleRadius = 8;

    // `setBendTicking` starts and stops the bend animation's timer.
    LiveCanvasPointer(LiveCanvasDocumentAccess& canvas, std::function<void(bool running)> setBendTicking)
        : m_canvas(canvas), m_drafting(std::move(setBendTicking))
    {}
    LiveCanvasPointer(const LiveCanvasPointer&) = delete;
    LiveCanvasPointer& operator=(const LiveCanvasPointer&) = delete;

    void press(QPointF point, int clickCount, LiveCanvasModifiers modifiers);
    void drag(QPointF point, LiveCanvasModifiers modifiers);
    void release() { finishGesture(); }
    // The host took the pointer away in the middle of a gesture.
    void endStroke();
    // Shift or Option changed during a drag.
    void updateDraftModifiers(bool constrained, bool fromCenter);
    // One step of the bend animation of a drafted arrow or line.
    void stepDraftCurveAnimation();

    const LiveCanvasGesture::Gesture& gesture() const { return m_gesture; }
    bool isInGesture() const { return !std::holds_alternative<LiveCanvasGesture::Idle>(m_gesture); }
    // The element being drafted, if any.
    std::optional<QUuid> draftID() const;
    // What the eraser will take at the release.
    QSet<QUuid> pendingErase() const;
    const LiveDrafting& drafting() const { return m_drafting; }

    // The cursor over a point while no button is held, and during a drag.
    AnnotationCanvasCursor cursorAt(QPointF point) const;
    AnnotationCanvasCursor dragCursor() const;

private:
    std::optional<NebrikAnnotation::Handle> handleHit(QPointF point) const;
    bool applySelectionRules(const QUuid& hit, QPointF point, LiveCanvasModifiers modifiers);
    void startMove(QPointF point);
    void finishGesture();
    void startDraft(QPointF point, LiveCanvasModifiers modifiers);
    void updateDraft(QPointF current, bool constrained, bool fromCenter);
    NebrikAnnotation::AnnotationElement* draftedElement();
    void finishDraft();

    LiveCanvasDocumentAccess& m_canvas;
    LiveCanvasGesture::Gesture m_gesture;
    LiveDrafting m_drafting;
};

}  // namespace NebrikShared
