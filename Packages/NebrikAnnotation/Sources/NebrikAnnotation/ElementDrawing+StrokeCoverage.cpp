// Round strokes filled pixel by pixel from their distance to the line.
#include "NebrikAnnotation/AnnotationElementsReader.h"
#include "NebrikAnnotation/ElementDrawingDetail.h"
#include "NebrikAnnotation/ValueSupport.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace NebrikAnnotation::ElementDrawing::Detail {

namespace {

// The share of a unit pixel, seen along a unit direction whose larger
// component is a and smaller b, that lies at most t beyond its centre: the
// pixel's extent along the direction is a box of width a spread by one of
// width b.
double coveredUpTo(double t, double a, double b)
{
    const double half = (a + b) / 2;
    if (t <= -half)
        return 0;
    if (t >= half)
        return 1;
    if (b < 1e-6)
        return 0.5 + t / a;
    const double straight = (a - b) / 2;
    if (t < -straight) {
        const double s = t + half;
        return s * s / (2 * a * b);
    }
    if (t <= straight)
        return 0.5 + t / a;
    const double s = half - t;
    return 1 - s * s / (2 * a * b);
}

int divided255(int value)
{
    return (value + 128 + ((value + 128) >> 8)) >> 8;
}

// Pixel evaluations one stroke may take. A stroke the reader accepts takes
// fewer than six per pixel it sweeps; past that the stroker is used, whose
// rasterizing cost grows with how often a stroke runs over itself.
constexpr double maximumCoverageWork = 8 * AnnotationElementsReader::maximumStrokeSweep;

struct Piece {
    QPointF from;
    QPointF direction;  // unit; (0, 0) for a piece of no length
    QPointF normal;
    double length;
};

}  // namespace

