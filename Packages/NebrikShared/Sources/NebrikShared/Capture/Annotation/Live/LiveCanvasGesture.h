#pragma once
// The live canvas's gestures as values: the one gesture a press starts, with
// what it needs until the release, and the rectangle rules the marquee and the
// eraser share.
#include "LiveSelection.h"
#include "NebrikAnnotation/AnnotationElement.h"
#include "NebrikAnnotation/Handle.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QUuid>
#include <optional>
#include <variant>

namespace NebrikShared::LiveCanvasGesture {

struct Idle {};
// A new element, in the document since the press.
struct Draft {
    QUuid id;
    QPointF start;
    // Where the pointer was last, for a modifier that changes without a move.
    QPointF last;
};
// The selection dragged; where each element was at the press.
struct Move {
    QPointF start;
    QHash<QUuid, NebrikAnnotation::Geometry> originals;
};
struct Resize {
    NebrikAnnotation::Handle handle;
    NebrikAnnotation::AnnotationElement baseline;
};
// The elements under the press, or touched by the rectangle since, go at the release.
struct Erase {
    QPointF start;
    QSet<QUuid> pending;
    std::optional<QRectF> marquee;
};
// Command and a press on the bare canvas: adds what the rectangle touches to
// the selection it began with.
struct Marquee {
    QPointF start;
    LiveSelection baseline;
    std::optional<QRectF> rect;
};
struct Laser {};
using Gesture = std::variant<Idle, Draft, Move, Resize, Erase, Marquee, Laser>;

// The rectangle between two corners in any order.
QRectF spanned(QPointF a, QPointF b);
// The elements whose visual box touches the rectangle, bottom first. Touching
// counts, and a box of no width (a straight line) still touches.
QList<QUuid> touched(const QList<NebrikAnnotation::AnnotationElement>& elements, const QRectF& rect);
// The marquee's selection: the one it began with and what it touches; the
// former primary stays, else the topmost touched becomes it.
LiveSelection marqueeSelection(const LiveSelection& baseline, const QList<QUuid>& touched);

}  // namespace NebrikShared::LiveCanvasGesture
