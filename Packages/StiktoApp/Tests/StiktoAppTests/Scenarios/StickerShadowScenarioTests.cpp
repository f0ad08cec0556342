// A picture sticker's shadow seen on the screen: two white pictures that
// overlap stand apart by the edge of the one on top while they show their
// shadows, merge into one white area once S turned the shadows off, and show
// them again after Stikto starts anew (new stickers take the preference). And
// a picture's hint, in the one tooltip look.
#include "Scenarios/StickerEditingScenario.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "TestSupport/ScenarioDesktop.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <csignal>

namespace {

using StickerEditing::windowGeometry;
using StickerWindows::stickerWindows;
using TestSupport::run;
using TestSupport::waitUntil;

constexpr int timeoutMs = 30000;

QColor screenPixel(QPoint at)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

bool isWhite(const QColor& c)
{
    return c.red() >= 250 && c.green() >= 250 && c.blue() >= 250;
}

// Black at the shadow's opacity over white.
bool isShadowEdge(const QColor& c)
{
    return qAbs(c.red() - 199) <= 12 && qAbs(c.green() - 199) <= 12 && qAbs(c.blue() - 199) <= 12;
}

class StickerShadowScenario : public StickerEditing::StickerEditingScenario {
protected:
    void SetUp() override
    {
        m_expectsCleanExit = true;
        const QByteArray png = StickerEditing::whitePNG({240, 160});
        const QString asset = StiktoApp::StickerBoardStore::assetName(png, QStringLiteral("png"));
        ASSERT_TRUE(TestSupport::writeFile(boardFile(QStringLiteral("assets/") + asset), png));
        // The second overlaps the first's lower right part (frames are y-up).
        const QByteArray board = QStringLiteral(R"({"version": 1, "stickers": [
  {"kind": "image", "asset": "%1", "title": "below", "baseSize": {"width": 240, "height": 160},
   "frame": {"x": 200, "y": 440, "width": 240, "height": 160}, "opacity": 1},
  {"kind": "image", "asset": "%1", "title": "above", "baseSize": {"width": 240, "height": 160},
   "frame": {"x": 320, "y": 360, "width": 240, "height": 160}, "opacity": 1}
]})")
                                     .arg(asset)
                                     .toUtf8();
        prepareBoard(board);
        StickerEditingScenario::SetUp();
        ASSERT_TRUE(waitUntil([] { return stickerWindows().size() == 2; }, timeoutMs)) << log().toStdString();
    }

    // The middle of each side of each sticker that lies over the other one:
    // there the sticker on top shows its edge over white, or, where it lies
    // below, the white of the other.
    QList<QPoint> edgesOverTheOther() const
    {
        QList<QPoint> points;
        const auto windows = stickerWindows();
        for (const auto& sticker : windows)
            for (const auto& other : windows) {
                if (sticker.window == other.window)
                    continue;
                const QRect s = windowGeometry(sticker.window), o = windowGeometry(other.window).adjusted(4, 4, -4, -4);
                const QRect overlap = s.intersected(o);
                for (const QPoint p : {QPoint(s.left(), overlap.center().y()), QPoint(s.right(), overlap.center().y()),
                                       QPoint(overlap.center().x(), s.top()), QPoint(overlap.center().x(), s.bottom())})
                    if (o.contains(p))
                        points.append(p);
            }
        return points;
    }
    // Whether the stickers stand apart: some edge over the other shows the
    // shadow, and every other point sampled is white.
    bool standApart() const
    {
        int edges = 0;
        for (const QPoint p : edgesOverTheOther()) {
            const QColor c = screenPixel(p);
            if (isShadowEdge(c))
                ++edges;
            else if (!isWhite(c))
                return false;
        }
        return edges > 0;
    }
    bool mergeIntoOneWhiteArea() const
    {
        const QList<QPoint> points = edgesOverTheOther();
        return !points.isEmpty() &&
               std::all_of(points.begin(), points.end(), [](QPoint p) { return isWhite(screenPixel(p)); });
    }
};

TEST_F(StickerShadowScenario, OverlappingPicturesStandApartByTheirShadowsUntilSTurnsThemOff)
{
    ASSERT_TRUE(waitUntil([&] { return standApart(); }, timeoutMs)) << "no edge where the stickers overlap";
    StickerScenarios::screenshot(QStringLiteral("sticker-shadows-overlapping"));

    // S on each sticker (a click first, on a part the other does not cover).
    for (const auto& sticker : stickerWindows()) {
        const QRect frame = windowGeometry(sticker.window);
        QPoint free = frame.topLeft() + QPoint(20, 20);
        for (const auto& other : stickerWindows())
            if (other.window != sticker.window && windowGeometry(other.window).contains(free))
                free = frame.bottomRight() - QPoint(20, 20);
        click(free);
        key(QStringLiteral("s"));
    }
    EXPECT_TRUE(waitUntil([&] { return mergeIntoOneWhiteArea(); }, timeoutMs)) << "an edge is left without shadows";
    StickerScenarios::screenshot(QStringLiteral("sticker-shadows-off"));

    // A new start: restored stickers take the preference, which is on.
    ::kill(pid_t(m_stikto.processId()), SIGTERM);
    ASSERT_TRUE(m_stikto.waitForFinished(StiktoScenarios::quitTimeoutMs));
    m_stikto.start(TestSupport::stiktoExecutable(), {});
    ASSERT_TRUE(m_stikto.waitForStarted(5000));
    ASSERT_TRUE(waitUntil([] { return stickerWindows().size() == 2; }, timeoutMs)) << log().toStdString();
    EXPECT_TRUE(waitUntil([&] { return standApart(); }, timeoutMs)) << "no shadows after a restart";
}

// Hovering a picture shows its hint as the editor's tooltips look: white text
// on a dark bubble, a sentence a line, narrow enough to stay beside a sticker.
TEST_F(StickerShadowScenario, APicturesHintIsADarkBubbleWithASentenceALine)
{
    const QRect frame = windowGeometry(stickerWindows().first().window);
    const QPoint free = frame.topLeft() + QPoint(30, 30);
    click(free);
    run(QStringLiteral("xdotool"), {"mousemove", QString::number(free.x() + 4), QString::number(free.y() + 2)});
    QRect bubble;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const QString& window : StickerEditing::otherMappedWindows({})) {
                const QRect g = windowGeometry(window);
                if (run(QStringLiteral("xwininfo"), {"-id", window}).out.contains("Override Redirect State: yes") &&
                    g.height() >= 36 && g.height() < 120 && g.width() > 60) {
                    bubble = g;
                    return true;
                }
            }
            return false;
        },
        timeoutMs))
        << "no hint";
    StickerScenarios::screenshot(QStringLiteral("sticker-hint-tooltip"));
    // Three lines, each no wider than a short sentence.
    EXPECT_LT(bubble.width(), 320);
    // Its face is dark, as the toolbars' bubbles.
    int dark = 0, light = 0;
    for (int x = bubble.left() + 2; x < bubble.right() - 2; x += 3) {
        const QColor c = screenPixel({x, bubble.top() + 3});
        (c.lightness() < 60 ? dark : light) += 1;
    }
    EXPECT_GT(dark, light * 3) << dark << " dark and " << light << " light pixels along its top";
}

}  // namespace
