#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace NebrikShared {

namespace SymbolImage {

namespace {

QRectF centredSquare(const QRectF& rect)
{
    const qreal side = std::min(rect.width(), rect.height());
    return QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
}

// A filled disc with a cross cut out of it.
void xmarkCircleFill(QPainter& painter, const QRectF& box, const QColor& color)
{
    QPainterPath disc;
    disc.addEllipse(box);
    const qreal arm = box.width() * 0.2;
    const QPointF c = box.center();
    QPainterPathStroker stroker;
    stroker.setWidth(box.width() * 0.12);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath cross;
    cross.moveTo(c + QPointF(-arm, -arm));
    cross.lineTo(c + QPointF(arm, arm));
    cross.moveTo(c + QPointF(arm, -arm));
    cross.lineTo(c + QPointF(-arm, arm));
    painter.fillPath(disc.subtracted(stroker.createStroke(cross)), color);
}

// An arrow that runs right, turns down and back, pointing left.
void arrowUturnBackward(QPainter& painter, const QRectF& box, const QColor& color)
{
    const qreal w = box.width();
    QPen pen(color, w * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal top = box.top() + w * 0.3;
    const qreal bottom = box.top() + w * 0.82;
    const qreal left = box.left() + w * 0.14;
    const qreal turn = box.left() + w * 0.62;
    const qreal radius = (bottom - top) / 2;
    QPainterPath path;
    path.moveTo(left, top);
    path.lineTo(turn, top);
    path.arcTo(QRectF(turn - radius, top, 2 * radius, 2 * radius), 90, -180);
    path.lineTo(box.left() + w * 0.3, bottom);
    painter.drawPath(path);
    const qreal head = w * 0.22;
    QPainterPath arrow;
    arrow.moveTo(left + head, top - head);
    arrow.lineTo(left, top);
    arrow.lineTo(left + head, top + head);
    painter.drawPath(arrow);
}

}  // namespace

bool isKnown(const QString& name)
{
    return name == QLatin1String("xmark.circle.fill") || name == QLatin1String("arrow.uturn.backward");
}

void paint(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color)
{
    const QRectF box = centredSquare(rect);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (name == QLatin1String("xmark.circle.fill"))
        xmarkCircleFill(painter, box, color);
    else if (name == QLatin1String("arrow.uturn.backward"))
        arrowUturnBackward(painter, box, color);
    painter.restore();
}

}  // namespace SymbolImage

}  // namespace NebrikShared
