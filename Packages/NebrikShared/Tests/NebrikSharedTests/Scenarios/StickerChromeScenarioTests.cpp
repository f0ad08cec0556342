// A sticker's chrome and context menu on the virtual desktop (openbox and
// picom), driven from outside as a person would with xdotool and checked as
// other programs see them: the chrome is a window transient for its sticker,
// found and measured with xprop and xwininfo.
#include "Scenarios/StickerHostProcess.h"
#include "TestSupport/ScenarioDesktop.h"
#include "TestSupport/TestSupport.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

using StickerScenarios::hex;
using StickerScenarios::property;
using StickerScenarios::screenshot;
using StickerScenarios::WindowInfo;
using StickerScenarios::windowInfo;
using TestSupport::run;
using TestSupport::waitUntil;

namespace {

// Generous: the desktop shares the machine with builds.
constexpr int timeoutMs = 30000;

// The windows of the host program, visible or not.
QList<quint32> hostWindows(bool onlyVisible = false)
{
    QStringList args{"search"};
    if (onlyVisible)
        args << "--onlyvisible";
    args << "--class"
         << "StickerScenarioHost";
    QList<quint32> windows;
    for (const QByteArray& line : run(QStringLiteral("xdotool"), args).out.split('\n'))
        if (!line.trimmed().isEmpty())
            windows.append(line.trimmed().toUInt());
    return windows;
}

// The chrome of a sticker once it has been shown: the utility window transient
// for it (its help tag is a tooltip window, transient for it too).
quint32 chromeOf(quint32 sticker)
{
    for (const quint32 window : hostWindows(true)) {
        if (window == sticker)
            continue;
        const QString hints = property({"-id", hex(window), "WM_TRANSIENT_FOR", "_NET_WM_WINDOW_TYPE"});
        if (hints.contains("window id # " + hex(sticker)) && hints.contains("_NET_WM_WINDOW_TYPE_UTILITY"))
            return window;
    }
    return 0;
}

void xdotool(const QStringList& args)
{
    const auto result = run(QStringLiteral("xdotool"), args);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
}

void moveTo(QPoint at)
{
    xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
}

// A pointer that arrives and moves a little, as a hand does.
void hover(QPoint at)
{
    moveTo(at + QPoint(-3, 0));
    moveTo(at);
}

// Shows a sticker's chrome with the pointer at `at` and returns it.
quint32 revealChrome(quint32 sticker, QPoint at)
{
    hover(at);
    quint32 chrome = 0;
    waitUntil([&] { return (chrome = chromeOf(sticker)) != 0; }, timeoutMs);
    return chrome;
}

QString gradientPng(const QString& folder, QSize size, const QString& name)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(30, 120, 200));
    gradient.setColorAt(1, QColor(240, 180, 40));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    EXPECT_TRUE(QImageWriter(path, "png").write(image));
    return path;
}

using StickerScenarios::Sticker;

// The host program: a sticker manager taking commands on its standard input.
class StickerHost : public StickerScenarios::StickerHostProcess {
public:
    StickerHost() : StickerHostProcess(timeoutMs) {}
};

class StickerChromeScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        moveTo({5, 795});
    }

    // Pins a 400 × 200 image and shows its chrome with the pointer in the top
    // band of the sticker.
    void pinImageWithChrome(StickerHost& host)
    {
        sticker = host.pin("pin key " + gradientPng(folder.path(), {400, 200}, "photo"));
        ASSERT_NE(sticker.window, 0u);
        frame = windowInfo(sticker.window).geometry;
        // Nothing but the sticker shows before the pointer comes.
        EXPECT_EQ(hostWindows(true), QList<quint32>{sticker.window});
        chrome = revealChrome(sticker.window, {frame.center().x(), frame.top() + 4});
        ASSERT_NE(chrome, 0u) << "no chrome window transient for the sticker";
        // It may still be fading in; the geometry is final.
        row = windowInfo(chrome).geometry;
    }

    TestSupport::ScopedHome home;
    QTemporaryDir folder;
    Sticker sticker;
    QRect frame;
    quint32 chrome = 0;
    QRect row;
};

}  // namespace

