#include "NebrikAnnotation/Geometry.h"

#include "NebrikAnnotation/ValueSupport.h"
#include "Platform/Enum/Overloaded.h"
#include "Platform/Json/JsonCodec.h"

#include <algorithm>
#include <cmath>

namespace NebrikAnnotation {

namespace VS = ValueSupport;
using Platform::Overloaded;

namespace {

const QList<QStringView>& caseNames()
{
    static const QList<QStringView> names{u"segment", u"rect", u"path", u"point"};
    return names;
}

}  // namespace

QRectF Geometry::boundingBox() const
{
    return std::visit(Overloaded{[](const Segment& s) {
                                     return QRectF(std::min(s.from.x(), s.to.x()), std::min(s.from.y(), s.to.y()),
                                                   std::abs(s.from.x() - s.to.x()), std::abs(s.from.y() - s.to.y()));
                                 },
                                 [](const Rect& r) { return VS::standardized(r.rect); },
                                 [](const Path& p) {
                                     if (p.points.isEmpty())
                                         return QRectF(0, 0, 0, 0);
                                     double minX = p.points.first().x(), maxX = minX;
                                     double minY = p.points.first().y(), maxY = minY;
                                     for (const QPointF& point : p.points) {
                                         minX = std::min(minX, point.x());
                                         maxX = std::max(maxX, point.x());
                                         minY = std::min(minY, point.y());
                                         maxY = std::max(maxY, point.y());
                                     }
                                     return QRectF(minX, minY, maxX - minX, maxY - minY);
                                 },
                                 [](const Point& p) { return QRectF(p.point.x(), p.point.y(), 0, 0); }},
                      value);
}

bool Geometry::operator==(const Geometry& other) const
{
    if (value.index() != other.value.index())
        return false;
    return std::visit(Overloaded{[&](const Segment& s) {
                                     const Segment& o = *other.asSegment();
                                     return VS::same(s.from, o.from) && VS::same(s.to, o.to);
                                 },
                                 [&](const Rect& r) { return VS::sameArea(r.rect, other.asRect()->rect); },
                                 [&](const Path& p) { return VS::same(p.points, other.asPath()->points); },
                                 [&](const Point& p) { return VS::same(p.point, other.asPoint()->point); }},
                      value);
}

std::size_t qHash(const Geometry& geometry, std::size_t seed)
{
    seed = VS::combine(seed, geometry.value.index());
    return std::visit(Overloaded{[&](const Geometry::Segment& s) {
                                     return VS::hashPoint(VS::hashPoint(seed, s.from), s.to);
                                 },
                                 [&](const Geometry::Rect& r) { return VS::hashRect(seed, VS::standardized(r.rect)); },
                                 [&](const Geometry::Path& p) { return VS::hashPoints(seed, p.points); },
                                 [&](const Geometry::Point& p) { return VS::hashPoint(seed, p.point); }},
                      geometry.value);
}

QJsonObject Geometry::toJson() const
{
    using Platform::Json::encodeOneKey;
    return std::visit(
        Overloaded{
            [](const Segment& s) {
                return encodeOneKey(QStringLiteral("segment"),
                                    QJsonObject{{QStringLiteral("from"), VS::pointJson(s.from)},
                                                {QStringLiteral("to"), VS::pointJson(s.to)}});
            },
            [](const Rect& r) {
                return encodeOneKey(QStringLiteral("rect"), QJsonObject{{QStringLiteral("_0"), VS::rectJson(r.rect)}});
            },
            [](const Path& p) {
                return encodeOneKey(QStringLiteral("path"),
                                    QJsonObject{{QStringLiteral("_0"), VS::pointsJson(p.points)}});
            },
            [](const Point& p) {
                return encodeOneKey(QStringLiteral("point"),
                                    QJsonObject{{QStringLiteral("_0"), VS::pointJson(p.point)}});
            }},
        value);
}

Geometry Geometry::fromJson(const QJsonValue& value)
{
    const Platform::Json::OneKey one = Platform::Json::decodeOneKey(value, caseNames());
    const Platform::Json::Reader payload(one.payload);
    if (one.caseName == u"segment")
        return segment(VS::pointFrom(payload.array(u"from")), VS::pointFrom(payload.array(u"to")));
    if (one.caseName == u"rect")
        return rect(VS::rectFrom(payload.array(u"_0")));
    if (one.caseName == u"path")
        return path(VS::pointsFrom(payload.array(u"_0")));
    return point(VS::pointFrom(payload.array(u"_0")));
}

}  // namespace NebrikAnnotation
