#pragma once
// The style every element carries: colours, widths, effect strengths, switches,
// and the extras that shape an element beyond its geometry (bend, bend points,
// callout leader, rotation, watermark placement). One record for all kinds;
// each kind reads the fields that concern it. Lengths are base-image pixels.
//
// A default-constructed style is the default record (AnnotationStyle::defaults()).
// Values are stored unchanged; limits apply where they are used.
//
// JSON: an object keyed by the field names; the sixteen required fields are
// always written and must be present, the eleven optional ones are written only
// when present and read as absent when missing or null. "arrowHead" is
// {"standard": {}} or {"none": {}}.
#include "NebrikAnnotation/RGBAColor.h"
#include "Platform/Enum/RawEnum.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace NebrikAnnotation {

// Carried and compared, not read by the drawing.
enum class ArrowHeadStyle : std::uint8_t { standard, none };
Platform::RawTexts<u"standard", u"none"> rawValues(ArrowHeadStyle);

struct AnnotationStyle {
    RGBAColor strokeColor = RGBAColor::redColor();
    std::optional<RGBAColor> fillColor;
    double lineWidth = 4;
    double opacity = 1;
    double cornerRadius = 16;
    ArrowHeadStyle arrowHead = ArrowHeadStyle::standard;
    // Text and watermark size; a step badge's radius.
    double fontSize = 24;
    double mosaicBlockSize = 16;
    double blurRadius = 12;
    std::optional<double> magnifierZoom;  // absent = 4
    std::optional<QSizeF> magnifierOffset;
    bool dashed = false;
    bool shadow = false;
    bool outline = false;
    std::optional<double> outlineWidth;
    std::optional<double> shadowRadius;
    std::optional<QSizeF> shadowOffset;
    std::optional<double> dashLength;
    // Signed distance of the bend's apex from the chord's midpoint; 0 = straight.
    double curvature = 0;
    bool textOutline = true;
    double watermarkAngle = -45;
    double watermarkSpacing = 1;
    QSizeF watermarkOffset = QSizeF(0, 0);
    std::optional<QPointF> leaderTip;
    std::optional<double> leaderWidth;
    // Absent and empty draw alike but are different values.
    std::optional<QList<QPointF>> midPoints;
    std::optional<double> rotation;  // degrees, clockwise on screen

    // A copy of the default record.
    static AnnotationStyle defaults() { return AnnotationStyle{}; }

    double resolvedLeaderWidth() const { return leaderWidth.value_or(8); }

    // All 27 fields, numbers exactly.
    bool operator==(const AnnotationStyle& other) const;

    QJsonObject toJson() const;                                // throws std::invalid_argument for a non-finite number
    static AnnotationStyle fromJson(const QJsonValue& value);  // throws Platform::Json::DecodingError
};

std::size_t qHash(const AnnotationStyle& style, std::size_t seed = 0);

}  // namespace NebrikAnnotation
