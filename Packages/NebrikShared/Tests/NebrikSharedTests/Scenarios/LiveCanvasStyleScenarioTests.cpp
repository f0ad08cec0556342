// The wheel, pictures from the clipboard and from drops, and the menu's colour
// strip and element rows on the live screen, driven through the capture
// harness's live mode.
#include "LiveCanvasProcess.h"
#include "Scenarios/WatchedProgram.h"

#include <QProcess>

using namespace LiveScenario;

namespace {

QString dragSourceProgram()
{
    return TestSupport::binaryDir() + QStringLiteral("/Packages/StiktoApp/stikto-drag-source");
}

// The pixels of one colour (within 6 per channel) in a picture.
QRect areaOf(const QImage& image, QColor color)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) <= 6 && std::abs(c.green() - color.green()) <= 6 &&
                std::abs(c.blue() - color.blue()) <= 6 && c.alpha() > 250)
                area |= QRect(x, y, 1, 1);
        }
    return area;
}

bool isBlue(QRgb pixel)
{
    return qRed(pixel) < 40 && qGreen(pixel) > 100 && qGreen(pixel) < 145 && qBlue(pixel) > 230;
}

}  // namespace

TEST_F(LiveCanvasScenario, TheWheelSizesTheSelectionOrTheNextStrokeAndShowsTheSize)
{
    ASSERT_NO_FATAL_FAILURE(startWithASelectedRectangle());
    // Ten quick notches thicken the selection (4 → 14) as one undo step.
    wheel({400, 500}, 10);
    const auto thick = [](const QImage& image) { return redNear(image, {94, 150}, 0); };
    grabUntil("wheel-thick", thick);
    int mark = lineMark();
    key(QStringLiteral("ctrl+z"));
    ASSERT_TRUE(waitForElements(1, mark));
    const QImage thin = grabUntil("wheel-undone", [&](const QImage& image) {
        return !thick(image) && redNear(image, {100, 150}, 0);
    });
    EXPECT_FALSE(thick(thin)) << "one undo takes back all ten notches";
    mark = lineMark();
    key(QStringLiteral("ctrl+shift+z"));
    ASSERT_TRUE(waitForElements(1, mark));
    // Ctrl+wheel fades it: ten notches down, 1 → 0.8.
    xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("click"), QStringLiteral("--repeat"),
             QStringLiteral("10"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("5"),
             QStringLiteral("keyup"), QStringLiteral("ctrl")});

    // Nothing selected: the wheel sizes the next rectangle and shows the size.
    click({500, 650});
    wheel({300, 400}, 6);
    // The read-out: a dark pill right of the pointer with the dot in the ink.
    const auto readOut = [](const QImage& image) {
        return qGray(image.pixel(360, 400)) < 80 && redNear(image, {337, 400}, 3);
    };
    const QImage hint = grabUntil("wheel-readout", readOut);
    EXPECT_TRUE(readOut(hint)) << "no size read-out";
    const QImage gone = grabUntil("wheel-readout-gone", [&](const QImage& image) { return !readOut(image); });
    EXPECT_FALSE(readOut(gone));
    mark = lineMark();
    drag({{300, 500}, {350, 550}, {400, 600}});
    ASSERT_TRUE(waitForElements(2, mark));

    const QImage ink = stopAndReadInk().value(screenDrawnOn);
    ASSERT_FALSE(ink.isNull());
    // The first rectangle: 14 wide and faded to about 0.8.
    EXPECT_NEAR(qAlpha(ink.pixel(100, 150)), 204, 8);
    EXPECT_GT(qAlpha(ink.pixel(94, 150)), 150);
    // The second: 10 wide (4 + 6).
    EXPECT_GT(qAlpha(ink.pixel(296, 550)), 200);
    EXPECT_GT(qAlpha(ink.pixel(304, 550)), 200);
    EXPECT_EQ(qAlpha(ink.pixel(308, 550)), 0);
}

