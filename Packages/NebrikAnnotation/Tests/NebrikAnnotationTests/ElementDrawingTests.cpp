// Pixel probes of the element kinds, at positions taken from their measures:
// group opacity and shadows, arrows and dashes, shapes, curves, highlighter and
// rotation, text lines and badges, the watermark, pictures and translated
// blocks; and the kept sprites against drawing without them.
#include "NebrikAnnotation/ElementDrawing.h"
#include "NebrikAnnotation/ElementDrawingDetail.h"

#include "NebrikAnnotation/AnnotationText.h"
#include "NebrikAnnotation/GlyphOutlines.h"
#include "NebrikAnnotation/MosaicEngine.h"
#include "RendererTestSupport.h"
#include "TestSupport/PngBytes.h"

#include <QPainter>
#include <QTransform>
#include <cmath>
#include <limits>

using namespace RendererTest;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

bool isWhite(QColor color)
{
    return near(color, Qt::white, 8);
}

bool isDark(QColor color)
{
    return qGray(color.rgb()) < 60;
}

int darkPixels(const QImage& image, QRect area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qGray(image.pixel(x, y)) < 128;
    return count;
}

// The first and last rows holding dark ink.
std::pair<int, int> inkRows(const QImage& image, QRect area)
{
    int first = -1, last = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        if (darkPixels(image, QRect(area.left(), y, area.width(), 1)) > 0) {
            if (first < 0)
                first = y;
            last = y;
        }
    return {first, last};
}

// Mean and largest channel difference of two images of one size.
std::pair<double, int> difference(const QImage& a, const QImage& b)
{
    double sum = 0;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const int d = distance(QColor::fromRgba(a.pixel(x, y)), QColor::fromRgba(b.pixel(x, y)));
            sum += d;
            largest = std::max(largest, d);
        }
    return {sum / (double(a.width()) * a.height()), largest};
}

AnnotationElement arrow(QPointF from, QPointF to, const std::function<void(AnnotationStyle&)>& change = {})
{
    return element(AnnotationKindCase::arrow, Geometry::segment(from, to), [&](AnnotationStyle& s) {
        s.strokeColor = black;
        if (change)
            change(s);
    });
}

}  // namespace

TEST(ElementDrawing, GroupOpacityAndOneShadow)
{
    // Opacity 0.5 over a fill and a stroke: where they overlap only the stroke shows, at half strength.
    const AnnotationElement box =
        element(AnnotationKindCase::rectangle, Geometry::rect({50, 50, 100, 60}), [](AnnotationStyle& s) {
            s.fillColor = blue;
            s.strokeColor = {1, 0, 0, 1};
            s.lineWidth = 10;
            s.cornerRadius = 0;
            s.opacity = 0.5;
        });
    const QImage image = rendered(document(plain(300, 200), {box}));
    EXPECT_TRUE(near(at(image, 52, 80), QColor(255, 128, 128), 3));
    EXPECT_TRUE(near(at(image, 100, 80), QColor(128, 128, 255), 3));

    // The default shadow falls 2 pixels downwards; a radius of 10 without offset moves it 5 down.
    struct Case {
        std::optional<double> radius;
        int below, above;
    };
    for (const Case& c :
         {Case{.radius = std::nullopt, .below = 92, .above = 47}, Case{.radius = 10.0, .below = 96, .above = 43}}) {
        const AnnotationElement shadowed =
            element(AnnotationKindCase::rectangle, Geometry::rect({100, 50, 80, 40}), [&](AnnotationStyle& s) {
                s.fillColor = black;
                s.strokeColor = black;
                s.lineWidth = 0;
                s.cornerRadius = 0;
                s.shadow = true;
                s.shadowRadius = c.radius;
            });
        const QImage drawn = rendered(document(plain(300, 200), {shadowed}));
        const int below = qGray(drawn.pixel(140, c.below)), above = qGray(drawn.pixel(140, c.above));
        EXPECT_LT(below, 235) << "radius " << c.radius.value_or(0);
        EXPECT_GT(above - below, 15) << "radius " << c.radius.value_or(0);
        EXPECT_TRUE(isWhite(at(drawn, 140, c.below + 12 + (c.radius ? 20 : 0))));
    }
}