TEST_F(StickerChromeScenario, TheTopBandShowsTheChrome6PxAboveAndLeavingHidesIt)
{
    StickerHost host;
    pinImageWithChrome(host);
    // The row's bottom edge 6 px above the sticker's top; a 400 px sticker has
    // room for the spread row, 8 px inside each side.
    EXPECT_EQ(row.bottom() + 1, frame.top() - 6);
    EXPECT_EQ(row.left(), frame.left() + 8);
    EXPECT_EQ(row.right() + 1, frame.right() + 1 - 8);
    // It never takes the focus from the sticker.
    EXPECT_FALSE(property({"-id", hex(chrome), "WM_HINTS"}).contains("Client accepts input or input focus: True"));
    screenshot(QStringLiteral("chrome-image-light"));

    // Moving onto the chrome keeps it; leaving sticker and chrome hides it.
    hover(row.center());
    EXPECT_TRUE(windowInfo(chrome).viewable);
    moveTo({5, 795});
    QElapsedTimer left;
    left.start();
    EXPECT_TRUE(waitUntil([&] { return !windowInfo(chrome).viewable; }, timeoutMs));
    std::printf("chrome unmapped %lld ms after the pointer left\n", left.elapsed());
    EXPECT_TRUE(windowInfo(sticker.window).viewable);

    host.command(QStringLiteral("appearance dark"));
    hover({frame.center().x(), frame.top() + 4});
    ASSERT_TRUE(waitUntil([&] { return windowInfo(chrome).viewable; }, timeoutMs));
    screenshot(QStringLiteral("chrome-image-dark"));
}

TEST_F(StickerChromeScenario, ANoteShowsItsChromeWhileThePointerMovesAndHidesItASecondAfter)
{
    StickerHost host;
    for (const QString& appearance : {QStringLiteral("light"), QStringLiteral("dark")}) {
        host.command("appearance " + appearance);
        const Sticker note = host.pin("note Call the plumber about the kitchen tap, " + appearance);
        const QRect frame = windowInfo(note.window).geometry;
        hover(frame.center());
        // From the pointer's last movement.
        QElapsedTimer still;
        still.start();
        quint32 chrome = 0;
        // A move that came before the new note followed the pointer shows
        // nothing: the pointer moves again, as a person's would.
        ASSERT_TRUE(waitUntil(
            [&] {
                if ((chrome = chromeOf(note.window)) != 0)
                    return true;
                if (still.elapsed() > 3000) {
                    hover(frame.center());
                    still.start();
                }
                return false;
            },
            timeoutMs));
        EXPECT_EQ(windowInfo(chrome).geometry.bottom() + 1, frame.top() - 6);
        screenshot("chrome-note-" + appearance);
        // The pointer rests inside: the chrome goes a second after its last move.
        EXPECT_TRUE(waitUntil([&] { return !windowInfo(chrome).viewable; }, timeoutMs));
        EXPECT_GE(still.elapsed(), 1000);
        host.command("close " + note.id);
        moveTo({5, 795});
    }
}

TEST_F(StickerChromeScenario, DraggingTheChromeMovesTheStickerAndTheChromeFollows)
{
    StickerHost host;
    pinImageWithChrome(host);
    // The leading capsule's edge, beside its buttons: the move area.
    const QPoint grip(row.left() + 3, row.center().y());
    moveTo(grip);
    xdotool({"mousedown", "1"});
    for (const int step : {10, 25, 40, 50})
        moveTo(grip + QPoint(step, 0));
    xdotool({"mouseup", "1"});
    EXPECT_TRUE(waitUntil([&] { return windowInfo(sticker.window).geometry == frame.translated(50, 0); }, timeoutMs))
        << windowInfo(sticker.window).geometry.x() << " instead of " << frame.x() + 50;
    EXPECT_TRUE(waitUntil([&] { return windowInfo(chrome).geometry == row.translated(50, 0); }, timeoutMs));
    EXPECT_TRUE(windowInfo(chrome).viewable);
}

