#pragma once
// Small element builders for the editing maths tests.
#include "NebrikAnnotation/AnnotationElement.h"

#include <QUuid>

namespace EditingTest {

using namespace NebrikAnnotation;

inline AnnotationElement element(AnnotationKind kind, Geometry geometry, AnnotationStyle style = {})
{
    return {QUuid::createUuid(), std::move(kind), std::move(geometry), std::move(style)};
}

inline AnnotationStyle styled(const std::function<void(AnnotationStyle&)>& change)
{
    AnnotationStyle style;
    change(style);
    return style;
}

inline AnnotationElement rectangle(QRectF rect, double rotation = 0)
{
    AnnotationStyle style;
    if (rotation != 0)
        style.rotation = rotation;
    return element(AnnotationKindCase::rectangle, Geometry::rect(rect), style);
}

inline AnnotationElement text(const QString& text, QPointF at, double fontSize = 24)
{
    AnnotationStyle style;
    style.fontSize = fontSize;
    return element(AnnotationKind::text(text), Geometry::point(at), style);
}

inline AnnotationElement badge(QPointF at, double fontSize = 20)
{
    AnnotationStyle style;
    style.fontSize = fontSize;
    return element(AnnotationKind::stepBadge(QStringLiteral("1")), Geometry::point(at), style);
}

}  // namespace EditingTest
