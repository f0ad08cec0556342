#pragma once
// Where an element sits on the base image, in base-image pixels (origin top
// left, y down): a segment, a rectangle, a point list or a single point. Which
// case an element has follows from its kind.
//
// Equality is exact per coordinate (0 equals -0); rectangles compare in their
// standardised form, so (10, 10, -4, -6) equals (6, 4, 4, 6) and hashes alike.
//
// JSON, one key naming the case:
//   {"segment": {"from": [x, y], "to": [x, y]}}
//   {"rect": {"_0": [[x, y], [width, height]]}}
//   {"path": {"_0": [[x, y], ...]}}
//   {"point": {"_0": [x, y]}}
// Keys naming no case are ignored; zero or several case keys fail with
// "Invalid number of keys found, expected one.".
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <cstddef>
#include <variant>

namespace NebrikAnnotation {

struct Geometry {
    struct Segment {
        QPointF from;
        QPointF to;
    };
    struct Rect {
        QRectF rect;
    };
    struct Path {
        QList<QPointF> points;
    };
    struct Point {
        QPointF point;
    };
    // The case order is the case number that hashing feeds.
    using Value = std::variant<Segment, Rect, Path, Point>;
    Value value;

    static Geometry segment(QPointF from, QPointF to) { return {Segment{from, to}}; }
    static Geometry rect(QRectF rect) { return {Rect{rect}}; }
    static Geometry path(QList<QPointF> points) { return {Path{std::move(points)}}; }
    static Geometry point(QPointF point) { return {Point{point}}; }

    const Segment* asSegment() const { return std::get_if<Segment>(&value); }
    const Rect* asRect() const { return std::get_if<Rect>(&value); }
    const Path* asPath() const { return std::get_if<Path>(&value); }
    const Point* asPoint() const { return std::get_if<Point>(&value); }

    // The axis-aligned box of the points, no margin for width or text. An empty
    // path gives (0, 0, 0, 0); a rectangle gives its standardised form.
    QRectF boundingBox() const;

    bool operator==(const Geometry& other) const;

    QJsonObject toJson() const;                         // throws std::invalid_argument for a non-finite coordinate
    static Geometry fromJson(const QJsonValue& value);  // throws Platform::Json::DecodingError
};

std::size_t qHash(const Geometry& geometry, std::size_t seed = 0);

}  // namespace NebrikAnnotation
