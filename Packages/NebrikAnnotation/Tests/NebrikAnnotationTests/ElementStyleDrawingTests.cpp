// The drawing rules every stroked or outlined element shares, at their edges:
// the contrast colour's switch at luminance 0.6, the shadow's offset, and the
// dash pattern measured in pixels.
#include "NebrikAnnotation/ElementDrawing.h"

#include "RendererTestSupport.h"

#include <QPainter>
#include <climits>

using namespace RendererTest;

TEST(ElementDrawing, ContrastSwitchesOnlyAboveLuminance06)
{
    // Grey 0.6 has a luminance of exactly 0.6: still the light outline and
    // label; a hair above it the dark ones. Both the outline colour and a
    // badge's label follow the one rule.
    struct Case {
        double grey;
        bool dark;
    };
    for (const Case c : {Case{.grey = 0.59, .dark = false}, Case{.grey = 0.6, .dark = false},
                         Case{.grey = 0.6000001, .dark = true}, Case{.grey = 0.61, .dark = true}}) {
        SCOPED_TRACE(c.grey);
        const RGBAColor color{c.grey, c.grey, c.grey, 1};
        if (c.grey == 0.6) {
            ASSERT_EQ(0.299 * color.red + 0.587 * color.green + 0.114 * color.blue, 0.6);
        }
        EXPECT_EQ(ElementDrawing::outlineColor(color),
                  c.dark ? QColor::fromRgbF(0, 0, 0, 0.85f) : QColor::fromRgbF(1, 1, 1, 0.9f));
        const QImage badge = rendered(
            document(plain(100, 100, QColor(0, 0, 128)), {element(AnnotationKind::stepBadge(QStringLiteral("8")),
                                                                  Geometry::point({50, 50}), [&](AnnotationStyle& s) {
                                                                      s.strokeColor = color;
                                                                      s.fontSize = 20;
                                                                  })}));
        int black = 0, white = 0;
        for (int y = 42; y < 58; ++y)
            for (int x = 44; x < 56; ++x) {
                black += qGray(badge.pixel(x, y)) < 40;
                white += qGray(badge.pixel(x, y)) > 215;
            }
        EXPECT_GT(c.dark ? black : white, 15);
        EXPECT_EQ(c.dark ? white : black, 0);
    }
}

TEST(ElementDrawing, ShadowFallsByItsOffset)
{
    // A black box's shadow is the box moved by the offset and blurred: rows
    // (columns) at the same distance outside the moved box are equally dark.
    // The default offset (0, -2) moves it 2 down; a radius of 10 without an
    // offset 5 down; a stored offset (6, -4) 6 right and 4 down (blurred by
    // 10, so that the lighter side still shows).
    struct Case {
        const char* name;
        std::optional<double> radius;
        std::optional<QSizeF> offset;
        QPoint moved;
    };
    const Case cases[] = {
        {"default", std::nullopt, std::nullopt, QPoint(0, 2)},
        {"radius 10", 10.0, std::nullopt, QPoint(0, 5)},
        {"stored offset", 10.0, QSizeF(6, -4), QPoint(6, 4)},
    };
    const QRect box(100, 50, 80, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage drawn =
            rendered(document(plain(300, 200),
                              {element(AnnotationKindCase::rectangle, Geometry::rect(box), [&](AnnotationStyle& s) {
                                  s.fillColor = black;
                                  s.strokeColor = RGBAColor{0, 0, 0, 0};
                                  s.lineWidth = 0;
                                  s.cornerRadius = 0;
                                  s.shadow = true;
                                  s.shadowRadius = c.radius;
                                  s.shadowOffset = c.offset;
                              })}));
        const QRect moved = box.translated(c.moved);
        // One pixel above the box and its mirror below the moved box.
        const int above = qGray(drawn.pixel(140, box.top() - 1));
        const int below = qGray(drawn.pixel(140, moved.bottom() + 1 + (moved.top() - box.top())));
        EXPECT_LT(below, 250);
        EXPECT_NEAR(above, below, 3);
        if (c.moved.x() != 0) {
            const int left = qGray(drawn.pixel(box.left() - 1, 70));
            const int right = qGray(drawn.pixel(moved.right() + 1 + (moved.left() - box.left()), 70));
            EXPECT_LT(right, 250);
            EXPECT_NEAR(left, right, 3);
        }
    }
}

