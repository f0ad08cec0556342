#pragma once
// The image being annotated, its optional crop and its ordered elements (index 0
// is drawn first, lowest). A plain value: copies never influence each other.
// Coordinates are base-image pixels, origin top left, y down. Not compared and
// not serialised.
#include "NebrikAnnotation/AnnotationElement.h"
#include "NebrikAnnotation/AnnotationSnapshot.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace NebrikAnnotation {

struct AnnotationDocument {
    QImage base;
    // Image pixels per display point of the source, set by the host; rendering
    // works in pixels and does not use it.
    double scale = 1;
    std::optional<QRectF> cropRect;
    QList<AnnotationElement> elements;

    QSizeF pixelSize() const { return QSizeF(base.width(), base.height()); }
    QRectF imageBounds() const { return QRectF(QPointF(0, 0), pixelSize()); }

    // The state undo keeps, and going back to one: elements and crop change,
    // base and scale stay.
    AnnotationSnapshot snapshot() const { return {elements, cropRect}; }
    void apply(const AnnotationSnapshot& snapshot)
    {
        elements = snapshot.elements;
        cropRect = snapshot.cropRect;
    }
};

}  // namespace NebrikAnnotation
