// Equality, hashing and derived values of the annotation value types.
#include "NebrikAnnotation/AnnotationDocument.h"
#include "NebrikAnnotation/AnnotationElement.h"
#include "TestSupport/TestSupport.h"

#include <QHash>
#include <QImage>
#include <gtest/gtest.h>

using namespace NebrikAnnotation;

namespace {

template <typename T>
void expectEqualAndHashAlike(const T& a, const T& b)
{
    EXPECT_TRUE(a == b);
    EXPECT_EQ(qHash(a, 7), qHash(b, 7));
}

}  // namespace

TEST(AnnotationValues, EqualityAndHashing)
{
    // Standardised rectangles.
    expectEqualAndHashAlike(Geometry::rect({10, 10, -4, -6}), Geometry::rect({6, 4, 4, 6}));
    EXPECT_EQ(Geometry::rect({10, 10, -4, -6}).boundingBox(), QRectF(6, 4, 4, 6));
    // -0 is 0, in every type that holds numbers.
    expectEqualAndHashAlike(Geometry::point({-0.0, 0}), Geometry::point({0, -0.0}));
    expectEqualAndHashAlike(RGBAColor{-0.0, 0, 0, 1}, RGBAColor{0, 0, 0, 1});
    AnnotationStyle negativeZero;
    negativeZero.curvature = -0.0;
    negativeZero.rotation = -0.0;
    AnnotationStyle positiveZero;
    positiveZero.rotation = 0.0;
    expectEqualAndHashAlike(negativeZero, positiveZero);

    // Exact, not fuzzy: Qt's own point comparison would call these equal.
    EXPECT_FALSE(Geometry::point({1, 1}) == Geometry::point({1 + 1e-13, 1}));
    AnnotationStyle nudged;
    nudged.leaderTip = QPointF(100, 100);
    AnnotationStyle nudged2 = nudged;
    nudged2.leaderTip = QPointF(100, 100.0000000001);
    EXPECT_FALSE(nudged == nudged2);

    // A reversed segment has the same box but is another segment.
    const Geometry forward = Geometry::segment({1, 2}, {5, 9});
    const Geometry backward = Geometry::segment({5, 9}, {1, 2});
    EXPECT_EQ(forward.boundingBox(), backward.boundingBox());
    EXPECT_FALSE(forward == backward);
    // Cases never equal each other, even with the same numbers.
    EXPECT_FALSE(Geometry::point({0, 0}) == Geometry::path({{0, 0}}));
    EXPECT_FALSE(Geometry::rect({0, 0, 0, 0}) == Geometry::point({0, 0}));
    expectEqualAndHashAlike(Geometry::path({}), Geometry::path({}));

    // Absent and empty mid points differ.
    AnnotationStyle absent;
    AnnotationStyle empty;
    empty.midPoints = QList<QPointF>{};
    EXPECT_FALSE(absent == empty);
    EXPECT_NE(qHash(absent), qHash(empty));
    AnnotationStyle other;
    other.midPoints = QList<QPointF>{{1, 2}};
    EXPECT_FALSE(empty == other);

    // Colours differing only in alpha.
    EXPECT_FALSE(RGBAColor::redColor() == RGBAColor::redColor().withAlpha(0.5));
    EXPECT_EQ(RGBAColor::redColor().withAlpha(0.5), (RGBAColor{1, 0.23, 0.19, 0.5}));

    // Images: the bytes play no part.
    const QUuid id = QUuid::createUuid();
    expectEqualAndHashAlike(AnnotationImage{id, "one", 4, 5}, AnnotationImage{id, "two", 4, 5});
    EXPECT_FALSE((AnnotationImage{id, "one", 4, 5}) == (AnnotationImage{id, "one", 4, 6}));
    expectEqualAndHashAlike(AnnotationKind::image({id, "one", 4, 5}), AnnotationKind::image({id, "two", 4, 5}));

    // Kinds: the case, then the payload.
    EXPECT_FALSE(AnnotationKind::text("1") == AnnotationKind::stepBadge("1"));
    EXPECT_NE(qHash(AnnotationKind::text("1")), qHash(AnnotationKind::stepBadge("1")));
    EXPECT_FALSE(AnnotationKind::text("a") == AnnotationKind::text("b"));
    EXPECT_EQ(AnnotationKind(AnnotationKindCase::text), AnnotationKind::text(""));

    // Blocks: absent and present optional strings differ.
    TranslatedBlock block{"s", "t", std::nullopt, "de", false, false, std::nullopt, false};
    TranslatedBlock withEmptyMarker = block;
    withEmptyMarker.marker = "";
    EXPECT_FALSE(block == withEmptyMarker);
    EXPECT_NE(qHash(block), qHash(withEmptyMarker));

    // Usable as keys.
    QHash<Geometry, int> byGeometry;
    byGeometry.insert(Geometry::rect({10, 10, -4, -6}), 1);
    EXPECT_EQ(byGeometry.value(Geometry::rect({6, 4, 4, 6})), 1);
}

TEST(AnnotationValues, DefaultStyleIsTheDocumentedRecord)
{
    const AnnotationStyle expected{RGBAColor{1, 0.23, 0.19, 1},
                                   std::nullopt,
                                   4,
                                   1,
                                   16,
                                   ArrowHeadStyle::standard,
                                   24,
                                   16,
                                   12,
                                   std::nullopt,
                                   std::nullopt,
                                   false,
                                   false,
                                   false,
                                   std::nullopt,
                                   std::nullopt,
                                   std::nullopt,
                                   std::nullopt,
                                   0,
                                   true,
                                   -45,
                                   1,
                                   QSizeF(0, 0),
                                   std::nullopt,
                                   std::nullopt,
                                   std::nullopt,
                                   std::nullopt};
    EXPECT_EQ(AnnotationStyle::defaults(), expected);
    EXPECT_EQ(AnnotationStyle::defaults().resolvedLeaderWidth(), 8);
    AnnotationStyle zeroLeader;
    zeroLeader.leaderWidth = 0;
    EXPECT_EQ(zeroLeader.resolvedLeaderWidth(), 0);
}

