#pragma once
// The undoable part of a document: its elements and its crop. The base image
// and scale are not part of it.
//
// Equal when the elements are equal one by one and the crops are both absent or
// both present and equal once standardised ((10, 10, -5, -5) equals (5, 5, 5, 5)).
#include "NebrikAnnotation/AnnotationElement.h"

#include <QList>
#include <QRectF>
#include <cstddef>
#include <optional>

namespace NebrikAnnotation {

struct AnnotationSnapshot {
    // Implicitly shared: a snapshot costs a reference, not a copy of every element.
    QList<AnnotationElement> elements;
    std::optional<QRectF> cropRect;

    bool operator==(const AnnotationSnapshot& other) const;
};

std::size_t qHash(const AnnotationSnapshot& snapshot, std::size_t seed = 0);

}  // namespace NebrikAnnotation
