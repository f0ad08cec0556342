// Drawing on the live screen through the capture harness's live mode, on a
// desktop of two monitors with a compositor: xdotool draws, the screen is
// grabbed with ImageMagick, and the ink written at Stop is read back.
#include "LiveCanvasProcess.h"
#include "TestSupport/ScenarioDesktop.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineF>
#include <QPixmap>
#include <QScreen>
#include <functional>

using namespace LiveScenario;

namespace {

double distanceToPolyline(QPointF p, const QList<QPointF>& line)
{
    double best = 1e9;
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const QPointF a = line[i];
        const QPointF b = line[i + 1];
        const QPointF ab = b - a;
        const double t = std::clamp(QPointF::dotProduct(p - a, ab) / QPointF::dotProduct(ab, ab), 0.0, 1.0);
        best = std::min(best, QLineF(p, a + t * ab).length());
    }
    return best;
}

bool isWhite(QRgb pixel)
{
    return qRed(pixel) > 245 && qGreen(pixel) > 245 && qBlue(pixel) > 245;
}

// A press at the first point, moves through the others, a release: each move
// once the ink of the segment before shows at its middle (`ink` tells an inked
// pixel). Qt merges the motion a program has not handled yet, so on a loaded
// machine a drag at a hand's pace would come as one straight segment.
void drawShowingEachSegment(const QList<QPoint>& points, const std::function<bool(QRgb)>& ink)
{
    const auto xdotool = [](const QStringList& args) {
        const auto r = TestSupport::run(QStringLiteral("xdotool"), args, 20000);
        EXPECT_TRUE(r.finished && r.exitCode == 0) << args.join(u' ').toStdString();
    };
    const auto inkShows = [&](QPoint at) {
        return TestSupport::waitUntil(
            [&] {
                const QImage around =
                    QGuiApplication::primaryScreen()->grabWindow(0, at.x() - 3, at.y() - 3, 7, 7).toImage();
                for (int y = 0; y < around.height(); ++y)
                    for (int x = 0; x < around.width(); ++x)
                        if (ink(around.pixel(x, y)))
                            return true;
                return false;
            },
            timeoutMs);
    };
    xdotool({QStringLiteral("mousemove"), QString::number(points.first().x()), QString::number(points.first().y()),
             QStringLiteral("mousedown"), QStringLiteral("1")});
    for (qsizetype i = 1; i < points.size(); ++i) {
        xdotool({QStringLiteral("sleep"), QStringLiteral("0.03"), QStringLiteral("mousemove"),
                 QString::number(points[i].x()), QString::number(points[i].y())});
        EXPECT_TRUE(inkShows((points[i - 1] + points[i]) / 2)) << "segment " << i;
    }
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

}  // namespace

