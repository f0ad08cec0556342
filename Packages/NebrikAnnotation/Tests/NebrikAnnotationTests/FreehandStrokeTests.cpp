// Freehand strokes as drawn (the samples that do not show left out, each
// pixel's coverage worked out from its distance to the line) against the same
// strokes through every sample, stroked and filled, and against the exact
// stroke: the thinned line stays within its tolerance of the full one, and the
// pixels differ by a fraction of a pixel's coverage along the edges only.
#include "NebrikAnnotation/ElementDrawingDetail.h"
#include "NebrikAnnotation/MosaicEngine.h"
#include "NebrikAnnotation/PreparedGeometry.h"
#include "RendererTestSupport.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QTransform>
#include <cmath>
#include <numbers>

using namespace RendererTest;

namespace {

QList<QPointF> vertices(const QPainterPath& path)
{
    QList<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i)
        points.append(path.elementAt(i));
    return points;
}

double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double squared = d.x() * d.x() + d.y() * d.y();
    const double t =
        squared > 0 ? std::clamp(((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / squared, 0.0, 1.0) : 0;
    const QPointF q = a + t * d;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

double distanceToLine(QPointF p, const QList<QPointF>& line)
{
    double nearest = std::hypot(p.x() - line.first().x(), p.y() - line.first().y());
    for (qsizetype i = 1; i < line.size(); ++i)
        nearest = std::min(nearest, distanceToSegment(p, line[i - 1], line[i]));
    return nearest;
}

struct Stroke {
    const char* name;
    QList<QPointF> points;
    double width;
    QTransform transform;
    double mostSamplesKept;  // the share of the full line's samples kept at most
    double alpha = 1;
    QRectF clip;  // of the painter, when not null
};

QList<QPointF> wave(QPointF at, int count, double step, double amplitude)
{
    QList<QPointF> points;
    for (int p = 0; p < count; ++p)
        points.append(at + QPointF(step * p, amplitude * std::sin(p / 3.0)));
    return points;
}

// The alpha of the stroke drawn black on a clear image through the transform.
QImage drawnAlpha(const std::function<void(QPainter&)>& draw, const QTransform& transform, QRectF clip)
{
    QImage image(420, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!clip.isNull())
        painter.setClipRect(clip);
    painter.setTransform(transform);
    draw(painter);
    return image;
}

TEST(ElementDrawing, FreehandLeavesOutOnlySamplesThatDoNotShow)
{
    const QTransform none;
    const Stroke strokes[] = {
        // A pointer's track: a point every 4 pixels, bending gently.
        {"dense track", wave({20, 150}, 95, 4, 20), 4, none, 0.3, 1, {}},
        {"dense track, zoomed in", wave({10, 40}, 30, 4, 20), 4, QTransform::fromScale(3, 3), 0.6, 1, {}},
        {"dense track, zoomed out", wave({20, 150}, 95, 4, 20), 6, QTransform::fromScale(0.5, 0.5), 0.3, 1, {}},
        {"dense track, turned",
         wave({60, 80}, 60, 4, 20),
         4,
         QTransform().translate(200.3, 10.6).rotate(30).translate(-100, 0),
         0.3,
         1,
         {}},
        // A simplified stroke: points far apart, sharp turns and a loop over
        // itself.
        {"sparse, sharp turns",
         {{20, 250}, {80, 40}, {110, 260}, {160, 60}, {300, 70}, {260, 200}, {200, 120}, {380, 240}},
         8,
         none,
         1,
         1,
         {}},
        {"thin hairpins", {{20, 20}, {400, 24}, {30, 30}, {400, 60}, {20, 280}}, 1, none, 1, 1, {}},
        {"wide loop", {{100, 150}, {250, 60}, {300, 200}, {140, 220}, {130, 40}, {360, 280}}, 24, none, 1, 1, {}},
        {"translucent, clipped, far off the picture",
         {{-3000, 100}, {200, 140}, {260, 200}, {5000, 260}},
         6,
         QTransform::fromTranslate(0.4, 0.3),
         1,
         0.5,
         QRectF(50, 20, 300, 200)},
    };
    // A stroke of no length draws nothing, as the stroker has it.
    for (const QList<QPointF>& dot : {QList<QPointF>{{50, 50}}, QList<QPointF>{{50, 50}, {50, 50}, {50, 50}}}) {
        const AnnotationElement click =
            element(AnnotationKindCase::freehand, Geometry::path(dot), [](AnnotationStyle& s) { s.lineWidth = 10; });
        const QImage drawn =
            drawnAlpha([&](QPainter& painter) { ElementDrawing::Detail::drawFreehand(painter, click); }, QTransform(),
                       {});
        EXPECT_EQ(qAlpha(drawn.pixel(50, 50)), 0);
    }
    for (const Stroke& stroke : strokes) {
        SCOPED_TRACE(stroke.name);
        const double tolerance = PreparedGeometry::freehandTolerance(stroke.transform);
        const double scale = std::sqrt(std::abs(stroke.transform.determinant()));
        // A twentieth of a device pixel, halved at most by rounding the scale.
        EXPECT_GT(tolerance * scale, 0.02);
        EXPECT_LE(tolerance * scale, 0.05);
        const QList<QPointF> full = vertices(PreparedGeometry::freehandPath(stroke.points));
        const QList<QPointF> thinned = vertices(PreparedGeometry::freehandPath(stroke.points, tolerance));
        EXPECT_LE(thinned.size(), stroke.mostSamplesKept * full.size()) << thinned.size() << " of " << full.size();
        EXPECT_EQ(thinned.first(), full.first());
        EXPECT_EQ(thinned.last(), full.last());
        double farthest = 0;
        for (const QPointF& p : full)
            farthest = std::max(farthest, distanceToLine(p, thinned));
        EXPECT_LE(farthest, tolerance * 1.0001);

        // The stroke through every sample, stroked and filled.
        const QImage before = drawnAlpha(
            [&](QPainter& painter) {
                QPainterPathStroker stroker;
                stroker.setWidth(stroke.width);
                stroker.setCapStyle(Qt::RoundCap);
                stroker.setJoinStyle(Qt::RoundJoin);
                painter.fillPath(stroker.createStroke(PreparedGeometry::freehandPath(stroke.points)),
                                 QColor::fromRgbF(0, 0, 0, float(stroke.alpha)));
            },
            stroke.transform, stroke.clip);
        const AnnotationElement freehand =
            element(AnnotationKindCase::freehand, Geometry::path(stroke.points), [&](AnnotationStyle& s) {
                s.strokeColor = RGBAColor{0, 0, 0, stroke.alpha};
                s.lineWidth = stroke.width;
            });
        const QImage after =
            drawnAlpha([&](QPainter& painter) { ElementDrawing::Detail::drawFreehand(painter, freehand); },
                       stroke.transform, stroke.clip);
        // Both against the exact stroke: every point within half the width of
        // the full line, sampled 16 x 16 times per pixel.
        QList<QPointF> line;
        double length = 0;
        for (const QPointF& p : full) {
            line.append(stroke.transform.map(p));
            if (line.size() > 1)
                length += std::hypot(line.last().x() - line[line.size() - 2].x(),
                                     line.last().y() - line[line.size() - 2].y());
        }
        const double radius = stroke.width * scale / 2;
        int largestBefore = 0, largestAfter = 0;
        double errorBefore = 0, errorAfter = 0, moved = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x) {
                const int a = qAlpha(before.pixel(x, y)), b = qAlpha(after.pixel(x, y));
                if (a == 0 && b == 0)
                    continue;
                QList<QPointF> nearby;
                for (qsizetype i = 1; i < line.size(); ++i)
                    if (distanceToSegment({x + 0.5, y + 0.5}, line[i - 1], line[i]) < radius + 1)
                        nearby << line[i - 1] << line[i];
                if (!stroke.clip.isNull() && !stroke.clip.contains(QPointF(x + 0.5, y + 0.5)))
                    continue;
                int inside = 0;
                for (int sy = 0; sy < 16; ++sy)
                    for (int sx = 0; sx < 16; ++sx) {
                        const QPointF q(x + (sx + 0.5) / 16, y + (sy + 0.5) / 16);
                        for (qsizetype i = 0; i < nearby.size(); i += 2)
                            if (distanceToSegment(q, nearby[i], nearby[i + 1]) <= radius) {
                                ++inside;
                                break;
                            }
                    }
                const int exact = int(std::lround(inside * 255 / 256.0 * stroke.alpha));
                largestBefore = std::max(largestBefore, std::abs(a - exact));
                largestAfter = std::max(largestAfter, std::abs(b - exact));
                errorBefore += std::abs(a - exact) / 255.0;
                errorAfter += std::abs(b - exact) / 255.0;
                moved += std::abs(a - b) / 255.0;
            }
        const double edges = 2 * length + 2 * std::numbers::pi * radius;
        // The stroker is itself off the exact stroke by up to half a pixel's
        // coverage at single pixels (it joins short pieces by shortcuts);
        // the stroke as drawn now is never farther off than that...
        EXPECT_LE(largestAfter, std::min(largestBefore, 80));
        EXPECT_LE(errorAfter, errorBefore + 0.05 * edges);
        // ...and on average the edges move by a small fraction of a pixel.
        EXPECT_LE(moved / edges, 0.05) << moved << " over edges of " << edges;
    }
}

}  // namespace

