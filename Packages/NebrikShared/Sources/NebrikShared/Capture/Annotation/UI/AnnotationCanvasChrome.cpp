#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasChrome.h"

#include "NebrikShared/Capture/Annotation/InlineTextField.h"

#include "NebrikAnnotation/ElementRotation.h"
#include "NebrikAnnotation/HandleLayout.h"
#include "NebrikAnnotation/LensDial.h"
#include "NebrikAnnotation/WatermarkLayout.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

using namespace NebrikAnnotation;

namespace {

QPen chromePen(QColor color, double width, bool dashed)
{
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (dashed)
        pen.setDashPattern({4 / width, 3 / width});
    return pen;
}

QFont readoutFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    return font;
}

}  // namespace

QColor AnnotationCanvasChrome::accent(double alpha) const
{
    QColor color = m_accent;
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

void AnnotationCanvasChrome::strokePolygon(QPainter& painter, const std::array<QPointF, 4>& corners, QColor color,
                                           bool dashed) const
{
    QPolygonF polygon;
    for (const QPointF& corner : corners)
        polygon << m_logic.mapping().viewPoint(corner);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(chromePen(color, 1.5, dashed));
    painter.drawPolygon(polygon);
    painter.restore();
}

void AnnotationCanvasChrome::drawCropAffordance(QPainter& painter) const
{
    const std::optional<QRectF>& cropRect = m_logic.editor().document().cropRect;
    if (!cropRect)
        return;
    const QRectF crop = m_logic.mapping().viewRect(*cropRect);
    QPainterPath dim;
    dim.setFillRule(Qt::OddEvenFill);
    dim.addRect(m_logic.mapping().contentRect());
    dim.addRect(crop);
    painter.save();
    painter.fillPath(dim, QColor(0, 0, 0, 128));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_accent, 1));
    painter.drawRect(crop);
    painter.restore();
}

void AnnotationCanvasChrome::drawHover(QPainter& painter) const
{
    const std::optional<QUuid> hovered = m_logic.hoveredID();
    if (!hovered || m_logic.editor().allSelectedIDs().contains(*hovered))
        return;
    const std::optional<AnnotationElement> element = m_logic.element(*hovered);
    if (!element)
        return;
    const QColor color = accent(0.55);
    if (element->kind.is(AnnotationKindCase::watermark))
        strokeWatermarkTile(painter, *element, color, false);
    else if (element->geometry.asSegment())
        drawElementHandles(painter, *element, 0.55);
    else
        strokeElementFrame(painter, *element, color, false);
}

void AnnotationCanvasChrome::drawSelection(QPainter& painter) const
{
    const QList<QUuid> ids = m_logic.editor().allSelectedIDs();
    if (ids.isEmpty())
        return;
    painter.save();
    for (const QUuid& id : ids) {
        const std::optional<AnnotationElement> element = m_logic.element(id);
        if (!element)
            continue;
        if (element->kind.is(AnnotationKindCase::watermark))
            strokeWatermarkTile(painter, *element, m_accent, true);
        else if (element->geometry.asSegment()) {
            if (ids.size() >= 2)
                drawElementHandles(painter, *element, 0.55);
        } else if (!strokeLiveTextFrame(painter, *element))
            strokeElementFrame(painter, *element, m_accent, true);
    }
    if (ids.size() == 1 && !m_logic.inlineOpen())
        if (const std::optional<AnnotationElement> element = m_logic.element(ids.first()))
            drawElementHandles(painter, *element, 1);
    painter.restore();
}