TEST(AnnotationValues, DerivedValuesOfKindsAndImages)
{
    struct Case {
        const char* name;
        AnnotationKindCase kind;
        double lineWidth;
        double dashLength;
        double gapScale;
    };
    const Case cases[] = {
        {.name = "rectangle, width 1",
         .kind = AnnotationKindCase::rectangle,
         .lineWidth = 1,
         .dashLength = 4,
         .gapScale = 1},
        {.name = "rectangle, width 8",
         .kind = AnnotationKindCase::rectangle,
         .lineWidth = 8,
         .dashLength = 20,
         .gapScale = 1},
        {.name = "arrow, any width",
         .kind = AnnotationKindCase::arrow,
         .lineWidth = 30,
         .dashLength = 40,
         .gapScale = 1.6},
        {.name = "line", .kind = AnnotationKindCase::line, .lineWidth = 1, .dashLength = 40, .gapScale = 1.6},
        {.name = "freehand", .kind = AnnotationKindCase::freehand, .lineWidth = 100, .dashLength = 40, .gapScale = 1.6},
        {.name = "text", .kind = AnnotationKindCase::text, .lineWidth = 100, .dashLength = 36, .gapScale = 1},
        {.name = "badge", .kind = AnnotationKindCase::stepBadge, .lineWidth = 1, .dashLength = 36, .gapScale = 1},
        {.name = "highlighter",
         .kind = AnnotationKindCase::highlighter,
         .lineWidth = 10,
         .dashLength = 25,
         .gapScale = 1},
    };
    for (const Case& c : cases) {
        AnnotationElement element{QUuid::createUuid(), c.kind, Geometry::point({}), {}};
        element.style.lineWidth = c.lineWidth;
        EXPECT_EQ(element.defaultDashLength(), c.dashLength) << c.name;
        EXPECT_EQ(element.dashGapScale(), c.gapScale) << c.name;
    }
    QList<AnnotationKindCase> regionEffects;
    for (const AnnotationKindCase kind : Platform::allCases<AnnotationKindCase>())
        if (AnnotationKind(kind).isRegionEffect())
            regionEffects.append(kind);
    EXPECT_EQ(regionEffects, (QList<AnnotationKindCase>{AnnotationKindCase::mosaic, AnnotationKindCase::blur,
                                                        AnnotationKindCase::magnifier}));

    EXPECT_EQ((AnnotationImage{{}, {}, 40, 0}.aspectRatio()), 1);
    EXPECT_EQ((AnnotationImage{{}, {}, 40, 20}.aspectRatio()), 2);
}

TEST(AnnotationValues, GeometryBoundingBoxes)
{
    struct Case {
        const char* name;
        Geometry geometry;
        QRectF box;
    };
    const Case cases[] = {
        {"empty path", Geometry::path({}), QRectF(0, 0, 0, 0)},
        {"one-point path", Geometry::path({{5, 7}}), QRectF(5, 7, 0, 0)},
        {"path", Geometry::path({{5, 7}, {-1, 9}, {3, -2}}), QRectF(-1, -2, 6, 11)},
        {"segment backwards", Geometry::segment({10, 20}, {4, 2}), QRectF(4, 2, 6, 18)},
        {"point", Geometry::point({3, 4}), QRectF(3, 4, 0, 0)},
        {"negative rect", Geometry::rect({10, 10, -4, -6}), QRectF(6, 4, 4, 6)},
    };
    for (const Case& c : cases) {
        const QRectF box = c.geometry.boundingBox();
        EXPECT_TRUE(box.x() == c.box.x() && box.y() == c.box.y() && box.width() == c.box.width() &&
                    box.height() == c.box.height())
            << c.name;
    }
}

TEST(AnnotationValues, ColourForDrawingIsClamped)
{
    const QColor drawn = RGBAColor{-1, 2, qQNaN(), 0.5}.toQColor();
    EXPECT_EQ(drawn.redF(), 0);
    EXPECT_EQ(drawn.greenF(), 1);
    EXPECT_EQ(drawn.blueF(), 0);
    EXPECT_NEAR(drawn.alphaF(), 0.5, 1e-4);  // QColor keeps 16 bits
}

TEST(AnnotationValues, DocumentSizeAndSnapshots)
{
    AnnotationDocument document{QImage(40, 30, QImage::Format_ARGB32_Premultiplied), 2, QRectF(1, 2, 3, 4), {}};
    EXPECT_EQ(document.pixelSize(), QSizeF(40, 30));
    EXPECT_EQ(document.imageBounds(), QRectF(0, 0, 40, 30));
    const qint64 baseKey = document.base.cacheKey();
    document.apply(
        {{AnnotationElement{QUuid::createUuid(), AnnotationKindCase::blur, Geometry::rect({}), {}}}, std::nullopt});
    EXPECT_FALSE(document.cropRect.has_value());
    EXPECT_EQ(document.elements.size(), 1);
    EXPECT_EQ(document.scale, 2);
    EXPECT_EQ(document.base.cacheKey(), baseKey);
}