// A flattening draws solid freehand strokes straight onto the picture, with no
// layer of their own; the pixels are those the canvas draws through the
// strokes' kept layers: turned, translucent, thin and wide, running off the
// picture, over each other, and beside the strokes that keep their layers (a
// shadowed one, a dashed one, a dot the pixel fill does not draw).
TEST(ElementDrawing, AFlatteningDrawsFreehandStrokesStraightToTheirLayersPixels)
{
    const auto stroke = [](QList<QPointF> points, double lineWidth,
                           const std::function<void(AnnotationStyle&)>& change = {}) {
        return element(AnnotationKindCase::freehand, Geometry::path(std::move(points)), [&](AnnotationStyle& s) {
            s.lineWidth = lineWidth;
            s.strokeColor = RGBAColor{0.9, 0.2, 0.1, 1};
            if (change)
                change(s);
        });
    };
    const QList<AnnotationElement> elements = {
        stroke(wave({20, 150}, 95, 4, 20), 4),
        stroke(wave({40, 60}, 60, 4, 30), 9, [](AnnotationStyle& s) { s.rotation = 33; }),
        stroke({{10, 10}, {390, 290}, {10, 290}}, 1, [](AnnotationStyle& s) { s.opacity = 0.45; }),
        stroke({{-200, 200}, {120, 220}, {600, 40}}, 30,
               [](AnnotationStyle& s) {
                   s.strokeColor = RGBAColor{0.1, 0.3, 0.9, 0.6};
               }),
        stroke(wave({30, 240}, 80, 4, 10), 6, [](AnnotationStyle& s) { s.shadow = true; }),
        stroke({{50, 30}, {350, 35}, {60, 100}}, 5, [](AnnotationStyle& s) { s.dashed = true; }),
        stroke({{200, 200}}, 12),
    };
    const AnnotationDocument doc = document(stripes(400, 300), elements);
    const QImage flattened = rendered(doc);

    QImage drawn = doc.base.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    MosaicEngine engine(drawn, PixelBufferPool::shared());
    {
        QPainter painter(&drawn);
        AnnotationRenderer::drawElements(doc, painter, engine, false, std::nullopt);
    }
    EXPECT_TRUE(sameImages(flattened, drawn));
    // The strokes were drawn at all.
    EXPECT_FALSE(sameImages(flattened, doc.base.convertToFormat(QImage::Format_ARGB32_Premultiplied)));
}
