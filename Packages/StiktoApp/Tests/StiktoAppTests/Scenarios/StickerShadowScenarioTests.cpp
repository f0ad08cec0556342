// A picture sticker's shadow seen on the screen: two white pictures that
// overlap stand apart by the edge of the one on top while they show their
// shadows, merge into one white area once S turned the shadows off, and show
// them again after Stikto starts anew (new stickers take the preference). And
// a picture's hint, in the one tooltip look.
#include "Scenarios/StickerShadowScenario.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

namespace {

using namespace StickerShadows;
using StickerEditing::windowGeometry;
using StickerWindows::stickerWindows;
using TestSupport::run;
using TestSupport::waitUntil;

TEST_F(StickerShadowScenario, OverlappingPicturesStandApartByTheirShadowsUntilSTurnsThemOff)
{
    ASSERT_TRUE(waitUntil([&] { return standApart(); }, timeoutMs)) << "no edge where the stickers overlap";
    // Under the desktop's compositor each also casts a soft shadow.
    rightStickerOnTop();
    EXPECT_TRUE(waitUntil([&] { return castsSoftShadows(); }, timeoutMs)) << describe(shade());
    StickerScenarios::screenshot(QStringLiteral("sticker-shadows-overlapping"));
    // The shadows' windows are nobody's stickers.
    EXPECT_EQ(stickerWindows().size(), 2);

    // S on each sticker (a click first, on a part the other does not cover).
    for (const auto& sticker : stickerWindows()) {
        const QRect frame = windowGeometry(sticker.window);
        QPoint free = frame.topLeft() + QPoint(20, 20);
        for (const auto& other : stickerWindows())
            if (other.window != sticker.window && windowGeometry(other.window).contains(free))
                free = frame.bottomRight() - QPoint(20, 20);
        click(free);
        // On a busy machine the key could reach the sticker clicked before.
        EXPECT_TRUE(waitUntil([&] { return hasKeyboard(sticker.window); }, timeoutMs)) << "the click gave no keys";
        key(QStringLiteral("s"));
    }
    EXPECT_TRUE(waitUntil([&] { return mergeIntoOneWhiteArea(); }, timeoutMs)) << "an edge is left without shadows";
    EXPECT_TRUE(waitUntil([&] { return castsNoSoftShadows(); }, timeoutMs)) << describe(shade());
    StickerScenarios::screenshot(QStringLiteral("sticker-shadows-off"));

    // A new start: restored stickers take the preference, which is on.
    ::kill(pid_t(m_stikto.processId()), SIGTERM);
    ASSERT_TRUE(m_stikto.waitForFinished(StiktoScenarios::quitTimeoutMs));
    m_stikto.start(TestSupport::stiktoExecutable(), {});
    ASSERT_TRUE(m_stikto.waitForStarted(5000));
    ASSERT_TRUE(waitUntil([] { return stickerWindows().size() == 2; }, timeoutMs)) << log().toStdString();
    EXPECT_TRUE(waitUntil([&] { return standApart(); }, timeoutMs)) << "no shadows after a restart";
    rightStickerOnTop();
    EXPECT_TRUE(waitUntil([&] { return castsSoftShadows(); }, timeoutMs)) << describe(shade());
}

// The soft shadow keeps to its sticker: dragged along with it, and raised
// with it, so that the lower sticker, once on top, casts its shadow over the
// other.
TEST_F(StickerShadowScenario, TheSoftShadowMovesAndRisesWithItsSticker)
{
    rightStickerOnTop();
    ASSERT_TRUE(waitUntil([&] { return castsSoftShadows(); }, timeoutMs)) << describe(shade());
    QString upper = stickerWindows()[0].window, lower = stickerWindows()[1].window;
    if (windowGeometry(upper).left() < windowGeometry(lower).left())
        std::swap(upper, lower);

    // 30 pixels to the right, by a drag on a part the other does not cover.
    const QRect before = windowGeometry(upper);
    const QPoint grip = before.bottomRight() - QPoint(30, 30);
    dragSlowly(grip, grip + QPoint(30, 0));
    ASSERT_TRUE(waitUntil([&] { return windowGeometry(upper).left() == before.left() + 30; }, timeoutMs));
    EXPECT_TRUE(waitUntil([&] { return castsSoftShadows(); }, timeoutMs)) << describe(shade());

    // The lower one clicked comes up, and its shadow with it.
    const QRect frame = windowGeometry(lower);
    click(frame.topLeft() + QPoint(20, 20));
    const auto shadowOverTheOther = [&] {
        const QRect l = windowGeometry(lower), u = windowGeometry(upper);
        const int y = l.intersected(u).center().y();
        const int beside = screenPixel({l.right() + 1, y}).red(), further = screenPixel({l.right() + 25, y}).red();
        return beside >= 205 && beside <= 242 && further >= 250;
    };
    EXPECT_TRUE(waitUntil(shadowOverTheOther, timeoutMs)) << describe(shade());
    StickerScenarios::screenshot(QStringLiteral("sticker-shadows-lower-raised"));
}

// Another program's window that comes up under the stickers (the window
// manager stacks it right below the lowest of them, between a sticker and
// its shadow) still gets the shadow over it, when it appears and when it is
// clicked to the front of its layer.
TEST_F(StickerShadowScenario, AWindowThatComesUpUnderAStickerLiesUnderItsShadowToo)
{
    rightStickerOnTop();
    ASSERT_TRUE(waitUntil([&] { return castsSoftShadows(); }, timeoutMs)) << describe(shade());
    QString upper = stickerWindows()[0].window, lower = stickerWindows()[1].window;
    if (windowGeometry(upper).left() < windowGeometry(lower).left())
        std::swap(upper, lower);
    // Under the upper sticker's left side, below the lower sticker: a plain
    // white window of another program.
    const QRect u = windowGeometry(upper), l = windowGeometry(lower);
    const QRect plain(u.left() - 80, l.bottom() + 10, 160, u.bottom() - l.bottom() + 20);
    QProcess other;
    other.start(QStringLiteral("xmessage"),
                {"-bg", "white", "-fg", "white", "-bd", "white", "-buttons", "", "-geometry",
                 QStringLiteral("%1x%2+%3+%4").arg(plain.width()).arg(plain.height()).arg(plain.x()).arg(plain.y()),
                 " "});
    ASSERT_TRUE(other.waitForStarted(10000));
    const int y = (l.bottom() + u.bottom()) / 2;
    const auto shadedOverTheOther = [&] {
        const QImage grab = QGuiApplication::primaryScreen()->grabWindow(0, u.left() - 30, y, 30, 1).toImage();
        const auto grey = [&](int beside) { return grab.pixelColor(30 - beside, 0).red(); };
        // White far from the sticker, the shadow next to it.
        return grey(25) >= 250 && grey(1) >= 205 && grey(1) <= 242 && grey(6) > grey(1);
    };
    EXPECT_TRUE(waitUntil(shadedOverTheOther, timeoutMs)) << "the window came up over the shadow";
    StickerScenarios::screenshot(QStringLiteral("sticker-shadow-over-another-window"));
    // Clicked, it comes to the front of its layer, still under the stickers.
    click({u.left() - 50, y});
    EXPECT_TRUE(waitUntil(shadedOverTheOther, timeoutMs)) << "the window was raised over the shadow";
    other.kill();
    other.waitForFinished(10000);
}

// Hovering a picture shows its hint as the editor's tooltips look: white text
// on a dark bubble, a sentence a line, narrow enough to stay beside a sticker.
TEST_F(StickerShadowScenario, APicturesHintIsADarkBubbleWithASentenceALine)
{
    const QRect frame = windowGeometry(stickerWindows().first().window);
    const QPoint free = frame.topLeft() + QPoint(30, 30);
    click(free);
    run(QStringLiteral("xdotool"), {"mousemove", QString::number(free.x() + 4), QString::number(free.y() + 2)});
    // The hint hides itself after about ten seconds, and on a loaded machine
    // asking every window of ours in turn takes longer than that: one look at
    // the tree a round, and only windows of a bubble's size asked further.
    static const QRegularExpression line(QStringLiteral(
                                             "^\\s*(0x[0-9a-f]+) .*\\(\"stikto\" \"Stikto\"\\)\\s+(\\d+)x(\\d+)[+-]"),
                                         QRegularExpression::MultilineOption);
    QRect bubble;
    // A hint shows once per rest of the pointer: when none has been seen for
    // longer than one stays (a busy program may not have had the sticker
    // active yet when the pointer came to rest), the pointer rests anew.
    QElapsedTimer sinceRest;
    sinceRest.start();
    int nudge = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            if (sinceRest.elapsed() > 15000) {
                run(QStringLiteral("xdotool"),
                    {"mousemove", QString::number(free.x() + 4 + (++nudge % 2) * 3), QString::number(free.y() + 2)});
                sinceRest.restart();
            }
            const QString tree = QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-root", "-tree"}, 20000).out);
            for (auto it = line.globalMatch(tree); it.hasNext();) {
                const auto match = it.next();
                const int width = match.captured(2).toInt(), height = match.captured(3).toInt();
                if (height < 36 || height >= 120 || width <= 60)
                    continue;
                const QString info = QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-id", match.captured(1)}).out);
                if (info.contains("Map State: IsViewable") && info.contains("Override Redirect State: yes")) {
                    bubble = windowGeometry(match.captured(1));
                    return true;
                }
            }
            return false;
        },
        timeoutMs))
        << "no hint";
    // Three lines, each no wider than a short sentence.
    EXPECT_LT(bubble.width(), 320);
    // Its face is dark, as the toolbars' bubbles: once drawn, for a window is
    // mapped before the compositor shows what is painted in it.
    int dark = 0, light = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
            dark = light = 0;
            for (int x = bubble.left() + 2; x < bubble.right() - 2; x += 3) {
                const QColor c = screenPixel({x, bubble.top() + 3});
                (c.lightness() < 60 ? dark : light) += 1;
            }
            return dark > light * 3;
        },
        timeoutMs))
        << dark << " dark and " << light << " light pixels along its top";
    StickerScenarios::screenshot(QStringLiteral("sticker-hint-tooltip"));
}

}  // namespace