TEST_F(StickerChromeScenario, TheCloseControlRemovesTheStickerAndItsChrome)
{
    StickerHost host;
    pinImageWithChrome(host);
    // The last button of the trailing capsule.
    hover({row.right() - 6 - 10, row.center().y()});
    xdotool({"click", "1"});
    EXPECT_TRUE(waitUntil([&] { return !windowInfo(sticker.window).exists; }, timeoutMs));
    EXPECT_TRUE(waitUntil([&] { return !windowInfo(chrome).exists; }, timeoutMs));
}

TEST_F(StickerChromeScenario, TheOpacitySliderFadesTheStickerThroughTheCompositor)
{
    StickerHost host;
    pinImageWithChrome(host);
    const auto opacity = [&] {
        static const QRegularExpression value(QStringLiteral("= (\\d+)"));
        const auto match = value.match(property({"-id", hex(sticker.window), "_NET_WM_WINDOW_OPACITY"}));
        return match.hasMatch() ? match.captured(1).toDouble() / 0xFFFFFFFFu : 1.0;
    };
    EXPECT_EQ(opacity(), 1.0);
    // The middle capsule sits centred over the sticker: an icon, then the 84 px
    // slider whose knob stands at its right end, then the percentage.
    const int middleLeft = frame.center().x() - 76;
    const QPoint knob(middleLeft + 6 + 14 + 5 + 84 - 6, row.center().y());
    hover(knob);
    xdotool({"mousedown", "1"});
    for (const int step : {-10, -25, -42})
        moveTo(knob + QPoint(step, 0));
    xdotool({"mouseup", "1"});
    EXPECT_TRUE(waitUntil([&] { return opacity() < 0.7 && opacity() > 0.3; }, timeoutMs)) << opacity();
    screenshot(QStringLiteral("chrome-opacity"));
}

TEST_F(StickerChromeScenario, ARightClickOpensTheMenuAndItsKeysWorkWhileItIsOpen)
{
    StickerHost host;
    sticker = host.pin("pin key " + gradientPng(folder.path(), {300, 200}, "menu"));
    frame = windowInfo(sticker.window).geometry;
    const QList<quint32> before = hostWindows(true);
    hover(frame.center());
    xdotool({"click", "3"});
    quint32 menu = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const quint32 window : hostWindows(true))
                if (!before.contains(window) && windowInfo(window).geometry.height() > 200)
                    menu = window;
            return menu != 0;
        },
        timeoutMs));
    // Let the menu finish drawing before the picture.
    waitUntil([] { return false; }, 400);
    screenshot(QStringLiteral("context-menu-image"));

    // "=" zooms in by one step while the menu is open, and the menu closes.
    xdotool({"key", "equal"});
    EXPECT_TRUE(waitUntil([&] { return windowInfo(sticker.window).geometry.size() == QSize(330, 220); }, timeoutMs))
        << windowInfo(sticker.window).geometry.width();
    EXPECT_TRUE(waitUntil([&] { return !windowInfo(menu).viewable; }, timeoutMs));
}

TEST_F(StickerChromeScenario, DraggingACornerOfAnImageKeepsItsAspect)
{
    StickerHost host;
    sticker = host.pin("pin key " + gradientPng(folder.path(), {300, 200}, "corner"));
    frame = windowInfo(sticker.window).geometry;
    // Just inside the bottom-right corner, then mostly sideways.
    const QPoint corner(frame.right() - 2, frame.bottom() - 2);
    hover(corner);
    xdotool({"mousedown", "1"});
    for (const QPoint step : {QPoint(20, 2), QPoint(40, 6), QPoint(60, 10)})
        moveTo(corner + step);
    xdotool({"mouseup", "1"});
    EXPECT_TRUE(waitUntil([&] { return windowInfo(sticker.window).geometry.width() > 330; }, timeoutMs))
        << windowInfo(sticker.window).geometry.width();
    const QRect resized = windowInfo(sticker.window).geometry;
    EXPECT_NEAR(double(resized.width()) / resized.height(), 1.5, 0.02) << resized.width() << " x " << resized.height();
    // The opposite corner stays.
    EXPECT_EQ(resized.topLeft(), frame.topLeft());
}