TEST_F(LiveCanvasScenario, PicturesFromTheClipboardAndFromADropBecomeImageElements)
{
    ASSERT_TRUE(QFile::exists(dragSourceProgram()));
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(QColor(20, 200, 60));
    const QString pasted = dir.filePath(QStringLiteral("pasted.png"));
    ASSERT_TRUE(picture.save(pasted));
    picture.fill(QColor(200, 40, 220));
    const QString dropped = dir.filePath(QStringLiteral("dropped.png"));
    ASSERT_TRUE(picture.save(dropped));

    xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300")});
    startLive();
    // A PNG on the clipboard lands at the pointer at its size.
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                 QStringLiteral("image/png"), QStringLiteral("-i"), pasted});
    ASSERT_TRUE(xclip.waitForFinished(20000));
    ASSERT_TRUE(TestSupport::waitUntil(
        [] {
            const auto targets =
                TestSupport::run(QStringLiteral("xclip"),
                                 {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o"),
                                  QStringLiteral("-t"), QStringLiteral("TARGETS")},
                                 5000);
            return targets.finished && targets.out.split('\n').contains("image/png");
        },
        timeoutMs));
    int mark = lineMark();
    xdotool({QStringLiteral("mousemove"), QStringLiteral("250"), QStringLiteral("200")});
    key(QStringLiteral("ctrl+v"));
    ASSERT_TRUE(waitForElements(1, mark));

    // The panel is override-redirect, and still tells drag sources it takes drops.
    const auto under = TestSupport::run(QStringLiteral("xdotool"),
                                        {QStringLiteral("getmouselocation"), QStringLiteral("--shell")}, 20000);
    const QString panel = QString::fromUtf8(under.out).section(QStringLiteral("WINDOW="), 1).section(u'\n', 0, 0);
    const auto aware =
        TestSupport::run(QStringLiteral("xprop"), {QStringLiteral("-id"), panel, QStringLiteral("XdndAware")}, 20000);
    EXPECT_TRUE(QString::fromUtf8(aware.out).contains(QStringLiteral("XdndAware(ATOM)"))) << aware.out.toStdString();

    // A PNG file dragged from another program and dropped.
    WatchedProgram source{timeoutMs};
    source.start(dragSourceProgram(),
                 {QStringLiteral("--at"), QStringLiteral("20,600"), QStringLiteral("--file"), dropped});
    ASSERT_TRUE(source.says(QStringLiteral("ready")));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("90"), QStringLiteral("645")});
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    ASSERT_TRUE(source.says(QStringLiteral("dragging")));
    // Over the pasted picture's lower right corner.
    const QPoint target(290, 225);
    // The source sends a new position only once the last one is answered:
    // nudge until the canvas has heard the target itself, where the drop lands.
    const auto moveTo = [&](QPoint step) {
        xdotool({QStringLiteral("mousemove"), QString::number(step.x()), QString::number(step.y())});
    };
    const int dragMark = lineMark();
    for (const QPoint step : {QPoint(300, 500), target - QPoint(10, 10), target - QPoint(1, 1), target})
        moveTo(step);
    const auto heardTarget = [&] {
        return harness
            .waitFor(
                [&](const QJsonObject& o) {
                    return o.value(QStringLiteral("event")).toString() == QLatin1String("dragAt") &&
                           o.value(QStringLiteral("x")).toInt() == target.x() &&
                           o.value(QStringLiteral("y")).toInt() == target.y();
                },
                dragMark, 2000)
            .has_value();
    };
    bool heard = heardTarget();
    for (int nudge = 0; !heard && nudge < 10; ++nudge) {
        moveTo(target + QPoint(1, 0));
        moveTo(target);
        heard = heardTarget();
    }
    EXPECT_TRUE(heard);
    EXPECT_TRUE(source.says(QStringLiteral("action copy"))) << source.output().toStdString();
    mark = lineMark();
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_TRUE(source.says(QStringLiteral("finished copy"))) << source.output().toStdString();
    ASSERT_TRUE(waitForElements(2, mark));

    // Layer keys: the green picture, selected, goes one up, one down, then to the front.
    const QPoint overlap(270, 212);
    const auto onTop = [&](QColor color) {
        return [color, overlap](const QImage& image) {
            const QColor c = image.pixelColor(overlap);
            return std::abs(c.red() - color.red()) <= 6 && std::abs(c.green() - color.green()) <= 6 &&
                   std::abs(c.blue() - color.blue()) <= 6;
        };
    };
    EXPECT_TRUE(onTop(QColor(200, 40, 220))(grabUntil("dropped-on-top", onTop(QColor(200, 40, 220)))));
    // The drop selected the purple one: Ctrl-clicks take it out and put the green one in.
    click({310, 240}, {QStringLiteral("ctrl")});
    click({230, 190}, {QStringLiteral("ctrl")});
    key(QStringLiteral("bracketright"));
    EXPECT_TRUE(onTop(QColor(20, 200, 60))(grabUntil("green-up", onTop(QColor(20, 200, 60)))));
    key(QStringLiteral("bracketleft"));
    EXPECT_TRUE(onTop(QColor(200, 40, 220))(grabUntil("green-down", onTop(QColor(200, 40, 220)))));
    key(QStringLiteral("shift+bracketright"));
    EXPECT_TRUE(onTop(QColor(20, 200, 60))(grabUntil("green-front", onTop(QColor(20, 200, 60)))));

    const QImage ink = stopAndReadInk().value(screenDrawnOn);
    ASSERT_FALSE(ink.isNull());
    const QRect green = areaOf(ink, QColor(20, 200, 60));
    EXPECT_EQ(green.size(), QSize(60, 40));
    EXPECT_LE((green.center() - QPoint(250, 200)).manhattanLength(), 2) << green.x() << "," << green.y();
    const QRect purple = areaOf(ink, QColor(200, 40, 220));
    EXPECT_EQ(purple.size(), QSize(60, 40));  // its corner under the green one still counts in the box
    EXPECT_LE((purple.center() - target).manhattanLength(), 4) << purple.x() << "," << purple.y();
}

