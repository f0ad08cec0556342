#pragma once
// The one colour type of annotations: four sRGB components, not premultiplied,
// stored exactly as given (nothing clamps or rounds them, so a colour passes
// through JSON unchanged). Only the conversion for drawing clamps.
//
// JSON: {"alpha": a, "blue": b, "green": g, "red": r}, all four required. This
// form is stored in the editor's style defaults.
#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <cstddef>

namespace NebrikAnnotation {

struct RGBAColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    // Exact comparison; -0 equals 0.
    bool operator==(const RGBAColor&) const = default;

    RGBAColor withAlpha(double newAlpha) const { return {red, green, blue, newAlpha}; }
    // For drawing: each component clamped to 0...1, NaN as 0.
    QColor toQColor() const;

    QJsonObject toJson() const;
    static RGBAColor fromJson(const QJsonValue& value);  // throws Platform::Json::DecodingError

    // The palette.
    static constexpr RGBAColor redColor() { return {1, 0.23, 0.19, 1}; }
    static constexpr RGBAColor yellowColor() { return {1, 0.8, 0, 1}; }
    static constexpr RGBAColor greenColor() { return {0.2, 0.78, 0.35, 1}; }
    static constexpr RGBAColor blueColor() { return {0, 0.48, 1, 1}; }
    static constexpr RGBAColor whiteColor() { return {1, 1, 1, 1}; }
    static constexpr RGBAColor blackColor() { return {0, 0, 0, 1}; }
};

std::size_t qHash(const RGBAColor& color, std::size_t seed = 0);

}  // namespace NebrikAnnotation