bool fillRoundStroke(QPainter& painter, const QList<QPointF>& line, double lineWidth, const QColor& color)
{
    const QTransform transform = painter.combinedTransform();
    const QPaintDevice* device = painter.device();
    if (line.isEmpty() || !device || device->devicePixelRatio() != 1 || transform.type() == QTransform::TxProject ||
        !painter.testRenderHint(QPainter::Antialiasing))
        return false;
    // A scaled turn (or mirror) keeps circles round.
    const double m11 = transform.m11(), m12 = transform.m12(), m21 = transform.m21(), m22 = transform.m22();
    const double squared = m11 * m11 + m12 * m12;
    if (!(squared > 0) || !std::isfinite(squared) || std::abs(m11 * m21 + m12 * m22) > 1e-9 * squared ||
        std::abs(m21 * m21 + m22 * m22 - squared) > 1e-9 * squared)
        return false;
    const double radius = lineWidth * std::sqrt(squared) / 2;
    if (!(radius > 0) || !std::isfinite(radius))
        return false;

    std::vector<QPointF> points;
    points.reserve(size_t(line.size()));
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const QPointF& p : line) {
        const QPointF mapped = transform.map(p);
        if (!std::isfinite(mapped.x()) || !std::isfinite(mapped.y()))
            return false;
        minX = points.empty() ? mapped.x() : std::min(minX, mapped.x());
        maxX = points.empty() ? mapped.x() : std::max(maxX, mapped.x());
        minY = points.empty() ? mapped.y() : std::min(minY, mapped.y());
        maxY = points.empty() ? mapped.y() : std::max(maxY, mapped.y());
        points.push_back(mapped);
    }
    // A line of no length is left to the stroker, which draws nothing for it.
    if (minX == maxX && minY == maxY)
        return false;
    const double reach = radius + 1;
    QRectF area = QRectF(QPointF(minX - reach, minY - reach), QPointF(maxX + reach, maxY + reach)) &
                  QRectF(0, 0, device->width(), device->height());
    if (painter.hasClipping())
        area &= transform.mapRect(painter.clipBoundingRect()).adjusted(-1, -1, 1, 1);
    if (area.isEmpty())
        return true;
    const QRect pixels = area.toAlignedRect();

    // The line cut to what can reach the area, in pieces short enough that a
    // piece's box holds little beyond its stroke, filed by the bands of rows
    // they reach.
    const QRectF reached = QRectF(pixels).adjusted(-reach, -reach, reach, reach);
    const double longest = std::max(8.0, radius);
    constexpr int bandRows = 64;
    const int bands = (pixels.height() + bandRows - 1) / bandRows;
    std::vector<Piece> pieces;
    std::vector<std::vector<int>> piecesOfBand(static_cast<size_t>(bands));
    const auto addPiece = [&](QPointF a, QPointF b) {
        const QPointF d = b - a;
        const double length = std::hypot(d.x(), d.y());
        const QPointF u = length > 0 ? d / length : QPointF();
        const int first = std::max(0, int(std::floor((std::min(a.y(), b.y()) - reach - pixels.top()) / bandRows)));
        const int last =
            std::min(bands - 1, int(std::floor((std::max(a.y(), b.y()) + reach - pixels.top()) / bandRows)));
        for (int band = first; band <= last; ++band)
            piecesOfBand[size_t(band)].push_back(int(pieces.size()));
        pieces.push_back({a, u, QPointF(-u.y(), u.x()), length});
    };
    // The part of segment i inside `reached`.
    const auto clipped = [&](size_t i) { return ValueSupport::clipped(points[i - 1], points[i], reached); };
    // The pixels the pieces' boxes hold, at most: a line that runs over the
    // picture many times over is left to the stroker, whose work grows with
    // the length of the stroke's edges only.
    double work = 0;
    for (size_t i = 1; i < points.size(); ++i)
        if (const auto part = clipped(i)) {
            const QPointF d = part->second - part->first;
            const double parts = std::max(1.0, std::ceil(std::hypot(d.x(), d.y()) / longest));
            work += parts * (std::abs(d.x()) / parts + 2 * reach + 2) * (std::abs(d.y()) / parts + 2 * reach + 2);
        }
    if (work > maximumCoverageWork)
        return false;
    for (size_t i = 1; i < points.size(); ++i) {
        const auto part = clipped(i);
        if (!part)
            continue;
        const auto [from, to] = *part;
        const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
        const int parts = std::max(1, int(std::ceil(length / longest)));
        for (int piece = 0; piece < parts; ++piece)
            addPiece(from + (to - from) * (double(piece) / parts), from + (to - from) * (double(piece + 1) / parts));
    }

    const QRgb premultiplied = qPremultiply(color.rgba());
    // Squared distances past this are beyond the reach whatever the rounding.
    const double reachSquaredBeyond = reach * reach * (1 + 1e-9);
    // Past half a pixel's diagonal (with room for rounding) a pixel lies
    // whole on one side of an edge.
    constexpr double halfDiagonal = 0.7072;
    std::vector<float> coverage;
    // One band image serves every band (each writes all of its pixels).
    QImage band;
    painter.save();
    painter.resetTransform();
    for (int top = pixels.top(); top <= pixels.bottom(); top += bandRows) {
        const int rows = std::min(bandRows, pixels.bottom() + 1 - top);
        const std::vector<int>& bandPieces = piecesOfBand[size_t((top - pixels.top()) / bandRows)];
        // Only the columns the band's pieces reach are cleared, measured and
        // drawn: a stroke running across the picture leaves most of each band
        // clear, and a clear pixel drawn over the target leaves it as it is.
        const auto boxOf = [&](const Piece& piece) {
            const QPointF to = piece.from + piece.direction * piece.length;
            return QRect(QPoint(std::max(pixels.left(), int(std::floor(std::min(piece.from.x(), to.x()) - reach))),
                                std::max(top, int(std::floor(std::min(piece.from.y(), to.y()) - reach)))),
                         QPoint(std::min(pixels.right(), int(std::ceil(std::max(piece.from.x(), to.x()) + reach))),
                                std::min(top + rows - 1, int(std::ceil(std::max(piece.from.y(), to.y()) + reach)))));
        };
        int left = pixels.right() + 1, right = pixels.left() - 1;
        for (const int index : bandPieces) {
            const QRect box = boxOf(pieces[size_t(index)]);
            if (box.top() <= box.bottom() && box.left() <= box.right()) {
                left = std::min(left, box.left());
                right = std::max(right, box.right());
            }
        }
        if (left > right)
            continue;
        const int columns = right - left + 1;
        coverage.assign(size_t(columns) * size_t(rows), 0.0f);
        bool any = false;
        for (const int index : bandPieces) {
            const Piece& piece = pieces[size_t(index)];
            const QPointF to = piece.from + piece.direction * piece.length;
            const QRect box = boxOf(piece);
            const int y0 = box.top(), y1 = box.bottom(), x0 = box.left(), x1 = box.right();
            for (int y = y0; y <= y1; ++y) {
                float* row = coverage.data() + size_t(y - top) * size_t(columns);
                for (int x = x0; x <= x1; ++x) {
                    // A pixel another piece already covers whole keeps that.
                    if (row[x - left] >= 1.0f)
                        continue;
                    const QPointF c(x + 0.5, y + 0.5);
                    const QPointF v = c - piece.from;
                    const double along = v.x() * piece.direction.x() + v.y() * piece.direction.y();
                    double distance;
                    QPointF across;
                    if (along > 0 && along < piece.length) {
                        const double side = v.x() * piece.normal.x() + v.y() * piece.normal.y();
                        distance = std::abs(side);
                        across = piece.normal;
                    } else {
                        const QPointF end = along <= 0 ? v : c - to;
                        // Most pixels of a short piece's box lie beyond its
                        // caps: those surely out of reach skip the exact measure.
                        const double squared = end.x() * end.x() + end.y() * end.y();
                        if (squared > reachSquaredBeyond)
                            continue;
                        distance = std::sqrt(squared);
                        across = distance > 1e-9 ? end / distance : (piece.length > 0 ? piece.normal : QPointF(1, 0));
                    }
                    if (distance >= reach)
                        continue;
                    // A pixel lying whole inside the stroke is covered whole:
                    // the measure below would give exactly 1.
                    if (distance <= radius - halfDiagonal) {
                        row[x - left] = 1.0f;
                        any = true;
                        continue;
                    }
                    const double a = std::max(std::abs(across.x()), std::abs(across.y()));
                    const double b = std::min(std::abs(across.x()), std::abs(across.y()));
                    const double covered = coveredUpTo(radius - distance, a, b) - coveredUpTo(-radius - distance, a, b);
                    float& kept = row[x - left];
                    kept = std::max(kept, float(covered));
                    any = true;
                }
            }
        }
        if (!any)
            continue;
        if (band.isNull())
            band = QImage(pixels.width(), std::min(bandRows, pixels.height()), QImage::Format_ARGB32_Premultiplied);
        if (band.isNull())
            break;
        for (int y = 0; y < rows; ++y) {
            QRgb* out = reinterpret_cast<QRgb*>(band.scanLine(y));
            const float* in = coverage.data() + size_t(y) * size_t(columns);
            for (int x = 0; x < columns; ++x) {
                if (!(in[x] > 0)) {
                    out[x] = 0;
                    continue;
                }
                const int level = int(std::lround(std::min(in[x], 1.0f) * 255));
                out[x] =
                    level == 255 ? premultiplied
                    : level == 0
                        ? 0
                        : qRgba(divided255(qRed(premultiplied) * level), divided255(qGreen(premultiplied) * level),
                                divided255(qBlue(premultiplied) * level), divided255(qAlpha(premultiplied) * level));
            }
        }
        painter.drawImage(QPoint(left, top), band, QRect(0, 0, columns, rows));
    }
    painter.restore();
    return true;
}

}  // namespace NebrikAnnotation::ElementDrawing::Detail
