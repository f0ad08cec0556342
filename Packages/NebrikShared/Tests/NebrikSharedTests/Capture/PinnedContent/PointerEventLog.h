#pragma once
// What a pointer handler told its owner, one line per report, so that a table
// of gestures states its expected reports as plain lines.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageResizeEdge.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace NebrikSharedTests {

inline QString pointText(QPointF point)
{
    return QStringLiteral("%1,%2").arg(point.x()).arg(point.y());
}

inline QString edgeText(NebrikShared::PinnedImageResizeEdge edge)
{
    using Edge = NebrikShared::PinnedImageResizeEdge;
    switch (edge) {
    case Edge::left: return QStringLiteral("left");
    case Edge::right: return QStringLiteral("right");
    case Edge::top: return QStringLiteral("top");
    case Edge::bottom: return QStringLiteral("bottom");
    case Edge::topLeft: return QStringLiteral("topLeft");
    case Edge::topRight: return QStringLiteral("topRight");
    case Edge::bottomLeft: return QStringLiteral("bottomLeft");
    case Edge::bottomRight: return QStringLiteral("bottomRight");
    }
    return {};
}

struct PointerEventLog {
    QStringList lines;

    void move(QPointF origin) { lines << QStringLiteral("move ") + pointText(origin); }
    void pan(QPointF delta) { lines << QStringLiteral("pan ") + pointText(delta); }
    // "resize <edge> <start frame origin> <start pointer> -> <pointer>"
    void resize(const QRectF& start, NebrikShared::PinnedImageResizeEdge edge, QPointF from, QPointF to)
    {
        lines << QStringLiteral("resize %1 %2 %3 -> %4")
                     .arg(edgeText(edge), pointText(start.topLeft()), pointText(from), pointText(to));
    }
    void note(const QString& line) { lines << line; }
};

}  // namespace NebrikSharedTests