TEST(ElementDrawing, SpritesMadeSideBySideMatchSpritesMadeWhereDrawn)
{
    // Shadowed, translucent, outlined and plain elements, one with its glyphs
    // hidden, under a scaled transform: `draw` makes their sprites together on
    // the pool; drawn one by one without an engine each is made where it is drawn.
    QList<AnnotationElement> elements;
    for (int i = 0; i < 4; ++i)
        elements.append(element(AnnotationKindCase::arrow,
                                Geometry::segment(QPointF(20 + 60 * i, 260), QPointF(60 + 60 * i, 40)),
                                [&](AnnotationStyle& s) {
                                    s.outline = i % 2 == 0;
                                    s.shadow = i < 2;
                                    s.opacity = i == 3 ? 0.6 : 1;
                                    s.lineWidth = 4 + 2 * i;
                                }));
    elements.append(element(AnnotationKind::text(QStringLiteral("Side by side\nsecond line")),
                            Geometry::point(QPointF(260, 60)), [](AnnotationStyle& s) {
                                s.textOutline = true;
                                s.shadow = true;
                                s.fontSize = 22;
                            }));
    elements.append(element(AnnotationKind::stepBadge(QStringLiteral("7")), Geometry::point(QPointF(330, 200)),
                            [](AnnotationStyle& s) { s.leaderTip = QPointF(380, 250); }));
    elements.append(element(AnnotationKindCase::rectangle, Geometry::rect({250, 150, 120, 90}), [](AnnotationStyle& s) {
        s.fillColor = RGBAColor{0, 0.5, 1, 0.4};
        s.shadow = true;
        s.rotation = 20;
    }));
    const AnnotationDocument doc = document(plain(420, 300), elements);
    const QUuid hidden = elements[4].id;
    const QTransform transform = QTransform::fromScale(1.5, 1.5).translate(3, 2);

    QImage together = plain(630, 450, Qt::gray);
    {
        MosaicEngine engine(doc.base, PixelBufferPool::shared());
        QPainter painter(&together);
        painter.setTransform(transform);
        AnnotationRenderer::drawElements(doc, painter, engine, false, hidden);
    }
    QImage oneByOne = plain(630, 450, Qt::gray);
    {
        QPainter painter(&oneByOne);
        painter.setTransform(transform);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        ElementDrawing::Context context;
        context.canvasSize = doc.pixelSize();
        for (const AnnotationElement& e : elements)
            ElementDrawing::draw(e, painter, context, e.id == hidden);
    }
    EXPECT_EQ(together, oneByOne);
}

TEST(ElementDrawing, ABlitInBandsEqualsOneBlit)
{
    // A translucent gradient taller than several bands, whole and in part,
    // with opacity and with the highlighter's multiply.
    QImage sprite(150, 301, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < sprite.height(); ++y)
        for (int x = 0; x < sprite.width(); ++x)
            sprite.setPixel(x, y, qPremultiply(qRgba(x, y % 256, (x + y) % 256, 40 + (x * y) % 200)));
    struct Case {
        QRect source;
        double opacity;
        QPainter::CompositionMode mode;
    };
    const Case cases[] = {{QRect(), 1, QPainter::CompositionMode_SourceOver},
                          {QRect(10, 37, 120, 200), 0.6, QPainter::CompositionMode_SourceOver},
                          {QRect(0, 64, 150, 65), 1, QPainter::CompositionMode_Multiply}};
    for (const Case& c : cases) {
        QImage once = plain(260, 380, QColor(200, 180, 90));
        QImage banded = once;
        for (QImage* target : {&once, &banded}) {
            QPainter painter(target);
            painter.setOpacity(c.opacity);
            painter.setCompositionMode(c.mode);
            if (target == &once)
                painter.drawImage(QPoint(33, 17), sprite, c.source.isNull() ? sprite.rect() : c.source);
            else
                ElementDrawing::Detail::drawImageInBands(painter, QPoint(33, 17), sprite, c.source);
        }
        EXPECT_EQ(banded, once) << c.source.y() << " " << c.opacity;
    }
}