TEST(ElementDrawing, DashLengthsInPixels)
{
    // Along a straight stretch of each dashed stroke: the distance from one
    // dash's start to the next is dash + gap, and a dash is as long as its
    // dash (plus its round caps, one line width). Drawn 4 times larger, so
    // that a width below one pixel is measured too.
    constexpr double zoom = 4;
    struct Case {
        const char* name;
        AnnotationElement element;
        double y;          // the stretch's row, image pixels
        double from, to;   // its columns
        double dash, gap;  // image pixels
        double caps;       // what the caps add to a dash
    };
    const auto box = [](double lineWidth, std::optional<double> dashLength) {
        return element(AnnotationKindCase::rectangle, Geometry::rect({10, 20, 280, 60}), [=](AnnotationStyle& s) {
            s.strokeColor = black;
            s.cornerRadius = 0;
            s.lineWidth = lineWidth;
            s.dashed = true;
            s.dashLength = dashLength;
        });
    };
    const Case cases[] = {
        // Shapes: dash max(2.5 w, 4), gap max(0.6 dash, 2), butt caps.
        {.name = "rectangle, width 8",
         .element = box(8, std::nullopt),
         .y = 20,
         .from = 10,
         .to = 290,
         .dash = 20,
         .gap = 12,
         .caps = 0},
        {.name = "rectangle, width 0.5",
         .element = box(0.5, std::nullopt),
         .y = 20,
         .from = 10,
         .to = 290,
         .dash = 4,
         .gap = 2.4,
         .caps = 0},
        {.name = "rectangle, dash 30",
         .element = box(2, 30.0),
         .y = 20,
         .from = 10,
         .to = 290,
         .dash = 30,
         .gap = 18,
         .caps = 0},
        // Freehand: dash 40, gap 38.4 (1.6 × 24), round caps.
        {.name = "freehand",
         .element = element(AnnotationKindCase::freehand, Geometry::path({{10, 120}, {290, 120}}),
                            [](AnnotationStyle& s) {
                                s.strokeColor = black;
                                s.lineWidth = 4;
                                s.dashed = true;
                            }),
         .y = 120,
         .from = 10,
         .to = 290,
         .dash = 40,
         .gap = 38.4,
         .caps = 4},
        // A badge's leader: dash 36, gap 32.4, round caps of its width.
        {.name = "badge leader",
         .element = element(AnnotationKind::stepBadge(QStringLiteral("1")), Geometry::point({30, 160}),
                            [](AnnotationStyle& s) {
                                s.strokeColor = black;
                                s.textOutline = false;
                                s.fontSize = 12;
                                s.dashed = true;
                                s.leaderWidth = 3;
                                s.leaderTip = QPointF(296, 160);
                            }),
         .y = 160,
         .from = 60,
         .to = 240,
         .dash = 36,
         .gap = 32.4,
         .caps = 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = plain(int(300 * zoom), int(200 * zoom));
        {
            QPainter painter(&image);
            painter.setRenderHints(QPainter::Antialiasing);
            painter.scale(zoom, zoom);
            ElementDrawing::Context context;
            context.canvasSize = QSizeF(300, 200);
            ElementDrawing::draw(c.element, painter, context);
        }
        // The darkest row of the stretch: the stroke's centre line.
        int row = int(c.y * zoom), darkest = INT_MAX;
        for (int y = int((c.y - 3) * zoom); y <= int((c.y + 3) * zoom); ++y) {
            int sum = 0;
            for (int x = int(c.from * zoom); x < int(c.to * zoom); ++x)
                sum += qGray(image.pixel(x, y));
            if (sum < darkest) {
                darkest = sum;
                row = y;
            }
        }
        QList<std::pair<int, int>> dashes;  // start, length in device pixels
        for (int x = int(c.from * zoom), start = -1; x <= int(c.to * zoom); ++x) {
            const bool inked = x < int(c.to * zoom) && qGray(image.pixel(x, row)) < 128;
            if (inked && start < 0)
                start = x;
            if (!inked && start >= 0) {
                dashes.append({start, x - start});
                start = -1;
            }
        }
        ASSERT_GE(dashes.size(), 3);
        // Whole dashes only: the first and last may be cut by the stretch.
        for (qsizetype i = 1; i + 1 < dashes.size(); ++i) {
            EXPECT_NEAR(dashes[i + 1].first - dashes[i].first, (c.dash + c.gap) * zoom, 2) << i;
            EXPECT_NEAR(dashes[i].second, (c.dash + c.caps) * zoom, 2) << i;
        }
    }
}
