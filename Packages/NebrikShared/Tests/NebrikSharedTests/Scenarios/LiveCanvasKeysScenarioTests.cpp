// The keys of the live screen go where the person means them: once a text
// label is typed, the tool letters and Escape still act on the drawing, and
// another program's text field (Tk's) gets none of them; after the mode it has
// the keyboard again.
#include "LiveCanvasProcess.h"
#include "TkEntry.h"

using namespace LiveScenario;

namespace {

bool isDark(QRgb pixel)
{
    return qRed(pixel) < 80 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

bool darkNear(const QImage& image, QPoint at, int radius = 3)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (image.rect().contains(at + QPoint(dx, dy)) && isDark(image.pixel(at + QPoint(dx, dy))))
                return true;
    return false;
}

}  // namespace

TEST_F(LiveCanvasScenario, AfterATextLabelToolLettersAndEscapeActOnTheDrawingAndReachNoOtherProgram)
{
    // The other program, on the second monitor, with the keyboard.
    TkEntry other(QStringLiteral("360x70+760+600"), timeoutMs);
    ASSERT_NE(other.window, 0u) << "the Tk program never showed";
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(other.window)});
    xdotool({QStringLiteral("type"), QStringLiteral("ab")});
    ASSERT_TRUE(other.holds(QStringLiteral("ab"))) << "typing does not reach the entry before drawing";

    xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300")});
    startLive(QStringLiteral("{'tool': <'text'>, 'color': <'black'>, 'backdrop': <'whiteboard'>}"));
    int mark = lineMark();
    click({100, 100});
    xdotool({QStringLiteral("type"), QStringLiteral("Label")});
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitForElements(1, mark));

    // "r" picks the rectangle: a drag from corner to corner outlines a box
    // (a pen would cross its middle and miss its sides; its corners are round).
    key(QStringLiteral("r"));
    mark = lineMark();
    drag({{200, 300}, {260, 360}, {320, 420}});
    ASSERT_TRUE(waitForElements(2, mark));
    const QImage box = grabUntil("rectangle-after-label", [](const QImage& image) {
        return darkNear(image, {200, 380}) && darkNear(image, {280, 420});
    });
    EXPECT_TRUE(darkNear(box, {200, 380}) && darkNear(box, {280, 420})) << "no rectangle: the r went elsewhere";
    EXPECT_FALSE(darkNear(box, {260, 360}, 6)) << "a stroke across the middle";
    EXPECT_EQ(other.content(), QStringLiteral("ab"));

    // Escape ends the mode here, not in the other program.
    key(QStringLiteral("Escape"));
    const std::optional<QJsonObject> ended = harness.waitForResult(id, timeoutMs);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->value(QStringLiteral("result")).toString(), QStringLiteral("cancelled"));
    // Then the entry has the keyboard again: what is typed now reaches it,
    // after every key that did before.
    xdotool({QStringLiteral("type"), QStringLiteral("c")});
    EXPECT_TRUE(other.holds(QStringLiteral("abc")));
    EXPECT_EQ(other.keys(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}))
        << "keys of the drawing reached the entry";
    std::printf("screenshots: %s\n", qPrintable(dir.path()));
    if (qEnvironmentVariableIsSet("STIKTO_KEEP_SCREENSHOTS"))
        dir.setAutoRemove(false);
}