TEST(ElementDrawing, ArrowSizes)
{
    // From (50, 100) to (150, 100), width 8: head 33.6 long from x = 116.4, half-width 16.8; the
    // shaft widens from 2.4 to 6.
    const QImage image = rendered(
        document(plain(300, 200), {arrow({50, 100}, {150, 100}, [](AnnotationStyle& s) { s.lineWidth = 8; })}));
    struct Probe {
        int x, y;
        bool inked;
    };
    const Probe probes[] = {
        {.x = 120, .y = 112, .inked = true},  {.x = 120, .y = 118, .inked = false}, {.x = 143, .y = 101, .inked = true},
        {.x = 153, .y = 100, .inked = false}, {.x = 90, .y = 103, .inked = true},   {.x = 90, .y = 106, .inked = false},
        {.x = 60, .y = 102, .inked = true},   {.x = 60, .y = 105, .inked = false},  {.x = 113, .y = 104, .inked = true},
        {.x = 113, .y = 109, .inked = false},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(isDark(at(image, p.x, p.y)), p.inked) << p.x << "," << p.y;

    // Length 20: head 9, half-width 4.5; the shaft is about 1.6 wide at the base.
    const QImage shortArrow =
        rendered(document(plain(100, 60), {arrow({40, 30}, {60, 30}, [](AnnotationStyle& s) { s.lineWidth = 8; })}));
    EXPECT_TRUE(isDark(at(shortArrow, 53, 32)));
    EXPECT_TRUE(isWhite(at(shortArrow, 45, 33)));

    // An arrow of length 3 draws nothing; 3.01 draws a tiny head.
    const QImage none = rendered(document(plain(40, 40), {arrow({10, 20}, {13, 20})}));
    EXPECT_TRUE(sameImages(none, plain(40, 40)));
    const QImage tiny = rendered(document(plain(40, 40), {arrow({10, 20}, {13.01, 20})}));
    EXPECT_FALSE(sameImages(tiny, plain(40, 40)));
}

TEST(ElementDrawing, Dashes)
{
    struct Case {
        const char* name;
        AnnotationElement element;
        int y;
        QList<std::pair<double, bool>> along;  // distance from the start, inked
    };
    const Case cases[] = {
        // An arrow: dash 40, gap 38.4, round caps of the 4-wide shaft.
        {"arrow",
         arrow({20, 50}, {280, 50}, [](AnnotationStyle& s) { s.dashed = true; }),
         50,
         {{20, true}, {60, false}, {100, true}, {138, false}}},
        // A line with dashLength 10: dash 10, gap 9.6 (not 40 and 38.4 in pen widths).
        {"line",
         element(AnnotationKindCase::line, Geometry::segment({20, 100}, {280, 100}),
                 [](AnnotationStyle& s) {
                     s.strokeColor = black;
                     s.dashed = true;
                     s.dashLength = 10;
                 }),
         100,
         {{5, true}, {14.8, false}, {24.6, true}, {34.4, false}}},
        // A dashed text leader without dashLength: dash 36, gap 32.4.
        {"leader",
         element(AnnotationKind::text(QStringLiteral("T")), Geometry::point({4, 140}),
                 [](AnnotationStyle& s) {
                     s.strokeColor = black;
                     s.textOutline = false;
                     s.fontSize = 12;
                     s.dashed = true;
                     s.leaderTip = QPointF(290, 150);
                 }),
         150,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = rendered(document(plain(300, 200), {c.element}));
        for (const auto& [distance, inked] : c.along)
            EXPECT_EQ(isDark(at(image, int(20 + distance), c.y)), inked) << distance;
        if (c.along.isEmpty()) {
            // Alternating dark and light runs along the leader, each dash about 36 long.
            int runs = 0;
            bool dark = false;
            for (int x = 40; x < 240; ++x) {
                const double y = 140 + 4 + (150 - 144.0) * (x - 20) / 270.0;
                const bool now = isDark(at(image, x, int(std::round(y))));
                runs += now != dark;
                dark = now;
            }
            EXPECT_GE(runs, 4);
            EXPECT_LE(runs, 8);
        }
    }
}

TEST(ElementDrawing, ShapesCurvesHighlighterAndRotation)
{
    const auto filledBox = [](QRectF rect, double radius, std::optional<double> rotation = std::nullopt) {
        return element(AnnotationKindCase::rectangle, Geometry::rect(rect), [=](AnnotationStyle& s) {
            s.fillColor = black;
            s.strokeColor = black;
            s.lineWidth = 0;
            s.cornerRadius = radius;
            s.rotation = rotation;
        });
    };
    // Corner radius 16 on a 20 x 10 rectangle is drawn as 5.
    const QImage rounded = rendered(document(plain(200, 200), {filledBox({100, 100, 20, 10}, 16)}));
    EXPECT_TRUE(isWhite(at(rounded, 100, 100)));
    EXPECT_TRUE(isDark(at(rounded, 102, 103)));
    EXPECT_TRUE(isDark(at(rounded, 110, 100)));
    const QImage square = rendered(document(plain(200, 200), {filledBox({100, 100, 20, 10}, 0)}));
    EXPECT_TRUE(isDark(at(square, 100, 100)));

    // Turned 90 degrees clockwise about its centre (150, 100): 100 x 20 becomes 20 x 100.
    const QImage turned = rendered(document(plain(300, 200), {filledBox({100, 90, 100, 20}, 0, 90)}));
    EXPECT_TRUE(isDark(at(turned, 150, 60)));
    EXPECT_TRUE(isWhite(at(turned, 110, 100)));
    // The same rotation on an arrow changes nothing.
    const AnnotationElement plainArrow = arrow({50, 150}, {250, 150});
    AnnotationElement turnedArrow = plainArrow;
    turnedArrow.style.rotation = 90;
    EXPECT_TRUE(sameImages(rendered(document(plain(300, 200), {plainArrow})),
                           rendered(document(plain(300, 200), {turnedArrow}))));

    // A line bent by 20 from (50, 100) to (150, 100) passes through (100, 120).
    const QImage bent = rendered(
        document(plain(200, 200),
                 {element(AnnotationKindCase::line, Geometry::segment({50, 100}, {150, 100}), [](AnnotationStyle& s) {
                     s.strokeColor = black;
                     s.curvature = 20;
                 })}));
    EXPECT_TRUE(isDark(at(bent, 100, 120)));
    EXPECT_TRUE(isWhite(at(bent, 100, 100)));

    // The highlighter: 3 wide at line width 0.5, 0.4 of yellow multiplied onto white, black stays black.
    QImage base = plain(200, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            base.setPixel(x, y, qRgb(0, 0, 0));
    const QImage marked =
        rendered(document(base, {element(AnnotationKindCase::highlighter, Geometry::path({{20, 50}, {180, 50}}),
                                         [](AnnotationStyle& s) {
                                             s.strokeColor = {1, 0.8, 0, 1};
                                             s.lineWidth = 0.5;
                                         })}));
    EXPECT_TRUE(near(at(marked, 60, 50), QColor(255, 235, 153), 4));
    EXPECT_TRUE(isWhite(at(marked, 60, 53)));
    EXPECT_TRUE(isWhite(at(marked, 60, 47)));
    EXPECT_EQ(at(marked, 150, 50), QColor(0, 0, 0));
}

TEST(ElementDrawing, TextLinesAndOutlines)
{
    // Three lines, the middle one empty, at 40: the third is two pitches (2 x 1.25 x 40) below the first.
    const QImage lines = rendered(document(plain(200, 260), {element(AnnotationKind::text(QStringLiteral("H\n\nH")),
                                                                     Geometry::point({20, 20}), [](AnnotationStyle& s) {
                                                                         s.fontSize = 40;
                                                                         s.textOutline = false;
                                                                         s.strokeColor = black;
                                                                     })}));
    const auto [firstTop, firstBottom] = inkRows(lines, QRect(20, 20, 60, 60));
    const auto [thirdTop, thirdBottom] = inkRows(lines, QRect(20, 110, 60, 80));
    EXPECT_NEAR(thirdTop - firstTop, 100, 1);
    EXPECT_NEAR(thirdBottom - firstBottom, 100, 1);
    EXPECT_EQ(darkPixels(lines, QRect(0, firstBottom + 2, 200, thirdTop - firstBottom - 4)), 0);
    // The cap height sits below the ascent of 0.77 em.
    EXPECT_NEAR(firstTop, 20 + 0.77 * 40 - 0.72 * 40, 3);

    // The visible outline is half the stroke: 3 pixels by default, 1 with outlineWidth 2.
    const auto visibleOutline = [](std::optional<double> outlineWidth) {
        const QImage image = rendered(document(plain(120, 80, QColor(128, 128, 128)),
                                               {element(AnnotationKind::text(QStringLiteral("I")),
                                                        Geometry::point({40, 10}), [&](AnnotationStyle& s) {
                                                            s.fontSize = 50;
                                                            s.strokeColor = black;
                                                            s.outlineWidth = outlineWidth;
                                                        })}));
        // Along the middle row, from the stem's left edge outwards, the lighter pixels.
        const int y = 40;
        int stem = 0;
        while (stem < 120 && qGray(image.pixel(stem, y)) > 60)
            ++stem;
        int light = 0;
        for (int x = stem - 1; x >= 0 && qGray(image.pixel(x, y)) > 150; --x)
            ++light;
        return light;
    };
    EXPECT_NEAR(visibleOutline(std::nullopt), 3, 1);
    EXPECT_NEAR(visibleOutline(2.0), 1, 1);
}

TEST(ElementDrawing, StepBadges)
{
    const auto badge = [](RGBAColor color, const std::function<void(AnnotationStyle&)>& change = {}) {
        return element(AnnotationKind::stepBadge(QStringLiteral("8")), Geometry::point({50, 50}),
                       [&](AnnotationStyle& s) {
                           s.strokeColor = color;
                           s.fontSize = 20;
                           if (change)
                               change(s);
                       });
    };
    const QRect label(44, 42, 12, 16);
    // A white badge gets a black label, a red one (luminance 0.456) a white label.
    const QImage whiteBadge = rendered(document(plain(100, 100, QColor(0, 0, 128)), {badge(white)}));
    EXPECT_GT(darkPixels(whiteBadge, label), 15);
    const QImage redBadge = rendered(document(plain(100, 100), {badge({1, 0.23, 0.19, 1})}));
    int whiteInside = 0;
    for (int y = label.top(); y <= label.bottom(); ++y)
        for (int x = label.left(); x <= label.right(); ++x)
            whiteInside += isWhite(at(redBadge, x, y));
    EXPECT_GT(whiteInside, 15);
    // Hidden number: disc and outline only.
    AnnotationDocument hidden = document(plain(100, 100), {badge({1, 0.23, 0.19, 1})});
    QImage target = hidden.base.copy();
    {
        MosaicEngine engine(hidden.base, PixelBufferPool::shared());
        QPainter painter(&target);
        AnnotationRenderer::draw(hidden, painter, engine, false, hidden.elements[0].id);
    }
    EXPECT_TRUE(near(at(target, 50, 50), QColor(255, 59, 48), 2));
    for (int y = label.top(); y <= label.bottom(); ++y)
        for (int x = label.left(); x <= label.right(); ++x)
            ASSERT_FALSE(isWhite(at(target, x, y)));

    // fontSize 8 gives radius 12, its outline 2 wide centred on the edge (white outline on a dark badge).
    const QImage small = rendered(
        document(plain(100, 100, QColor(0, 128, 0)), {badge(black, [](AnnotationStyle& s) { s.fontSize = 8; })}));
    EXPECT_TRUE(isDark(at(small, 50 + 10, 50)));
    EXPECT_TRUE(near(at(small, 50 + 12, 50), QColor(230, 230, 230), 40));
    EXPECT_TRUE(near(at(small, 50 + 14, 50), QColor(0, 128, 0), 4));
}

TEST(ElementDrawing, WatermarkHidesOnlyItsCentreTile)
{
    const AnnotationElement watermark = element(AnnotationKind::watermark(QStringLiteral("XX")),
                                                Geometry::rect({0, 0, 400, 300}), [](AnnotationStyle& s) {
                                                    s.fontSize = 30;
                                                    s.textOutline = false;
                                                    s.strokeColor = black;
                                                    s.watermarkOffset = QSizeF(10, -20);
                                                });
    const AnnotationDocument doc = document(plain(400, 300), {watermark});
    const auto drawn = [&](bool hideCenter) {
        QImage target = doc.base.copy();
        MosaicEngine engine(doc.base, PixelBufferPool::shared());
        QPainter painter(&target);
        AnnotationRenderer::draw(doc, painter, engine, hideCenter);
        return target;
    };
    const QImage all = drawn(false), hidden = drawn(true);
    const QRect center(210 - 25, 130 - 25, 50, 50);
    EXPECT_GT(darkPixels(all, center), 40);
    EXPECT_EQ(darkPixels(hidden, center), 0);
    QImage outside = all, hiddenOutside = hidden;
    QPainter(&outside).fillRect(center, Qt::white);
    QPainter(&hiddenOutside).fillRect(center, Qt::white);
    EXPECT_TRUE(sameImages(outside, hiddenOutside));
}

TEST(ElementDrawing, PicturesAreStretchedToTheirRectangle)
{
    QImage square(20, 20, QImage::Format_ARGB32_Premultiplied);
    square.fill(QColor(255, 0, 0));
    QPainter(&square).fillRect(10, 0, 10, 20, QColor(0, 0, 255));
    AnnotationImage picture{QUuid::createUuid(), TestSupport::pngBytes(square), 20, 20};
    AnnotationImage broken{QUuid::createUuid(), QByteArray("not an image"), 20, 20};
    const AnnotationDocument doc =
        document(plain(300, 200), {element(AnnotationKind::image(picture), Geometry::rect({50, 50, 200, 100})),
                                   element(AnnotationKind::image(broken), Geometry::rect({0, 0, 40, 40})),
                                   arrow({10, 190}, {290, 190})});
    const QImage image = rendered(doc);
    EXPECT_TRUE(near(at(image, 60, 60), QColor(255, 0, 0), 2));
    EXPECT_TRUE(near(at(image, 140, 140), QColor(255, 0, 0), 2));
    EXPECT_TRUE(near(at(image, 160, 60), QColor(0, 0, 255), 2));
    EXPECT_TRUE(isWhite(at(image, 50, 45)));
    EXPECT_TRUE(isWhite(at(image, 20, 20)));
    EXPECT_TRUE(isDark(at(image, 150, 190)));
}

TEST(ElementDrawing, TranslatedPlatesAndClippedText)
{
    const auto block = [](const QString& source, const QString& target, bool hidden = false) {
        TranslatedBlock b;
        b.source = source;
        b.target = target;
        b.targetLanguage = QStringLiteral("en");
        b.isHidden = hidden;
        return AnnotationKind::translatedText(b);
    };
    const auto plated = [&](AnnotationKind kind, QRectF rect) {
        return element(std::move(kind), Geometry::rect(rect), [](AnnotationStyle& s) {
            s.fontSize = 20;
            s.fillColor = RGBAColor{0, 0, 0.5, 1};
            s.strokeColor = white;
        });
    };
    // The plate reaches 1.6 beyond the block.
    const QImage image = rendered(
        document(plain(300, 200),
                 {plated(block(QStringLiteral("source"), QStringLiteral("Translated words")), {100, 50, 160, 40})}));
    EXPECT_TRUE(near(at(image, 99, 70), QColor(0, 0, 128), 4));
    EXPECT_TRUE(isWhite(at(image, 97, 70)));
    EXPECT_GT(darkPixels(image.copy(105, 52, 150, 30).convertToFormat(QImage::Format_ARGB32).transformed(QTransform()),
                         QRect(0, 0, 150, 30)),
              0);
    // Glyphs are white on the plate.
    int glyphPixels = 0;
    for (int y = 52; y < 88; ++y)
        for (int x = 102; x < 258; ++x)
            glyphPixels += isWhite(at(image, x, y));
    EXPECT_GT(glyphPixels, 40);

    // Hidden glyphs leave the plate; a hidden block draws nothing.
    AnnotationDocument doc =
        document(plain(300, 200),
                 {plated(block(QStringLiteral("s"), QStringLiteral("Words here")), {100, 50, 160, 40})});
    QImage plateOnly = doc.base.copy();
    {
        MosaicEngine engine(doc.base, PixelBufferPool::shared());
        QPainter painter(&plateOnly);
        AnnotationRenderer::draw(doc, painter, engine, false, doc.elements[0].id);
    }
    for (int y = 52; y < 88; ++y)
        for (int x = 102; x < 258; ++x)
            ASSERT_TRUE(near(at(plateOnly, x, y), QColor(0, 0, 128), 4));
    EXPECT_TRUE(
        sameImages(rendered(document(plain(100, 100), {plated(block(QStringLiteral("s"), QStringLiteral("t"), true),
                                                              {10, 10, 80, 80})})),
                   plain(100, 100)));

    // Text three times the block's height is cut at its lower edge, and an empty target shows the source.
    const AnnotationElement tall =
        element(block(QStringLiteral("one two three four five six seven eight nine ten eleven twelve"), QString()),
                Geometry::rect({20, 20, 120, 40}), [](AnnotationStyle& s) {
                    s.fontSize = 20;
                    s.strokeColor = black;
                });
    const QImage cut = rendered(document(plain(200, 200), {tall}));
    EXPECT_GT(darkPixels(cut, QRect(20, 20, 120, 40)), 60);
    EXPECT_EQ(darkPixels(cut, QRect(0, 61, 200, 139)), 0);
}

TEST(ElementDrawing, OutlineSpritesMatchStrokedPaths)
{
    const QList<QGlyphRun> runs = AnnotationText::glyphRuns(QStringLiteral("Sprites & paths, 0123"), 22);
    const auto drawn = [&](GlyphOutlines::Mode mode, QPointF origin) {
        QImage image = plain(320, 60, QColor(60, 60, 60));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        GlyphOutlines::stroke(painter, runs, origin, 6, QColor::fromRgbF(1, 1, 1, 0.9f), mode);
        return image;
    };
    for (const QPointF origin : {QPointF(10, 40), QPointF(10.3, 40.6)}) {
        GlyphOutlines::clearSprites();
        const QImage sprites = drawn(GlyphOutlines::Mode::automatic, origin);
        EXPECT_GT(GlyphOutlines::spriteCount(), 10);
        const auto [mean, largest] = difference(sprites, drawn(GlyphOutlines::Mode::paths, origin));
        EXPECT_LT(mean, 2.0);
        EXPECT_LT(largest, 140);
        // Warm sprites draw the same as cold ones.
        EXPECT_TRUE(sameImages(drawn(GlyphOutlines::Mode::automatic, origin), sprites));
    }
}

TEST(ElementDrawing, WatermarkSpriteMatchesDrawingEachTile)
{
    const AnnotationElement watermark = element(AnnotationKind::watermark(QStringLiteral("Stikto\ndraft")),
                                                Geometry::rect({0, 0, 300, 200}), [](AnnotationStyle& s) {
                                                    s.fontSize = 18;
                                                    s.strokeColor = {0.1, 0.2, 0.9, 0.8};
                                                    s.watermarkAngle = -30;
                                                });
    const AnnotationDocument doc = document(plain(300, 200), {watermark});
    const auto drawn = [&](QTransform transform) {
        QImage target = doc.base.copy();
        MosaicEngine engine(doc.base, PixelBufferPool::shared());
        QPainter painter(&target);
        painter.setTransform(transform);
        AnnotationRenderer::drawElements(doc, painter, engine);
        return target;
    };
    // A scale that is not the same on both axes takes the tile-by-tile path; a
    // difference of 1e-9 moves nothing.
    const auto [mean, largest] = difference(drawn(QTransform()), drawn(QTransform::fromScale(1, 1 + 1e-9)));
    // Tiles land on fractional positions: the sprite is resampled there, which
    // softens edges a little but moves no glyph.
    EXPECT_LT(mean, 1.5) << mean;
    EXPECT_LT(largest, 200);
}

TEST(ElementDrawing, OutOfRangeValuesNeverBreakTheDrawing)
{
    struct Case {
        const char* name;
        AnnotationKind kind;
        Geometry geometry;
        std::function<void(AnnotationStyle&)> change;
    };
    const Case cases[] = {
        {"opacity NaN", AnnotationKindCase::rectangle, Geometry::rect({10, 10, 50, 50}),
         [](AnnotationStyle& s) { s.opacity = notANumber; }},
        {"opacity 7", AnnotationKindCase::ellipse, Geometry::rect({10, 10, 50, 50}),
         [](AnnotationStyle& s) { s.opacity = 7; }},
        {"negative width", AnnotationKindCase::line, Geometry::segment({0, 0}, {90, 90}),
         [](AnnotationStyle& s) { s.lineWidth = -5; }},
        {"infinite width", AnnotationKindCase::arrow, Geometry::segment({0, 0}, {90, 90}),
         [](AnnotationStyle& s) { s.lineWidth = infinity; }},
        {"NaN curvature", AnnotationKindCase::arrow, Geometry::segment({0, 0}, {90, 90}),
         [](AnnotationStyle& s) { s.curvature = notANumber; }},
        {"huge font", AnnotationKind::text(QStringLiteral("Huge\ntext")), Geometry::point({10, 10}),
         [](AnnotationStyle& s) { s.fontSize = 1e7; }},
        {"infinite font", AnnotationKind::text(QStringLiteral("x")), Geometry::point({10, 10}),
         [](AnnotationStyle& s) { s.fontSize = infinity; }},
        {"huge badge", AnnotationKind::stepBadge(QStringLiteral("1")), Geometry::point({10, 10}),
         [](AnnotationStyle& s) { s.fontSize = 1e9; }},
        {"NaN zoom", AnnotationKindCase::magnifier, Geometry::rect({10, 10, 50, 50}),
         [](AnnotationStyle& s) { s.magnifierZoom = notANumber; }},
        {"infinite offset", AnnotationKindCase::magnifier, Geometry::rect({10, 10, 50, 50}),
         [](AnnotationStyle& s) { s.magnifierOffset = QSizeF(infinity, 3); }},
        {"huge shadow", AnnotationKindCase::rectangle, Geometry::rect({10, 10, 50, 50}),
         [](AnnotationStyle& s) {
             s.shadow = true;
             s.shadowRadius = 1e12;
             s.shadowOffset = QSizeF(1e300, -1e300);
         }},
        {"tiny watermark", AnnotationKind::watermark(QStringLiteral("w")), Geometry::rect({0, 0, 100, 100}),
         [](AnnotationStyle& s) { s.fontSize = 0.01; }},
        {"huge block", AnnotationKindCase::mosaic, Geometry::rect({-1e12, -1e12, 2e12, 2e12}),
         [](AnnotationStyle& s) {
             s.mosaicBlockSize = 1e15;
             s.shadow = true;
             s.textOutline = true;
         }},
        {"huge lens", AnnotationKindCase::magnifier, Geometry::rect({-1e9, 20, 2e9, 30}),
         [](AnnotationStyle& s) {
             s.shadow = true;
             s.magnifierOffset = QSizeF(1e300, 0);
         }},
        {"huge spotlight", AnnotationKindCase::spotlight, Geometry::rect({-1e9, -1e9, 2e9, 2e9}),
         [](AnnotationStyle& s) { s.shadow = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AnnotationDocument doc = document(plain(100, 100), {element(c.kind, c.geometry, c.change)});
        const std::optional<QImage> image = AnnotationRenderer::render(doc, PixelBufferPool::shared());
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->size(), QSize(100, 100));
    }
    // A NaN opacity draws as opaque, 7 as 1.
    const auto filled = [](double opacity) {
        return element(AnnotationKindCase::rectangle, Geometry::rect({10, 10, 50, 50}), [=](AnnotationStyle& s) {
            s.fillColor = black;
            s.opacity = opacity;
        });
    };
    const QImage opaque = rendered(document(plain(100, 100), {filled(1)}));
    EXPECT_TRUE(sameImages(rendered(document(plain(100, 100), {filled(notANumber)})), opaque));
    EXPECT_TRUE(sameImages(rendered(document(plain(100, 100), {filled(7)})), opaque));
}
