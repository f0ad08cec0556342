// Handling a sticker on the virtual desktop (openbox and picom) as a person
// does, from outside the program that holds it: xdotool presses keys, turns
// the wheel and clicks; xwininfo and xprop read what the window manager and the
// compositor were told; xclip reads the clipboard; ImageMagick takes pixels and
// screenshots.
#include "Platform/X11/X11Window.h"
#include "Scenarios/StickerHostProcess.h"
#include "TestSupport/ScenarioDesktop.h"
#include "TestSupport/TestSupport.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>

using StickerScenarios::activeWindow;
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

// _NET_WM_WINDOW_OPACITY as a fraction; 1 when the property is absent.
double windowOpacity(quint32 window)
{
    static const QRegularExpression value(QStringLiteral("= (\\d+)"));
    const auto match = value.match(property({"-id", hex(window), "_NET_WM_WINDOW_OPACITY"}));
    return match.hasMatch() ? match.captured(1).toDouble() / 0xFFFFFFFFu : 1.0;
}

bool isAbove(quint32 window)
{
    return property({"-id", hex(window), "_NET_WM_STATE"}).contains(QLatin1String("_NET_WM_STATE_ABOVE"));
}

QRgb pixelOnScreen(QPoint at)
{
    const auto result =
        run(QStringLiteral("import"),
            {"-window", "root", "-crop", QStringLiteral("1x1+%1+%2").arg(at.x()).arg(at.y()), "-depth", "8", "rgb:-"});
    const QByteArray& rgb = result.out;
    return rgb.size() >= 3 ? qRgb(uchar(rgb[0]), uchar(rgb[1]), uchar(rgb[2])) : 0;
}

// The mapped window of the sticker host that is centred over the point with
// its bottom edge 12 points above it; 0 when there is none.
quint32 zoomDisplayAbove(QPoint anchor)
{
    static const QRegularExpression line(
        QStringLiteral("(0x[0-9a-fA-F]+) \"StickerScenarioHost\".*?\\s(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)"));
    const QString tree = QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-root", "-children"}).out);
    for (const QString& entry : tree.split(u'\n')) {
        const auto match = line.match(entry);
        if (!match.hasMatch())
            continue;
        const QRect rect(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(2).toInt(),
                         match.captured(3).toInt());
        const quint32 id = match.captured(1).toUInt(nullptr, 16);
        if (rect.y() + rect.height() == anchor.y() - 12 && std::abs(rect.center().x() - anchor.x()) <= 1 &&
            windowInfo(id).viewable)
            return id;
    }
    return 0;
}

void xdotool(const QStringList& args)
{
    const auto result = run(QStringLiteral("xdotool"), args, timeoutMs);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
}

void moveTo(QPoint point)
{
    xdotool({"mousemove", QString::number(point.x()), QString::number(point.y())});
}

// Clicks where the pointer is until the window is active, a click a second:
// the window manager follows a window's input region on its own time, and two
// quick clicks would be a double click, which closes a sticker.
bool clickUntilActive(quint32 window)
{
    for (int attempt = 0; attempt < 15; ++attempt) {
        QThread::msleep(1000);
        run(QStringLiteral("xdotool"), {"click", "1"});
        if (waitUntil([&] { return activeWindow() == window; }, 2000))
            return true;
    }
    return false;
}

// A picture with a gradient, its name on it, and a red band along its left
// side so that turns and mirrors show.
QString picturePng(const QString& folder, QSize size, const QString& name)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(30, 120, 200));
    gradient.setColorAt(1, QColor(240, 180, 40));
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRect(0, 0, size.width() / 8, size.height()), QColor(210, 30, 30));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(std::max(12, size.height() / 6));
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, name);
    painter.end();
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    EXPECT_TRUE(QImageWriter(path, "png").write(image));
    return path;
}

// Black words on white, large enough to be read back.
QString wordsPng(const QString& folder, const QString& words)
{
    QImage image(QSize(520, 140), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, words);
    painter.end();
    const QString path = folder + QStringLiteral("/words.png");
    EXPECT_TRUE(QImageWriter(path, "png").write(image));
    return path;
}

using StickerScenarios::Sticker;

// The host program: a sticker manager taking commands on its standard input.
class StickerHost : public StickerScenarios::StickerHostProcess {
public:
    StickerHost() : StickerHostProcess(timeoutMs) {}
};

class StickerHandlingScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        moveTo({5, 795});
    }

    // Pins a picture with key focus and clicks its middle, as a person does
    // before using its keys.
    Sticker pinAndClick(StickerHost& host, QSize size, const QString& name)
    {
        const Sticker sticker = host.pin("pin key " + picturePng(folder.path(), size, name));
        const QPoint centre = windowInfo(sticker.window).geometry.center();
        moveTo(centre);
        xdotool({"click", "1"});
        EXPECT_TRUE(waitUntil([&] { return activeWindow() == sticker.window; }, timeoutMs));
        return sticker;
    }

    TestSupport::ScopedHome home;
    QTemporaryDir folder;
};

}  // namespace

