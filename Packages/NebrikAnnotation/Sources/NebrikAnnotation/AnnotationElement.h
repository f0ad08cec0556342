#pragma once
// One annotation: a stable identity, a kind, a geometry and a style. Compared
// and hashed over all four. Whoever builds an element supplies a fresh id
// (duplicates and pastes get new ones), so ids are unique within a document.
//
// JSON: {"geometry": {...}, "id": "<UUID>", "kind": {...}, "style": {...}}, all
// four required.
#include "NebrikAnnotation/AnnotationKind.h"
#include "NebrikAnnotation/AnnotationStyle.h"
#include "NebrikAnnotation/Geometry.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QUuid>
#include <cstddef>

namespace NebrikAnnotation {

struct AnnotationElement {
    QUuid id;
    AnnotationKind kind;
    Geometry geometry;
    AnnotationStyle style = AnnotationStyle::defaults();

    // Dash length of a dashed stroke when the style sets none.
    double defaultDashLength() const;
    // Factor on the gap between dashes.
    double dashGapScale() const;

    bool operator==(const AnnotationElement&) const = default;

    QJsonObject toJson() const;                                  // throws std::invalid_argument for a non-finite number
    static AnnotationElement fromJson(const QJsonValue& value);  // throws Platform::Json::DecodingError
};

std::size_t qHash(const AnnotationElement& element, std::size_t seed = 0);

}  // namespace NebrikAnnotation
