#include "NebrikShared/Shared/UI/SymbolImage.h"

#include "NebrikShared/Shared/UI/SettingsSymbols.h"
#include "NebrikShared/Shared/UI/SymbolGeometry.h"
#include "NebrikShared/Shared/UI/SymbolImageDrawings.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <initializer_list>
#include <utility>

namespace NebrikShared {

namespace SymbolImage {

namespace {

using SymbolGeometry::at;
using SymbolGeometry::line;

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

// Symbols drawn as strokes of one width, a tenth of their side: 1.6 px at
// 16 px, so that lines stay sharp at 1× and 2×.
QPen strokePen(const QRectF& box, const QColor& color, double weight = 1.0)
{
    return SymbolGeometry::roundPen(box, color, 0.1, weight);
}

void fillPolygon(QPainter& painter, const QRectF& box, std::initializer_list<std::pair<double, double>> points,
                 const QColor& color)
{
    painter.fillPath(SymbolGeometry::polygonPath(box, points), color);
}

void xmark(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.setPen(strokePen(box, color, 1.1));
    line(painter, box, {{0.25, 0.25}, {0.75, 0.75}});
    line(painter, box, {{0.75, 0.25}, {0.25, 0.75}});
}

void checkmark(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.setPen(strokePen(box, color, 1.15));
    line(painter, box, {{0.2, 0.53}, {0.41, 0.74}, {0.8, 0.28}});
}

// A circular arrow turning clockwise: three quarters of a circle from the left
// over the top to the bottom, its head pointing on. (A square under an arc
// read as a padlock at chrome size.)
void rotateRight(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.setPen(strokePen(box, color));
    painter.setBrush(Qt::NoBrush);
    QPainterPath arc;
    const QRectF circle(at(box, 0.18, 0.18), at(box, 0.82, 0.82));
    arc.arcMoveTo(circle, 180);
    arc.arcTo(circle, 180, -270);
    painter.drawPath(arc);
    line(painter, box, {{0.62, 0.68}, {0.48, 0.82}, {0.62, 0.96}});
}

// Corner brackets around lines of text.
void textViewfinder(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.setPen(strokePen(box, color, 0.9));
    line(painter, box, {{0.1, 0.3}, {0.1, 0.1}, {0.3, 0.1}});
    line(painter, box, {{0.7, 0.1}, {0.9, 0.1}, {0.9, 0.3}});
    line(painter, box, {{0.9, 0.7}, {0.9, 0.9}, {0.7, 0.9}});
    line(painter, box, {{0.3, 0.9}, {0.1, 0.9}, {0.1, 0.7}});
    line(painter, box, {{0.3, 0.36}, {0.7, 0.36}});
    line(painter, box, {{0.3, 0.5}, {0.7, 0.5}});
    line(painter, box, {{0.3, 0.64}, {0.56, 0.64}});
}

void pencilStroke(QPainter& painter, const QRectF& box, QPointF from, QPointF to, const QColor& color)
{
    painter.setPen(strokePen(box, color, 1.2));
    painter.drawLine(at(box, from.x(), from.y()), at(box, to.x(), to.y()));
    painter.setPen(strokePen(box, color, 0.7));
    const QPointF tip = at(box, to.x(), to.y());
    const QPointF direction = at(box, to.x(), to.y()) - at(box, from.x(), from.y());
    painter.drawLine(tip, tip + direction * 0.12);
}

void squareAndPencil(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.setPen(strokePen(box, color));
    line(painter, box, {{0.55, 0.14}, {0.14, 0.14}, {0.14, 0.86}, {0.86, 0.86}, {0.86, 0.45}});
    pencilStroke(painter, box, {0.86, 0.14}, {0.48, 0.52}, color);
}

// Annotating: a pencil, point down to the left, and the wavy stroke it has
// drawn. No ring around it: a ring crossed by a slanted line reads as
// "forbidden".
void pencilTipCropCircle(QPainter& painter, const QRectF& box, const QColor& color)
{
    // The body, a slanted bar, then a gap and the sharpened point.
    fillPolygon(painter, box, {{0.72, 0.08}, {0.92, 0.28}, {0.5, 0.7}, {0.3, 0.5}}, color);
    fillPolygon(painter, box, {{0.27, 0.55}, {0.45, 0.73}, {0.2, 0.8}}, color);
    painter.setPen(strokePen(box, color, 0.8));
    painter.setBrush(Qt::NoBrush);
    QPainterPath stroke;
    stroke.moveTo(at(box, 0.08, 0.94));
    stroke.cubicTo(at(box, 0.3, 0.82), at(box, 0.42, 1.02), at(box, 0.62, 0.9));
    stroke.cubicTo(at(box, 0.72, 0.84), at(box, 0.82, 0.88), at(box, 0.92, 0.92));
    painter.drawPath(stroke);
}

void cursorArrowClick(QPainter& painter, const QRectF& box, const QColor& color)
{
    fillPolygon(painter, box,
                {{0.38, 0.34}, {0.38, 0.92}, {0.52, 0.78}, {0.62, 0.96}, {0.7, 0.92}, {0.6, 0.74}, {0.8, 0.74}}, color);
    painter.setPen(strokePen(box, color, 0.8));
    line(painter, box, {{0.38, 0.06}, {0.38, 0.2}});
    line(painter, box, {{0.12, 0.32}, {0.24, 0.32}});
    line(painter, box, {{0.16, 0.12}, {0.25, 0.21}});
    line(painter, box, {{0.6, 0.12}, {0.51, 0.21}});
}

void circleLeftHalfFilled(QPainter& painter, const QRectF& box, const QColor& color)
{
    const QRectF circle(at(box, 0.1, 0.1), at(box, 0.9, 0.9));
    painter.setPen(strokePen(box, color, 0.9));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    QPainterPath half;
    half.moveTo(circle.center());
    half.arcTo(circle, 90, 180);
    half.closeSubpath();
    painter.fillPath(half, color);
}

// A large and a small capital A.
void textformatSize(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.setPen(strokePen(box, color, 0.9));
    line(painter, box, {{0.3, 0.84}, {0.55, 0.16}, {0.8, 0.84}});
    line(painter, box, {{0.39, 0.6}, {0.71, 0.6}});
    painter.setPen(strokePen(box, color, 0.75));
    line(painter, box, {{0.04, 0.84}, {0.17, 0.46}, {0.3, 0.84}});
    line(painter, box, {{0.09, 0.7}, {0.25, 0.7}});
}

void playFill(QPainter& painter, const QRectF& box, const QColor& color)
{
    fillPolygon(painter, box, {{0.26, 0.14}, {0.84, 0.5}, {0.26, 0.86}}, color);
}

void pauseFill(QPainter& painter, const QRectF& box, const QColor& color)
{
    QPainterPath bars;
    const double r = box.width() * 0.05;
    bars.addRoundedRect(QRectF(at(box, 0.24, 0.14), at(box, 0.42, 0.86)), r, r);
    bars.addRoundedRect(QRectF(at(box, 0.58, 0.14), at(box, 0.76, 0.86)), r, r);
    painter.fillPath(bars, color);
}

void docOnDoc(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.setPen(strokePen(box, color, 0.85));
    painter.setBrush(Qt::NoBrush);
    const double r = box.width() * 0.08;
    line(painter, box, {{0.14, 0.62}, {0.14, 0.08}, {0.56, 0.08}});
    painter.drawRoundedRect(QRectF(at(box, 0.3, 0.24), at(box, 0.86, 0.92)), r, r);
}

void speaker(QPainter& painter, const QRectF& box, const QColor& color)
{
    fillPolygon(painter, box, {{0.06, 0.36}, {0.22, 0.36}, {0.46, 0.14}, {0.46, 0.86}, {0.22, 0.64}, {0.06, 0.64}},
                color);
}

void speakerWave(QPainter& painter, const QRectF& box, const QColor& color)
{
    speaker(painter, box, color);
    painter.setPen(strokePen(box, color, 0.8));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(at(box, 0.36, 0.3), at(box, 0.72, 0.7)), -50 * 16, 100 * 16);
    painter.drawArc(QRectF(at(box, 0.34, 0.12), at(box, 0.94, 0.88)), -50 * 16, 100 * 16);
}

// The plain form: the speaker drawn in outline, with its two waves.
void speakerWaveOutline(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.setPen(strokePen(box, color, 0.7));
    painter.setBrush(Qt::NoBrush);
    QPolygonF body;
    for (const auto& [x, y] :
         {std::pair{0.08, 0.38}, {0.22, 0.38}, {0.44, 0.18}, {0.44, 0.82}, {0.22, 0.62}, {0.08, 0.62}})
        body << at(box, x, y);
    painter.drawPolygon(body);
    painter.setPen(strokePen(box, color, 0.8));
    painter.drawArc(QRectF(at(box, 0.36, 0.3), at(box, 0.72, 0.7)), -50 * 16, 100 * 16);
    painter.drawArc(QRectF(at(box, 0.34, 0.12), at(box, 0.94, 0.88)), -50 * 16, 100 * 16);
}

void speakerSlash(QPainter& painter, const QRectF& box, const QColor& color)
{
    speaker(painter, box, color);
    painter.setPen(strokePen(box, color, 0.8));
    line(painter, box, {{0.6, 0.34}, {0.92, 0.66}});
    line(painter, box, {{0.92, 0.34}, {0.6, 0.66}});
}

// A rounded frame split into two panes: side by side (2x1) or stacked (1x2).
void rectangleSplit(QPainter& painter, const QRectF& box, const QColor& color, bool sideBySide)
{
    painter.setPen(strokePen(box, color, 0.85));
    painter.setBrush(Qt::NoBrush);
    const double r = box.width() * 0.12;
    painter.drawRoundedRect(QRectF(at(box, 0.08, 0.2), at(box, 0.92, 0.8)), r, r);
    if (sideBySide)
        line(painter, box, {{0.5, 0.2}, {0.5, 0.8}});
    else
        line(painter, box, {{0.08, 0.5}, {0.92, 0.5}});
}

void rectangleSplit2x1(QPainter& painter, const QRectF& box, const QColor& color)
{
    rectangleSplit(painter, box, color, true);
}

void rectangleSplit1x2(QPainter& painter, const QRectF& box, const QColor& color)
{
    rectangleSplit(painter, box, color, false);
}

const QHash<QString, Drawing>& drawings()
{
    static const QHash<QString, Drawing> table{
        {QStringLiteral("xmark.circle.fill"), xmarkCircleFill},
        {QStringLiteral("arrow.uturn.backward"), arrowUturnBackward},
        {QStringLiteral("xmark"), xmark},
        {QStringLiteral("checkmark"), checkmark},
        {QStringLiteral("rotate.right"), rotateRight},
        {QStringLiteral("text.viewfinder"), textViewfinder},
        {QStringLiteral("square.and.pencil"), squareAndPencil},
        {QStringLiteral("pencil.tip.crop.circle"), pencilTipCropCircle},
        {QStringLiteral("cursorarrow.click.2"), cursorArrowClick},
        {QStringLiteral("circle.lefthalf.filled"), circleLeftHalfFilled},
        {QStringLiteral("textformat.size"), textformatSize},
        {QStringLiteral("play.fill"), playFill},
        {QStringLiteral("pause.fill"), pauseFill},
        {QStringLiteral("doc.on.doc"), docOnDoc},
        {QStringLiteral("speaker.wave.2"), speakerWaveOutline},
        {QStringLiteral("speaker.wave.2.fill"), speakerWave},
        {QStringLiteral("speaker.slash.fill"), speakerSlash},
        // The translation card's layout switch.
        {QStringLiteral("rectangle.split.2x1"), rectangleSplit2x1},
        {QStringLiteral("rectangle.split.1x2"), rectangleSplit1x2},
        // The permission icons the settings window's sheet names.
        {QStringLiteral("accessibility"), SettingsSymbols::accessibility},
        {QStringLiteral("video"), SettingsSymbols::video},
        {QStringLiteral("externaldrive"), SettingsSymbols::externaldrive},
    };
    return table;
}

Drawing drawingFor(const QString& name)
{
    if (const Drawing drawing = drawings().value(name))
        return drawing;
    if (const Drawing drawing = settingsDrawings().value(name))
        return drawing;
    if (const Drawing drawing = annotationDrawings().value(name))
        return drawing;
    if (const Drawing drawing = recordingDrawings().value(name))
        return drawing;
    if (const Drawing drawing = presentationDrawings().value(name))
        return drawing;
    if (const Drawing drawing = captureCardDrawings().value(name))
        return drawing;
    if (const Drawing drawing = translationSettingsDrawings().value(name))
        return drawing;
    return scrollCaptureDrawings().value(name);
}

}  // namespace

bool isKnown(const QString& name)
{
    return drawingFor(name) != nullptr;
}

QString filledVariant(const QString& name)
{
    if (name.endsWith(QLatin1String(".fill")))
        return name;
    const QString filled = name + QStringLiteral(".fill");
    return isKnown(filled) ? filled : name;
}

void paint(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color)
{
    const Drawing drawing = drawingFor(name);
    if (!drawing)
        return;
    const QRectF box = centredSquare(rect);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    drawing(painter, box, color);
    painter.restore();
}

}  // namespace SymbolImage

}  // namespace NebrikShared