TEST_F(StickerHandlingScenario, EqualsGrowsTheStickerOneStepAndThePercentageShowsForAMoment)
{
    StickerHost host;
    const Sticker sticker = pinAndClick(host, {300, 200}, "zoom");
    const QRect before = windowInfo(sticker.window).geometry;
    const QPoint anchor = before.center();

    xdotool({"key", "equal"});
    // One step of 1.1 about the pointer, which is at the centre.
    ASSERT_TRUE(waitUntil([&] { return windowInfo(sticker.window).geometry.size() == QSize(330, 220); }, timeoutMs));
    const QRect after = windowInfo(sticker.window).geometry;
    EXPECT_NEAR(after.center().x(), anchor.x(), 1);
    EXPECT_NEAR(after.center().y(), anchor.y(), 1);

    // The zoom display: a window of the program's own centred over the pointer,
    // its bottom edge 12 points above it, showing "110%" in white on black.
    // It shows for a second only: on a loaded machine the screenshot may come
    // too late, so another step shows it again (its colours are what counts).
    quint32 display = 0;
    QRect label;
    int white = 0;
    int dark = 0;
    for (int attempt = 0; attempt < 3 && !(white > 3 && dark > label.width() / 3); ++attempt) {
        if (attempt > 0)
            xdotool({"key", "equal"});
        ASSERT_TRUE(waitUntil([&] { return (display = zoomDisplayAbove(anchor)) != 0; }, 3000));
        label = windowInfo(display).geometry;
        QImage shot(TestSupport::takeScreenshot(QStringLiteral("sticker-zoom-percentage")));
        ASSERT_FALSE(shot.isNull());
        white = 0;
        dark = 0;
        for (int x = label.left(); x <= label.right(); ++x) {
            const int gray = qGray(shot.pixel(x, label.center().y()));
            white += gray > 200;
            dark += gray < 90;
        }
    }
    EXPECT_GT(white, 3);
    EXPECT_GT(dark, label.width() / 3);
    // Gone a second after the last change.
    EXPECT_TRUE(waitUntil([&] { return !windowInfo(display).viewable; }, 5000));
}

TEST_F(StickerHandlingScenario, RTurnsTheStickerAboutItsCentreAndHMirrorsIt)
{
    StickerHost host;
    const Sticker sticker = pinAndClick(host, {300, 200}, "turn");
    const QRect before = windowInfo(sticker.window).geometry;
    xdotool({"key", "r"});
    ASSERT_TRUE(waitUntil([&] { return windowInfo(sticker.window).geometry.size() == QSize(200, 300); }, timeoutMs));
    const QRect turned = windowInfo(sticker.window).geometry;
    EXPECT_NEAR(turned.center().x(), before.center().x(), 1);
    EXPECT_NEAR(turned.center().y(), before.center().y(), 1);
    // The red band that ran down the left side runs along the top now.
    EXPECT_TRUE(waitUntil(
        [&] {
            const QRgb top = pixelOnScreen(turned.topLeft() + QPoint(100, 12));
            return qRed(top) > 180 && qGreen(top) < 80;
        },
        timeoutMs));
    screenshot(QStringLiteral("sticker-rotated"));

    // Mirrored top to bottom, the band is at the bottom.
    xdotool({"key", "v"});
    EXPECT_TRUE(waitUntil(
        [&] {
            const QRgb bottom = pixelOnScreen(turned.bottomLeft() + QPoint(100, -12));
            return qRed(bottom) > 180 && qGreen(bottom) < 80;
        },
        timeoutMs));
    screenshot(QStringLiteral("sticker-flipped"));
}

TEST_F(StickerHandlingScenario, ShiftLeftMovesTenPointsAndEscapeCloses)
{
    StickerHost host;
    const Sticker sticker = pinAndClick(host, {300, 200}, "move");
    const QRect before = windowInfo(sticker.window).geometry;
    xdotool({"key", "shift+Left"});
    EXPECT_TRUE(waitUntil([&] { return windowInfo(sticker.window).geometry == before.translated(-10, 0); }, timeoutMs));
    xdotool({"key", "Up"});
    EXPECT_TRUE(
        waitUntil([&] { return windowInfo(sticker.window).geometry == before.translated(-10, -1); }, timeoutMs));
    xdotool({"key", "Escape"});
    EXPECT_TRUE(waitUntil([&] { return !windowInfo(sticker.window).exists; }, timeoutMs));
}