TEST_F(LiveCanvasScenario, APenDragLeavesRedInkAndTheInkFileHoldsOnlyTheStroke)
{
    const QImage desktop = grabUntil("desktop", [](const QImage&) { return true; });
    // Options it cannot use are refused and start nothing.
    for (const char* refused : {"{'tool': <'brush'>}", "{'color': <'#ff0000'>}", "{'backdrop': <'Dim'>}",
                                "{'lifetime': <'2'>}", "{'drawing': <1>}", "{'size': <2.0>}"}) {
        const Call call = callHarness(QStringLiteral("Start"), {QStringLiteral("live"), QString::fromLatin1(refused)});
        EXPECT_TRUE(call.err.contains(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"))) << refused;
    }
    EXPECT_TRUE(harness.events(QStringLiteral("started")).isEmpty());
    startLive(QStringLiteral("{'tool': <'pen'>, 'color': <'red'>}"));
    const int mark = lineMark();
    drawShowingEachSegment({{100, 200}, {200, 200}, {300, 260}}, [](QRgb pixel) { return isRed(pixel); });
    ASSERT_EQ(documentElements(mark), 1);
    const QString screen = screenDrawnOn;

    const QImage shot = grabUntil("pen", [](const QImage& image) {
        return redNear(image, {150, 200}) && redNear(image, {250, 230});
    });
    EXPECT_TRUE(redNear(shot, {150, 200}) && redNear(shot, {250, 230}));
    // Off the stroke the desktop shows through, on both monitors.
    for (QPoint off : {QPoint(150, 300), QPoint(400, 600), QPoint(900, 400)})
        EXPECT_EQ(shot.pixel(off), desktop.pixel(off)) << off.x() << "," << off.y();

    const QHash<QString, QImage> inks = stopAndReadInk();
    ASSERT_EQ(inks.size(), 2);
    const QImage ink = inks.value(screen);
    ASSERT_EQ(ink.size(), QSize(640, 800));
    EXPECT_TRUE(inkNear(ink, {150, 200}));
    EXPECT_TRUE(inkNear(ink, {250, 230}));
    const QList<QPointF> path{{100, 200}, {200, 200}, {300, 260}};
    int strayed = 0;
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x)
            if (qAlpha(ink.pixel(x, y)) > 0 && distanceToPolyline(QPointF(x, y), path) > 8)
                ++strayed;
    EXPECT_EQ(strayed, 0);
    for (auto it = inks.cbegin(); it != inks.cend(); ++it)
        if (it.key() != screen) {
            for (int y = 0; y < it->height(); y += 4)
                for (int x = 0; x < it->width(); x += 4)
                    ASSERT_EQ(qAlpha(it->pixel(x, y)), 0) << "ink on the other monitor";
        }
}

TEST_F(LiveCanvasScenario, LettersPickShapesAndASwervingArrowBends)
{
    startLive();
    int mark = lineMark();
    key(QStringLiteral("r"));
    drag({{100, 100}, {150, 140}, {200, 180}});
    ASSERT_EQ(documentElements(mark), 1);
    mark = lineMark();
    key(QStringLiteral("o"));
    drag({{300, 100}, {350, 140}, {400, 180}});
    ASSERT_EQ(documentElements(mark), 2);
    mark = lineMark();
    key(QStringLiteral("a"));
    drag({{100, 400}, {160, 350}, {230, 320}, {300, 310}, {370, 320}, {440, 350}, {500, 400}});
    ASSERT_EQ(documentElements(mark), 3);
    // A click without a drag adds nothing.
    mark = lineMark();
    click({550, 650});
    EXPECT_EQ(documentElements(mark), 3);

    const QImage shot = grabUntil("shapes", [](const QImage& image) {
        return redNear(image, {150, 100}) && redNear(image, {350, 100}) && redNear(image, {500, 400}, 6);
    });
    EXPECT_TRUE(redNear(shot, {150, 100}));

    const QImage ink = stopAndReadInk().value(screenDrawnOn);
    ASSERT_FALSE(ink.isNull());
    EXPECT_TRUE(inkNear(ink, {150, 100}));       // the rectangle's top edge
    EXPECT_TRUE(inkNear(ink, {350, 100}));       // the ellipse's top
    EXPECT_FALSE(inkNear(ink, {350, 140}, 10));  // hollow
    // The middle of the arrow's ink lies well off its chord, toward the swerve.
    EXPECT_FALSE(inkNear(ink, {300, 400}, 20));
    bool bent = false;
    for (int y = 280; y < 380; ++y)
        bent = bent || qAlpha(ink.pixel(300, y)) > 128;
    EXPECT_TRUE(bent);
}

TEST_F(LiveCanvasScenario, BadgesCountOnAndADragGivesALeader)
{
    startLive(QStringLiteral("{'tool': <'step'>}"));
    int mark = lineMark();
    for (int x : {100, 200, 300})
        click({x, 100});
    ASSERT_TRUE(waitForElements(3, mark));
    grabUntil("badges", [](const QImage& image) {
        return redNear(image, {300, 100 - 14}) && redNear(image, {100, 100 - 14});
    });

    mark = lineMark();
    drag({{100, 300}, {140, 330}, {180, 360}});
    ASSERT_TRUE(waitForElements(4, mark));
    const QImage ink = stopAndReadInk().value(screenDrawnOn);
    ASSERT_FALSE(ink.isNull());
    EXPECT_TRUE(inkNear(ink, {100, 300}));     // the badge stays where it was placed
    EXPECT_TRUE(inkNear(ink, {150, 338}, 4));  // its leader runs to the pointer
    EXPECT_FALSE(inkNear(ink, {150, 300}, 3));
}

TEST_F(LiveCanvasScenario, CtrlClickSelectsAndDragsMoveResizeAndMarqueeTheEraserTakesAllItTouches)
{
    startLive(QStringLiteral("{'tool': <'rectangle'>}"));
    int mark = lineMark();
    drag({{100, 100}, {150, 150}, {200, 200}});
    drag({{300, 100}, {350, 150}, {400, 200}});
    drag({{500, 600}, {530, 620}, {560, 650}});
    ASSERT_TRUE(waitForElements(3, mark));

    // Ctrl-click selects the first: its handles show.
    click({100, 125}, {QStringLiteral("ctrl")});
    EXPECT_TRUE(isWhite(
        grabUntil("selected", [](const QImage& image) { return isWhite(image.pixel(100, 100)); }).pixel(100, 100)));
    // A drag on its edge, away from the handles, moves it; its bottom-right handle resizes it.
    drag({{100, 125}, {115, 140}, {130, 155}});
    EXPECT_TRUE(isWhite(
        grabUntil("moved", [](const QImage& image) { return isWhite(image.pixel(130, 130)); }).pixel(130, 130)));
    drag({{230, 230}, {255, 245}, {280, 260}});
    const QImage resized = grabUntil("resized", [](const QImage& image) { return isWhite(image.pixel(280, 260)); });
    EXPECT_TRUE(redNear(resized, {280, 200}));

    // A Ctrl-drag marquee adds the second: two frames, no handles; a drag moves both.
    drag({{420, 60}, {380, 90}, {350, 120}}, {QStringLiteral("ctrl")});
    EXPECT_FALSE(isWhite(
        grabUntil("marquee", [](const QImage& image) { return !isWhite(image.pixel(130, 130)); }).pixel(130, 130)));
    drag({{300, 150}, {300, 200}, {300, 250}});
    const QImage both = grabUntil("both-moved", [](const QImage& image) {
        return redNear(image, {350, 200}) && redNear(image, {200, 230});
    });
    EXPECT_FALSE(redNear(both, {200, 130}));

    // The eraser's rectangle touches the two; the third stays.
    mark = lineMark();
    key(QStringLiteral("e"));
    drag({{120, 300}, {250, 300}, {420, 300}});
    EXPECT_TRUE(waitForElements(1, mark));
    grabUntil("erased", [](const QImage& image) { return !redNear(image, {350, 200}) && redNear(image, {530, 600}); });
    const QImage ink = stopAndReadInk().value(screenDrawnOn);
    EXPECT_TRUE(inkNear(ink, {530, 600}));
    EXPECT_FALSE(inkNear(ink, {350, 200}));
}

TEST_F(LiveCanvasScenario, InkWithALifetimeOfTwoSecondsGoesByItself)
{
    startLive(QStringLiteral("{'lifetime': <2.0>}"));
    const int mark = lineMark();
    drag({{100, 200}, {200, 200}, {300, 200}});
    const std::optional<QJsonObject> drawn = harness.waitForEvent(QStringLiteral("document"), id, mark);
    ASSERT_TRUE(drawn);
    ASSERT_TRUE(waitForElements(0, mark));
    const std::optional<QJsonObject> gone = harness.waitFor(
        [](const QJsonObject& o) {
            return o.value(QStringLiteral("event")).toString() == QLatin1String("document") &&
                   o.value(QStringLiteral("elements")).toInt() == 0;
        },
        mark);
    const qint64 lived = gone->value(QStringLiteral("t")).toInteger() - drawn->value(QStringLiteral("t")).toInteger();
    EXPECT_GE(lived, 1950);
    const QImage shot = grabUntil("faded", [](const QImage& image) { return !redNear(image, {200, 200}); });
    EXPECT_FALSE(redNear(shot, {200, 200}));
}

TEST_F(LiveCanvasScenario, TheLaserTrailShowsWhileDrawnFadesAndIsNeverInk)
{
    startLive(QStringLiteral("{'tool': <'laser'>}"));
    // The pointer keeps moving, as a presenter's does, while the screen is grabbed.
    QStringList moves{QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("700"),
                      QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int i = 0; i < 300; ++i)
        moves << QStringLiteral("mousemove") << QString::number(100 + (i % 20) * 10) << QStringLiteral("700")
              << QStringLiteral("sleep") << QStringLiteral("0.02");
    moves << QStringLiteral("mouseup") << QStringLiteral("1");
    Program pointer;
    pointer.start(QStringLiteral("xdotool"), moves);
    const auto trailSeen = [](const QImage& image) {
        int red = 0;
        for (int x = 100; x <= 300; x += 5)
            red += redNear(image, {x, 700}, 2) ? 1 : 0;
        return red;
    };
    const QImage trail = grabUntil("laser", [&](const QImage& image) { return trailSeen(image) >= 5; });
    EXPECT_GE(trailSeen(trail), 5);
    ASSERT_TRUE(pointer.waitForExit());
    const QImage after = grabUntil("laser-gone", [&](const QImage& image) { return trailSeen(image) == 0; });
    EXPECT_EQ(trailSeen(after), 0);
    EXPECT_EQ(harness.events(QStringLiteral("document"), id).size(), 1);  // the release; nothing was kept
    const QHash<QString, QImage> inks = stopAndReadInk();
    ASSERT_EQ(inks.size(), 2);
    for (const QImage& ink : inks)
        for (int y = 0; y < ink.height(); y += 2)
            for (int x = 0; x < ink.width(); x += 2)
                ASSERT_EQ(qAlpha(ink.pixel(x, y)), 0);
}

TEST_F(LiveCanvasScenario, AWhiteboardLiesBehindTheInkAndTheSpotlightDarkensAllButThePointer)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("400")});
    startLive(QStringLiteral("{'backdrop': <'whiteboard'>, 'spotlight': <true>, 'color': <'blue'>}"));
    const int mark = lineMark();
    drawShowingEachSegment({{250, 380}, {300, 380}, {350, 400}},
                           [](QRgb pixel) { return qRed(pixel) < 60 && qBlue(pixel) > 180; });
    ASSERT_TRUE(waitForElements(1, mark));
    const auto grey = [](QRgb pixel) { return (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3; };
    const QImage shot = grabUntil("whiteboard", [&](const QImage& image) {
        return grey(image.pixel(380, 450)) > 240 && grey(image.pixel(600, 50)) < 125;
    });
    EXPECT_GT(grey(shot.pixel(380, 450)), 240);             // near-white inside the lit circle
    EXPECT_NEAR(grey(shot.pixel(600, 50)), 247 * 0.45, 8);  // the board under the wash
    EXPECT_NEAR(grey(shot.pixel(50, 750)), 247 * 0.45, 8);
    EXPECT_LT(qRed(shot.pixel(300, 380)), 60);  // the blue ink on the board
    EXPECT_GT(qBlue(shot.pixel(300, 380)), 180);
}