// The text being typed in place: its frame follows the typing, before the
// document holds the text.
bool AnnotationCanvasChrome::strokeLiveTextFrame(QPainter& painter, const AnnotationElement& element) const
{
    const InlineTextField* field = m_logic.inlineField();
    if (!field || !field->isOpen() || field->kind() != AnnotationCanvasLogic::InlineKind::text ||
        m_logic.editor().textField().editingText() != element.id || !field->anchor())
        return false;
    // The typed lines' box, turned as the field draws them.
    const QRectF box = HandleLayout::textFrameBox(field->textBox(), field->fontSize());
    const QTransform toView = field->imageToView();
    std::array<QPointF, 4> corners{box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    for (QPointF& corner : corners)
        corner = m_logic.mapping().imagePoint(toView.map(corner));
    strokePolygon(painter, corners, m_accent, true);
    return true;
}

void AnnotationCanvasChrome::strokeWatermarkTile(QPainter& painter, const AnnotationElement& element, QColor color,
                                                 bool dashed) const
{
    const QString* payload = element.kind.string();
    if (!element.kind.is(AnnotationKindCase::watermark) || !payload)
        return;
    QString text = *payload;
    // While typed in place, the tile of the live text.
    const InlineTextField* field = m_logic.inlineField();
    if (field && field->isOpen() && field->kind() == AnnotationCanvasLogic::InlineKind::watermark &&
        m_logic.editor().textField().isEditingWatermark()) {
        const QString live = field->displayText().isEmpty() ? field->placeholder() : field->displayText();
        if (!live.isEmpty())
            text = live;
    }
    const std::array<QPointF, 4> corners =
        WatermarkLayout::centerTileCorners(text, element.style.fontSize, element.style.watermarkAngle,
                                           element.style.watermarkOffset, m_logic.editor().document().pixelSize());
    strokePolygon(painter, corners, color, dashed);
}

void AnnotationCanvasChrome::strokeElementFrame(QPainter& painter, const AnnotationElement& element, QColor color,
                                                bool dashed) const
{
    const QRectF box = AnnotationCanvasLogic::frameBox(element);
    strokePolygon(painter, ElementRotation::worldCorners(box, element), color, dashed);
}

void AnnotationCanvasChrome::drawElementHandles(QPainter& painter, const AnnotationElement& element, double alpha) const
{
    const QList<PlacedHandle> handles = m_logic.worldHandles(element);
    auto find = [&](Handle::Type type) -> std::optional<QPointF> {
        for (const PlacedHandle& placed : handles)
            if (placed.handle.type == type)
                return placed.point;
        return std::nullopt;
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    if (element.kind.is(AnnotationKindCase::watermark)) {
        if (const std::optional<QPointF> dial = find(Handle::Type::watermarkDial)) {
            const QSizeF size = m_logic.editor().document().pixelSize();
            const QSizeF offset = element.style.watermarkOffset;
            const QPointF center = m_logic.mapping().viewPoint(
                {size.width() * 0.5 + offset.width(), size.height() * 0.5 + offset.height()});
            painter.setPen(chromePen(accent(alpha), 1.5, true));
            painter.drawLine(center, m_logic.mapping().viewPoint(*dial));
        }
    }

    const bool lensShown = m_logic.selectedRectHovered() || m_logic.isIn<AnnotationCanvasLogic::LensPan>() ||
                           m_logic.isIn<AnnotationCanvasLogic::LensDialDrag>();
    const std::optional<NebrikAnnotation::Handle> hovered = m_logic.hoveredHandle();
    if (element.kind.is(AnnotationKindCase::magnifier) && element.geometry.asRect() && lensShown) {
        const std::optional<QPointF> pan = find(Handle::Type::lensPan);
        const std::optional<QPointF> zoomKnob = find(Handle::Type::lensZoom);
        if (pan && zoomKnob) {
            const QPointF c = m_logic.mapping().viewPoint(*pan);
            const double zoom = element.style.magnifierZoom.value_or(4);
            double r =
                LensDial::ringRadius(element.geometry.asRect()->rect.normalized()) * m_logic.mapping().imageScale();
            if (m_logic.isIn<AnnotationCanvasLogic::LensDialDrag>())
                r += std::clamp((zoom - m_logic.gestureAs<AnnotationCanvasLogic::LensDialDrag>()->startZoom) * 4, -12.0,
                                16.0);
            if (!m_logic.isIn<AnnotationCanvasLogic::LensPan>()) {
                painter.setBrush(Qt::NoBrush);
                QColor white(Qt::white);
                white.setAlphaF(float(alpha * 0.9));
                painter.setPen(QPen(white, 1.5));
                painter.drawEllipse(c, r, r);
                const QPointF d = m_logic.mapping().viewPoint(*zoomKnob) - c;
                const double n = std::max(std::hypot(d.x(), d.y()), 1.0);
                const QPointF k = c + r * d / n;
                const bool big = alpha == 1 && ((hovered && hovered->type == Handle::Type::lensZoom) ||
                                                m_logic.isIn<AnnotationCanvasLogic::LensDialDrag>());
                const double knob = big ? 7 : 5.5;
                QColor whiteAlpha(Qt::white);
                whiteAlpha.setAlphaF(float(alpha));
                painter.setBrush(accent(alpha));
                painter.setPen(QPen(whiteAlpha, big ? 1.5 : 1));
                painter.drawEllipse(k, knob, knob);
            }
            if (m_logic.isIn<AnnotationCanvasLogic::LensDialDrag>()) {
                const QString label = QStringLiteral("%1%").arg(int(std::round(std::clamp(zoom, 0.0, 100.0) * 100)));
                const QFont font = readoutFont();
                const QFontMetricsF metrics(font);
                const double tw = metrics.horizontalAdvance(label), th = metrics.height();
                // Above the ring: y down, so a smaller y.
                const QRectF box(c.x() - tw / 2 - 6, c.y() - r - 8 - (th + 6), tw + 12, th + 6);
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(0, 0, 0, int(0.6 * 255)));
                painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
                painter.setFont(font);
                painter.setPen(Qt::white);
                painter.drawText(box.adjusted(6, 3, -6, -3), Qt::AlignLeft | Qt::AlignTop, label);
            }
        }
    }

    for (const PlacedHandle& placed : handles) {
        const Handle::Type type = placed.handle.type;
        if (type == Handle::Type::lensZoom)
            continue;
        if (type == Handle::Type::lensPan &&
            !(element.kind.is(AnnotationKindCase::magnifier) &&
              (m_logic.selectedRectHovered() || m_logic.isIn<AnnotationCanvasLogic::LensPan>())))
            continue;
        if (m_logic.isIn<AnnotationCanvasLogic::LensDialDrag>())
            continue;
        if (m_logic.isIn<AnnotationCanvasLogic::LensPan>() && type != Handle::Type::lensPan)
            continue;
        if (type == Handle::Type::cornerRadius &&
            !(m_logic.selectedRectHovered() || (hovered && hovered->type == Handle::Type::cornerRadius)))
            continue;
        const QPointF v = m_logic.mapping().viewPoint(placed.point);
        const bool isHovered = alpha == 1 && hovered == placed.handle;
        const bool pan = type == Handle::Type::lensPan;
        double radius = pan ? 9.5 : 4;
        QColor fill(Qt::white), stroke = accent(alpha);
        double width = 1;
        fill.setAlphaF(float(pan ? alpha * 0.95 : alpha));
        if (isHovered) {
            radius = pan ? 11 : 5.5;
            fill = m_accent;
            stroke = Qt::white;
            width = 1.5;
        }
        painter.setBrush(fill);
        painter.setPen(QPen(stroke, width));
        painter.drawEllipse(v, radius, radius);
        if (pan) {
            // A small hand on the pan knob.
            painter.setPen(QPen(isHovered ? QColor(Qt::white) : accent(alpha), 1.6, Qt::SolidLine, Qt::RoundCap));
            for (int i = -1; i <= 1; ++i)
                painter.drawLine(v + QPointF(i * 2.6, 3), v + QPointF(i * 2.6, -4));
            painter.drawLine(v + QPointF(-4.5, 1), v + QPointF(-2.6, 3));
        }
    }
    painter.restore();
}

void AnnotationCanvasChrome::drawDraftEffectBorder(QPainter& painter) const
{
    const std::optional<QUuid> draft = m_logic.editor().draftID();
    if (!draft)
        return;
    const std::optional<AnnotationElement> element = m_logic.element(*draft);
    if (!element || !element->kind.isRegionEffect())
        return;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(accent(0.35), 1));
    painter.drawRect(m_logic.mapping().viewRect(element->geometry.boundingBox()));
    painter.restore();
}

void AnnotationCanvasChrome::drawMarquee(QPainter& painter) const
{
    const std::optional<QRectF> marquee = m_logic.editor().marqueeRect();
    if (!marquee)
        return;
    const QRectF r = m_logic.mapping().viewRect(*marquee);
    painter.save();
    painter.fillRect(r, accent(0.1));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(accent(0.9), 1));
    painter.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

void AnnotationCanvasChrome::drawOpacityReadout(QPainter& painter, const QString& text, QPointF anchor) const
{
    const QFont font = readoutFont();
    const QFontMetricsF metrics(font);
    const QRectF box = m_logic.opacityReadoutBox(anchor, {metrics.horizontalAdvance(text), metrics.height()});
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, int(0.72 * 255)));
    painter.drawRoundedRect(box, 4, 4);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box.adjusted(6, 3, -6, -3), Qt::AlignLeft | Qt::AlignTop, text);
    painter.restore();
}

}  // namespace NebrikShared
