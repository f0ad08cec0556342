#pragma once
// Fixtures of the renderer tests: plain and striped bases, element builders and
// pixel probes.
#include "NebrikAnnotation/AnnotationDocument.h"
#include "NebrikAnnotation/AnnotationRenderer.h"

#include <QColor>
#include <QColorSpace>
#include <QImage>
#include <QUuid>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace RendererTest {

using namespace NebrikAnnotation;

inline QImage plain(int width, int height, QColor color = Qt::white)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// A secret: one-pixel black stripes on white, every other column.
inline QImage stripes(int width, int height)
{
    QImage image = plain(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; x += 2)
            image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

inline AnnotationElement element(AnnotationKind kind, Geometry geometry,
                                 const std::function<void(AnnotationStyle&)>& change = {})
{
    AnnotationStyle style;
    if (change)
        change(style);
    return {QUuid::createUuid(), std::move(kind), std::move(geometry), style};
}

inline AnnotationDocument document(QImage base, QList<AnnotationElement> elements = {})
{
    AnnotationDocument doc;
    doc.base = std::move(base);
    doc.elements = std::move(elements);
    return doc;
}

inline QImage rendered(const AnnotationDocument& doc)
{
    std::optional<QImage> image = AnnotationRenderer::render(doc, PixelBufferPool::shared());
    EXPECT_TRUE(image.has_value());
    return image ? *image : QImage();
}

inline QColor at(const QImage& image, int x, int y)
{
    return QColor::fromRgba(qUnpremultiply(image.pixel(x, y)));
}

// Largest difference of one channel.
inline int distance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue()),
                     std::abs(a.alpha() - b.alpha())});
}

inline bool near(QColor actual, QColor expected, int tolerance = 6)
{
    return distance(actual, expected) <= tolerance;
}

// The same size and premultiplied pixels (colour space tags aside).
inline bool sameImages(const QImage& a, const QImage& b)
{
    QImage first = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage second = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    first.setColorSpace(QColorSpace());
    second.setColorSpace(QColorSpace());
    return first == second;
}

constexpr RGBAColor black{0, 0, 0, 1};
constexpr RGBAColor white{1, 1, 1, 1};
constexpr RGBAColor blue{0, 0, 1, 1};
constexpr RGBAColor green{0, 1, 0, 1};

}  // namespace RendererTest