TEST_F(LiveCanvasScenario, TheMenusColourStripAndABadgesRows)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300")});
    startLive();
    // The strip's blue, found in a grab of the open menu.
    int mark = lineMark();
    xdotool({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("150"), QStringLiteral("click"),
             QStringLiteral("3")});
    const std::optional<QPoint> yellow = yellowSwatch(grabUntil("menu-strip", menuShown));
    ASSERT_TRUE(yellow) << "no menu";
    const QPoint blue = *yellow + QPoint(48, 0);  // red, yellow, green, blue
    xdotool({QStringLiteral("mousemove"), QString::number(blue.x()), QString::number(blue.y()), QStringLiteral("click"),
             QStringLiteral("1")});
    const std::optional<QJsonObject> picked = harness.waitForEvent(QStringLiteral("hostAction"), id, mark);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->value(QStringLiteral("action")).toString(), QStringLiteral("color"));
    EXPECT_EQ(picked->value(QStringLiteral("value")).toString(), QStringLiteral("blue"));
    ASSERT_TRUE(harness.waitForEvent(QStringLiteral("menuClosed"), id, mark));
    mark = lineMark();
    drag({{100, 300}, {200, 300}, {300, 300}});
    ASSERT_TRUE(waitForElements(1, mark));
    const QImage stroke = grabUntil("blue-stroke", [](const QImage& image) { return isBlue(image.pixel(200, 300)); });
    EXPECT_TRUE(isBlue(stroke.pixel(200, 300)));

    // A badge with a leader: its menu offers edit label and remove leader.
    key(QStringLiteral("n"));
    mark = lineMark();
    drag({{150, 500}, {200, 540}, {250, 580}});
    ASSERT_TRUE(waitForElements(2, mark));
    mark = lineMark();
    xdotool({QStringLiteral("mousemove"), QStringLiteral("150"), QStringLiteral("500"), QStringLiteral("click"),
             QStringLiteral("3")});
    ASSERT_TRUE(menuShown(grabUntil("badge-menu", menuShown)));
    // Size, edit label, remove leader.
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("Down"),
             QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    ASSERT_TRUE(waitForElements(2, mark));
    EXPECT_TRUE(harness.events(QStringLiteral("hostAction"), id).size() == 1);
    const QImage ink = stopAndReadInk().value(screenDrawnOn);
    EXPECT_TRUE(inkNear(ink, {150, 500}));
    EXPECT_FALSE(inkNear(ink, {215, 552}, 3)) << "the leader is still there";
}