TEST_F(LiveCanvasScenario, WithoutDrawingClicksReachTheWindowBeneathAndEscapeGivesItsFocusBack)
{
    Fixture beneath({QStringLiteral("--geometry"), QStringLiteral("300x200+100+100"), QStringLiteral("clicks")});
    ASSERT_NE(beneath.window, 0u);
    const QString window = QString::number(beneath.window);
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return StickerScenarios::focusedWindow() == beneath.window; }, timeoutMs));

    // The panel takes the keyboard, and Escape gives it back.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("200")});
    startLive(QStringLiteral("{'drawing': <false>}"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return StickerScenarios::focusedWindow() != beneath.window; }, timeoutMs))
        << "the panel took no keyboard";
    key(QStringLiteral("Escape"));
    const std::optional<QJsonObject> result = harness.waitForEvent(QStringLiteral("result"), id);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("cancelled"));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return StickerScenarios::focusedWindow() == beneath.window; }, timeoutMs))
        << StickerScenarios::focusedWindow();

    // Without drawing, a click goes through the panel to the window beneath.
    startLive(QStringLiteral("{'drawing': <false>}"));
    click({200, 200});
    EXPECT_TRUE(beneath.process().waitForPrefix(QStringLiteral("click 200 200")));
    EXPECT_TRUE(harness.events(QStringLiteral("document"), id).isEmpty());
}
