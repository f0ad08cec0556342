#include "NebrikAnnotation/ValueSupport.h"

#include <QHashFunctions>
#include <algorithm>
#include <cmath>

namespace NebrikAnnotation::ValueSupport {

using Platform::Json::DecodingError;

bool same(const QList<QPointF>& a, const QList<QPointF>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i]))
            return false;
    return true;
}

std::optional<std::pair<QPointF, QPointF>> clipped(QPointF a, QPointF b, const QRectF& area)
{
    const QPointF d = b - a;
    double enter = 0, leave = 1;
    const auto limit = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double r = q / p;
        if (p < 0)
            enter = std::max(enter, r);
        else
            leave = std::min(leave, r);
        return enter <= leave;
    };
    if (!limit(-d.x(), a.x() - area.left()) || !limit(d.x(), area.right() - a.x()) ||
        !limit(-d.y(), a.y() - area.top()) || !limit(d.y(), area.bottom() - a.y()))
        return std::nullopt;
    return std::pair(a + enter * d, a + leave * d);
}

QRectF standardized(const QRectF& rect)
{
    double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    return QRectF(x, y, w, h);
}

std::size_t hashNumber(std::size_t seed, double value)
{
    return combine(seed, qHash(value == 0 ? 0.0 : value, 0));
}
std::size_t hashPoint(std::size_t seed, const QPointF& point)
{
    return hashNumber(hashNumber(seed, point.x()), point.y());
}
std::size_t hashSize(std::size_t seed, const QSizeF& size)
{
    return hashNumber(hashNumber(seed, size.width()), size.height());
}
std::size_t hashRect(std::size_t seed, const QRectF& rect)
{
    seed = hashNumber(hashNumber(seed, rect.x()), rect.y());
    return hashNumber(hashNumber(seed, rect.width()), rect.height());
}
std::size_t hashPoints(std::size_t seed, const QList<QPointF>& points)
{
    seed = combine(seed, std::size_t(points.size()));
    for (const QPointF& point : points)
        seed = hashPoint(seed, point);
    return seed;
}

QJsonValue numberJson(double value)
{
    return Platform::Json::finiteNumber(value);
}

double numberFrom(const QJsonValue& value)
{
    const double number = Platform::Json::toNumber(value);
    if (!std::isfinite(number))
        throw DecodingError("Parsed JSON number is not finite.");
    return number;
}

double requiredNumber(const Platform::Json::Reader& reader, QStringView key)
{
    const double number = reader.number(key);
    if (!std::isfinite(number))
        throw DecodingError("Parsed JSON number is not finite.");
    return number;
}

std::optional<double> optionalNumber(const Platform::Json::Reader& reader, QStringView key)
{
    const std::optional<double> number = reader.optionalNumber(key);
    if (number && !std::isfinite(*number))
        throw DecodingError("Parsed JSON number is not finite.");
    return number;
}

namespace {

// Exactly two numbers.
std::pair<double, double> pairFrom(const QJsonValue& value)
{
    const QJsonArray array = Platform::Json::toArray(value);
    if (array.size() < 2)
        throw DecodingError("Unkeyed container is at end.");
    if (array.size() > 2)
        throw DecodingError("Expected an array of two numbers.");
    return {numberFrom(array[0]), numberFrom(array[1])};
}

}  // namespace

QJsonArray pointJson(const QPointF& point)
{
    return QJsonArray{numberJson(point.x()), numberJson(point.y())};
}
QPointF pointFrom(const QJsonValue& value)
{
    const auto [x, y] = pairFrom(value);
    return QPointF(x, y);
}
QJsonArray sizeJson(const QSizeF& size)
{
    return QJsonArray{numberJson(size.width()), numberJson(size.height())};
}
QSizeF sizeFrom(const QJsonValue& value)
{
    const auto [w, h] = pairFrom(value);
    return QSizeF(w, h);
}
QJsonArray rectJson(const QRectF& rect)
{
    return QJsonArray{pointJson(rect.topLeft()), sizeJson(rect.size())};
}
QRectF rectFrom(const QJsonValue& value)
{
    const QJsonArray array = Platform::Json::toArray(value);
    if (array.size() < 2)
        throw DecodingError("Unkeyed container is at end.");
    if (array.size() > 2)
        throw DecodingError("Expected an array of an origin and a size.");
    return QRectF(pointFrom(array[0]), sizeFrom(array[1]));
}
QJsonArray pointsJson(const QList<QPointF>& points)
{
    QJsonArray array;
    for (const QPointF& point : points)
        array.append(pointJson(point));
    return array;
}
QList<QPointF> pointsFrom(const QJsonValue& value)
{
    const QJsonArray array = Platform::Json::toArray(value);
    QList<QPointF> points;
    points.reserve(array.size());
    for (const QJsonValue element : array)
        points.append(pointFrom(element));
    return points;
}

}  // namespace NebrikAnnotation::ValueSupport