TEST_F(StickerHandlingScenario, CommandCPutsThePinnedImageOnTheClipboard)
{
    StickerHost host;
    const QString path = picturePng(folder.path(), {240, 160}, "copy");
    const Sticker sticker = host.pin("pin key " + path);
    moveTo(windowInfo(sticker.window).geometry.center());
    xdotool({"click", "1"});
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == sticker.window; }, timeoutMs));
    xdotool({"key", "ctrl+c"});
    QImage copied;
    EXPECT_TRUE(waitUntil(
        [&] {
            copied = QImage::fromData(
                run(QStringLiteral("xclip"), {"-selection", "clipboard", "-o", "-t", "image/png"}).out);
            return !copied.isNull();
        },
        timeoutMs));
    const QImage original(path);
    ASSERT_EQ(copied.size(), original.size());
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), original.convertToFormat(QImage::Format_RGB32));
}

TEST_F(StickerHandlingScenario, CommandWheelFadesToClickThroughAndBackFromAnywhere)
{
    StickerHost host;
    const Sticker below = host.pin("pin " + picturePng(folder.path(), {500, 360}, "below"));
    const Sticker top = pinAndClick(host, {300, 200}, "top");
    const QPoint centre = windowInfo(top.window).geometry.center();
    ASSERT_TRUE(windowInfo(below.window).geometry.contains(centre));

    // A hundred line steps down: half the way.
    xdotool({"keydown", "ctrl", "click", "--repeat", "100", "--delay", "8", "5", "keyup", "ctrl"});
    EXPECT_TRUE(waitUntil([&] { return std::abs(windowOpacity(top.window) - 0.5) < 0.01; }, timeoutMs));
    screenshot(QStringLiteral("sticker-half-transparent"));

    // All the way: transparent, and clicks go to the sticker below.
    xdotool({"keydown", "ctrl", "click", "--repeat", "100", "--delay", "8", "5", "keyup", "ctrl"});
    EXPECT_TRUE(waitUntil([&] { return windowOpacity(top.window) == 0.0; }, timeoutMs));
    EXPECT_EQ(Platform::X11::Window(top.window).inputRegion(), QList<QRect>{});
    // The window manager takes over the empty input region on its own time:
    // click until the click lands below.
    EXPECT_TRUE(clickUntilActive(below.window));

    // The wheel over it now goes to the sticker below (raised by the click),
    // yet it still brings the transparent one back, which then takes clicks
    // over its whole window again.
    xdotool({"keydown", "ctrl", "click", "4", "keyup", "ctrl"});
    EXPECT_TRUE(waitUntil([&] { return windowOpacity(top.window) > 0.0; }, timeoutMs));
    EXPECT_TRUE(waitUntil(
        [&] {
            return Platform::X11::Window(top.window).inputRegion() == QList<QRect>{{0, 0, 300, 200}};
        },
        timeoutMs));
}

TEST_F(StickerHandlingScenario, CommandSSavesTheChosenFileWithTheStickersLoweredMeanwhile)
{
    StickerHost host;
    const Sticker other = host.pin("pin " + picturePng(folder.path(), {200, 140}, "other"));
    const Sticker sticker = pinAndClick(host, {300, 200}, "save");
    ASSERT_TRUE(isAbove(other.window) && isAbove(sticker.window));

    xdotool({"key", "ctrl+s"});
    // The save panel comes up, with the stickers below it.
    QString dialog;
    ASSERT_TRUE(waitUntil(
        [&] {
            dialog = QString::fromUtf8(
                         run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "Save Sticker"}).out)
                         .trimmed()
                         .section(u'\n', 0, 0);
            return !dialog.isEmpty();
        },
        timeoutMs));
    EXPECT_FALSE(isAbove(sticker.window));
    EXPECT_FALSE(isAbove(other.window));
    screenshot(QStringLiteral("sticker-save-panel"));

    const QString target = folder.filePath(QStringLiteral("chosen.png"));
    xdotool({"windowactivate", "--sync", dialog});
    xdotool({"key", "--window", dialog, "ctrl+a"});
    xdotool({"type", "--delay", "20", target});
    xdotool({"key", "Return"});
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(target); }, timeoutMs));
    const QImage saved(target, "png");
    EXPECT_EQ(saved.size(), QSize(300, 200));
    // Every sticker is above again.
    EXPECT_TRUE(waitUntil([&] { return isAbove(sticker.window) && isAbove(other.window); }, timeoutMs));
}

TEST_F(StickerHandlingScenario, CopyAllTextPutsTheWordsOfAPictureOnTheClipboard)
{
    StickerHost host;
    const Sticker sticker = host.pin("pin key " + wordsPng(folder.path(), QStringLiteral("Plain words here")));
    host.command("copy-text " + sticker.id);
    QString text;
    EXPECT_TRUE(waitUntil(
        [&] {
            text = QString::fromUtf8(run(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"}).out);
            return text.contains(QLatin1String("words"));
        },
        60000))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Plain"))) << text.toStdString();
}
