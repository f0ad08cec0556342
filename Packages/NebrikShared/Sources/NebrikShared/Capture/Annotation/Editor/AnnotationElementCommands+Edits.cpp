// The element edits that record their undo step at once: a picture inserted,
// a bend point added or removed, a curve straightened.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationElementCommands.h"

#include "NebrikAnnotation/HandleLayout.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared {

using NebrikAnnotation::AnnotationKind;
using NebrikAnnotation::AnnotationSnapshot;
using NebrikAnnotation::AnnotationStyle;
using NebrikAnnotation::Geometry;

QUuid AnnotationElementCommands::insertImage(const NebrikAnnotation::AnnotationImage& image,
                                             std::optional<QPointF> point)
{
    const AnnotationSnapshot before = document().snapshot();
    const double W = document().pixelSize().width(), H = document().pixelSize().height();
    const double w = image.pixelWidth, h = image.pixelHeight;
    QRectF rect(0, 0, 0, 0);
    const auto usable = [](double v) { return std::isfinite(v) && v > 0; };
    if (usable(w) && usable(h) && usable(W) && usable(H)) {
        const double scale = std::min({W * 0.5 / w, H * 0.5 / h, 1.0});
        const double width = std::max(std::round(w * scale), 1.0);
        const double height = std::max(std::round(h * scale), 1.0);
        const QPointF centre = point.value_or(QPointF(W * 0.5, H * 0.5));
        const double x = std::min(std::max(std::round(centre.x() - width / 2), 0.0), W - width);
        const double y = std::min(std::max(std::round(centre.y() - height / 2), 0.0), H - height);
        rect = QRectF(x, y, width, height);
    }
    const QUuid id = QUuid::createUuid();
    insertRespectingZOrder(
        Element{id, AnnotationKind::image(image), Geometry::rect(rect), AnnotationStyle::defaults()});
    m_selection.setPrimary(id);
    record(before);
    return id;
}

void AnnotationElementCommands::replaceSelected(const std::function<Element(const Element&)>& replacement)
{
    if (!m_selection.primary())
        return;
    const qsizetype index = indexOf(*m_selection.primary());
    if (index < 0)
        return;
    const Element updated = replacement(document().elements.at(index));
    if (updated == document().elements.at(index))
        return;
    const AnnotationSnapshot before = document().snapshot();
    document().elements[index] = updated;
    m_editor.announceDocument();
    record(before);
}

void AnnotationElementCommands::insertMidPoint(QPointF point)
{
    replaceSelected(
        [&](const Element& selected) { return NebrikAnnotation::HandleLayout::insertingMidPoint(selected, point); });
}

void AnnotationElementCommands::removeMidPoint(int index)
{
    replaceSelected(
        [&](const Element& selected) { return NebrikAnnotation::HandleLayout::removingMidPoint(selected, index); });
}

void AnnotationElementCommands::straightenSelectedCurve()
{
    replaceSelected([](Element selected) {
        selected.style.curvature = 0;
        return selected;
    });
}

}  // namespace NebrikShared
