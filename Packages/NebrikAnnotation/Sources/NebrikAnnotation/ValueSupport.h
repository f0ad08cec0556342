#pragma once
// Helpers shared by the annotation value types: exact comparison of Qt's
// geometry values (their own operator== is fuzzy, which would make two
// different elements equal and break undo's "did anything change"), hashing
// that treats -0 as 0, and the JSON forms of points, sizes and rectangles.
//
// JSON forms: a point is [x, y], a size [width, height], a rectangle
// [[x, y], [width, height]]. Only finite numbers are written (a non-finite one
// throws std::invalid_argument) and read (DecodingError).
#include "Platform/Json/JsonCodec.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtGlobal>
#include <cstddef>
#include <optional>
#include <utility>

namespace NebrikAnnotation::ValueSupport {

inline bool same(const QPointF& a, const QPointF& b)
{
    return a.x() == b.x() && a.y() == b.y();
}
inline bool same(const QSizeF& a, const QSizeF& b)
{
    return a.width() == b.width() && a.height() == b.height();
}
// Component by component, as written (no standardising).
inline bool same(const QRectF& a, const QRectF& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}
bool same(const QList<QPointF>& a, const QList<QPointF>& b);
template <typename T>
bool same(const std::optional<T>& a, const std::optional<T>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || same(*a, *b);
}

// A rectangle with a negative width or height turned positive by moving its
// origin; the exact arithmetic CGRect standardising does (QRectF::normalized
// leaves an empty rectangle alone, which is the same here).
QRectF standardized(const QRectF& rect);
// The part of the segment from a to b inside `area` (Liang-Barsky), or nothing
// when none of it is.
std::optional<std::pair<QPointF, QPointF>> clipped(QPointF a, QPointF b, const QRectF& area);
// Equal once both are standardised.
inline bool sameArea(const QRectF& a, const QRectF& b)
{
    return same(standardized(a), standardized(b));
}

// Hashing: a running seed with each value folded in.
inline std::size_t combine(std::size_t seed, std::size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}
std::size_t hashNumber(std::size_t seed, double value);  // -0 hashes as 0
std::size_t hashPoint(std::size_t seed, const QPointF& point);
std::size_t hashSize(std::size_t seed, const QSizeF& size);
std::size_t hashRect(std::size_t seed, const QRectF& rect);              // as written
std::size_t hashPoints(std::size_t seed, const QList<QPointF>& points);  // count, then the points

// JSON.
QJsonValue numberJson(double value);
double numberFrom(const QJsonValue& value);
// A record's number fields: required (missing or null fails) and optional
// (missing or null is absent); both finite.
double requiredNumber(const Platform::Json::Reader& reader, QStringView key);
std::optional<double> optionalNumber(const Platform::Json::Reader& reader, QStringView key);
QJsonArray pointJson(const QPointF& point);
QPointF pointFrom(const QJsonValue& value);
QJsonArray sizeJson(const QSizeF& size);
QSizeF sizeFrom(const QJsonValue& value);
QJsonArray rectJson(const QRectF& rect);
QRectF rectFrom(const QJsonValue& value);
QJsonArray pointsJson(const QList<QPointF>& points);
QList<QPointF> pointsFrom(const QJsonValue& value);

}  // namespace NebrikAnnotation::ValueSupport
