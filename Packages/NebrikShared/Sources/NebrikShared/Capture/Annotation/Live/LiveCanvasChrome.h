#pragma once
// What the live canvas draws over its ink besides the laser: the selection's
// dashed frames and handle dots, and the rectangles of the marquee and the
// eraser while they are dragged.
#include "LiveCanvasGesture.h"
#include "LiveSelection.h"
#include "NebrikAnnotation/AnnotationElement.h"
#include "NebrikAnnotation/Handle.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <optional>

class QPainter;

namespace NebrikShared {

struct LiveCanvasChrome {
    QList<QRectF> dashedFrames;
    QList<QPointF> handleDots;
    std::optional<QRectF> eraseMarquee;
    std::optional<QRectF> selectionMarquee;

    // The handles an element offers on the live canvas: a text's at the corners
    // of its frame, a leader's only on badges.
    static QList<NebrikAnnotation::PlacedHandle> handles(const NebrikAnnotation::AnnotationElement& element);
    // Strokes show where they begin and end; one element alone shows its
    // handles, several their frames and the ends of lines. Rectangles of a
    // point or less are not drawn.
    static LiveCanvasChrome of(const QList<NebrikAnnotation::AnnotationElement>& elements,
                               const LiveSelection& selection, const LiveCanvasGesture::Gesture& gesture);
    // Frames dashed in the accent colour, white dots ringed in it, the
    // eraser's rectangle in grey.
    void paint(QPainter& painter) const;
};

}  // namespace NebrikShared
