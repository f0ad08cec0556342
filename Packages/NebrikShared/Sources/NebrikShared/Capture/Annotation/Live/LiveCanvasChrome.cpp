#include "LiveCanvasChrome.h"

#include "NebrikAnnotation/ElementBounds.h"
#include "NebrikAnnotation/HandleLayout.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace NebrikShared {

using namespace NebrikAnnotation;

namespace {

QColor accentColor(double alpha)
{
    QColor color = QGuiApplication::palette().color(QPalette::Highlight);
    color.setAlphaF(float(alpha));
    return color;
}

}  // namespace

QList<PlacedHandle> LiveCanvasChrome::handles(const AnnotationElement& element)
{
    if (element.kind.is(AnnotationKindCase::text)) {
        const QRectF box = ElementBounds::visualBox(element).adjusted(-8, -8, 8, 8);
        return {{Handle::box(RectHandle::topLeft), box.topLeft()},
                {Handle::box(RectHandle::topRight), box.topRight()},
                {Handle::box(RectHandle::bottomLeft), box.bottomLeft()},
                {Handle::box(RectHandle::bottomRight), box.bottomRight()}};
    }
    QList<PlacedHandle> handles = HandleLayout::handles(element);
    if (!element.kind.is(AnnotationKindCase::stepBadge))
        handles.removeIf([](const PlacedHandle& placed) { return placed.handle.type == Handle::Type::leaderSpawn; });
    return handles;
}

LiveCanvasChrome LiveCanvasChrome::of(const QList<AnnotationElement>& elements, const LiveSelection& selection,
                                      const LiveCanvasGesture::Gesture& gesture)
{
    LiveCanvasChrome chrome;
    const bool withHandles = selection.co().isEmpty();
    for (const QUuid& id : selection.all()) {
        const auto found =
            std::find_if(elements.cbegin(), elements.cend(), [&](const AnnotationElement& e) { return e.id == id; });
        if (found == elements.cend())
            continue;
        const AnnotationElement* element = &*found;
        if (const auto* path = element->geometry.asPath()) {
            if (!path->points.isEmpty())
                chrome.handleDots << path->points.first() << path->points.last();
            continue;
        }
        if (const auto* rect = element->geometry.asRect())
            chrome.dashedFrames.append(rect->rect.normalized().adjusted(-3, -3, 3, 3));
        if (element->kind.is(AnnotationKindCase::text))
            chrome.dashedFrames.append(ElementBounds::visualBox(*element).adjusted(-8, -8, 8, 8));
        if (withHandles) {
            for (const PlacedHandle& placed : handles(*element))
                if (placed.handle.type != Handle::Type::cornerRadius)
                    chrome.handleDots.append(placed.point);
        } else if (const auto* segment = element->geometry.asSegment()) {
            chrome.handleDots << segment->from << segment->to;
        }
    }
    const auto drawn = [](const std::optional<QRectF>& rect) {
        return rect && (rect->width() > 1 || rect->height() > 1) ? rect : std::nullopt;
    };
    if (const auto* erase = std::get_if<LiveCanvasGesture::Erase>(&gesture))
        chrome.eraseMarquee = drawn(erase->marquee);
    if (const auto* marquee = std::get_if<LiveCanvasGesture::Marquee>(&gesture))
        chrome.selectionMarquee = drawn(marquee->rect);
    return chrome;
}

void LiveCanvasChrome::paint(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const auto dashedPen = [](QColor color) {
        QPen pen(color, 1);
        pen.setDashPattern({4, 3});
        pen.setCapStyle(Qt::FlatCap);
        return pen;
    };
    const auto marquee = [&](const std::optional<QRectF>& rect, QColor stroke, QColor fill) {
        if (!rect)
            return;
        painter.setPen(dashedPen(stroke));
        painter.setBrush(fill);
        painter.drawRect(*rect);
    };
    QColor secondary(0, 0, 0, 128);
    QColor secondaryFill = secondary;
    secondaryFill.setAlphaF(0.08f);
    marquee(eraseMarquee, secondary, secondaryFill);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(dashedPen(accentColor(0.9)));
    for (const QRectF& frame : dashedFrames)
        painter.drawRect(frame);
    painter.setPen(QPen(accentColor(1), 1.5));
    painter.setBrush(Qt::white);
    for (const QPointF& dot : handleDots)
        painter.drawEllipse(QRectF(dot.x() - 3.5, dot.y() - 3.5, 7, 7));
    marquee(selectionMarquee, accentColor(0.9), accentColor(0.08));
    painter.restore();
}

}  // namespace NebrikShared
