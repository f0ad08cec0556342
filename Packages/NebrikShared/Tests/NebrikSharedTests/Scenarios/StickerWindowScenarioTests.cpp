// Stickers on the virtual desktop (openbox and picom), pinned through the
// sticker manager of a host program and checked from outside as other programs
// see them: xwininfo and xprop read the window manager's view, xdotool clicks,
// ImageMagick takes screenshots, /proc gives the host's memory.
#include "Scenarios/StickerHostProcess.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/ScenarioDesktop.h"
#include "TestSupport/TestSupport.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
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
// A huge image takes a while to decode on a loaded machine.
constexpr int hugeTimeoutMs = 90000;

// Where the window is on the screen and whether it is mapped, as xwininfo says.
// The work area of the first desktop (x, y, width, height), top-left origin.
QRect workArea()
{
    static const QRegularExpression numbers(QStringLiteral("(\\d+), (\\d+), (\\d+), (\\d+)"));
    const auto match = numbers.match(property({"-root", "_NET_WORKAREA"}));
    return QRect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                 match.captured(4).toInt());
}

// Where a sticker of this size is centred in the work area. The sticker's own
// convention has y growing upwards from the bottom of the screen and rounds
// there; mirrored back, on this one-screen desktop.
QRect centredInWorkArea(QSize size, int screenHeight = 800)
{
    const QRect area = workArea();
    const double x = std::round(area.x() + area.width() / 2.0 - size.width() / 2.0);
    const double yUp = std::round(screenHeight - area.y() - area.height() / 2.0 - size.height() / 2.0);
    return QRect(int(x), int(screenHeight - yUp - size.height()), size.width(), size.height());
}

QRgb pixelOnScreen(QPoint at)
{
    const auto result = run(QStringLiteral("import"),
                            {"-window", "root", "-crop", QStringLiteral("1x1+%1+%2").arg(at.x()).arg(at.y()), "rgb:-"});
    const QByteArray& rgb = result.out;
    return rgb.size() >= 3 ? qRgb(uchar(rgb[0]), uchar(rgb[1]), uchar(rgb[2])) : 0;
}

bool writePng(const QImage& image, const QString& path)
{
    return TestSupport::writeFile(path, TestSupport::pngBytes(image));
}

QString gradientPng(const QString& folder, QSize size, const QString& name)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(30, 120, 200));
    gradient.setColorAt(1, QColor(240, 180, 40));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(std::max(12, size.height() / 8));
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, name);
    painter.end();
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    EXPECT_TRUE(writePng(image, path));
    return path;
}

// A picture too large for any screen whose rows are all alike, so that it is
// quick to write and to compress while its decoder still makes every pixel.
QString hugePng(const QString& folder, QSize size, const QString& name)
{
    QImage image(size, QImage::Format_RGB32);
    auto* first = reinterpret_cast<QRgb*>(image.scanLine(0));
    for (int x = 0; x < size.width(); ++x)
        first[x] = qRgb(40 + x * 200 / size.width(), 90, 160);
    for (int y = 1; y < size.height(); ++y)
        std::memcpy(image.scanLine(y), first, size_t(image.bytesPerLine()));
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    EXPECT_TRUE(writePng(image, path));
    return path;
}

QString animatedGif(const QString& folder)
{
    const QString path = folder + QStringLiteral("/traffic.gif");
    const auto result =
        run(QStringLiteral("convert"),
            {"-delay", "25", "-size", "240x160", "xc:#d03a2f", "xc:#e8b21c", "xc:#2f9d4a", "-loop", "0", path}, 60000);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return path;
}

using StickerScenarios::Sticker;

// The host program: a sticker manager taking commands on its standard input.
class StickerHost : public StickerScenarios::StickerHostProcess {
public:
    explicit StickerHost(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
        : StickerHostProcess(timeoutMs, environment)
    {}

    // Pins and waits until each sticker has drawn on screen.
    QList<Sticker> pin(const QString& command, int count, int timeout = timeoutMs)
    {
        send(command);
        QList<Sticker> stickers;
        for (int i = 0; i < count; ++i) {
            const QStringList words = reply(timeout).split(u' ');
            EXPECT_EQ(words.value(0), QStringLiteral("pinned")) << words.join(u' ').toStdString();
            if (words.value(0) != QLatin1String("pinned"))
                break;
            stickers.append({words.value(1), words.value(2).toUInt()});
            EXPECT_TRUE(waitUntil([&] { return windowInfo(stickers.last().window).viewable; }, timeout));
        }
        return stickers;
    }

    void command(const QString& line)
    {
        send(line);
        EXPECT_EQ(reply(), QStringLiteral("ok")) << line.toStdString();
    }
};

class StickerWindowScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The pointer rests in a corner, away from the stickers.
        run(QStringLiteral("xdotool"), {"mousemove", "5", "795"});
    }

    TestSupport::ScopedHome home;
    QTemporaryDir folder;
};

}  // namespace

TEST_F(StickerWindowScenario, AnImageStickerSitsCentredAtItsSizeAboveEverythingOnEveryWorkspace)
{
    StickerHost host;
    const QList<Sticker> stickers = host.pin("pin key " + gradientPng(folder.path(), {300, 200}, "photo"), 1);
    ASSERT_EQ(stickers.size(), 1);
    const Sticker sticker = stickers.first();

    EXPECT_EQ(windowInfo(sticker.window).geometry, centredInWorkArea({300, 200}));
    const QString states = property({"-id", hex(sticker.window), "_NET_WM_STATE"});
    EXPECT_TRUE(states.contains("_NET_WM_STATE_ABOVE")) << states.toStdString();
    EXPECT_TRUE(states.contains("_NET_WM_STATE_SKIP_TASKBAR")) << states.toStdString();
    EXPECT_EQ(property({"-id", hex(sticker.window), "_NET_WM_DESKTOP"}), "_NET_WM_DESKTOP(CARDINAL) = 4294967295");
    EXPECT_EQ(sticker.id, sticker.id.toUpper());
    EXPECT_EQ(property({"-id", hex(sticker.window), "_STIKTO_STICKER_ID"}),
              "_STIKTO_STICKER_ID(UTF8_STRING) = \"" + sticker.id + "\"");
    // Pinned with key focus by the person's action: it is the active window.
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == sticker.window; }, timeoutMs));
    // The middle of the sticker shows the picture (its gradient runs blue to amber).
    const QRgb middle = pixelOnScreen(windowInfo(sticker.window).geometry.center() + QPoint(0, -60));
    EXPECT_GT(qBlue(middle), qRed(middle) / 2) << std::hex << middle;
    screenshot(QStringLiteral("sticker-image"));
}

TEST_F(StickerWindowScenario, AStickerRestoredWithoutKeyFocusBecomesActiveOnlyWhenClicked)
{
    StickerHost host;
    const Sticker focused = host.pin("pin key " + gradientPng(folder.path(), {200, 120}, "first"), 1).value(0);
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == focused.window; }, timeoutMs));
    const Sticker restored = host.pin("restore " + gradientPng(folder.path(), {240, 160}, "restored"), 1).value(0);
    ASSERT_NE(restored.window, 0u);
    // Give the window manager every chance to hand it the focus, then check it did not.
    host.command("show " + restored.id);
    EXPECT_EQ(activeWindow(), focused.window);

    const QRect geometry = windowInfo(restored.window).geometry;
    // Clear of the first sticker, which lies below it about the same centre.
    const QPoint inside(geometry.right() - 10, geometry.bottom() - 10);
    ASSERT_FALSE(windowInfo(focused.window).geometry.contains(inside));
    const auto click = run(QStringLiteral("xdotool"),
                           {"mousemove", QString::number(inside.x()), QString::number(inside.y()), "click", "1"});
    ASSERT_EQ(click.exitCode, 0) << click.err.toStdString();
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == restored.window; }, timeoutMs));
}

TEST_F(StickerWindowScenario, AOneLineNoteIsANoteSizedCard)
{
    StickerHost host;
    const Sticker note = host.pin(QStringLiteral("note Buy oat milk and a lemon"), 1).value(0);
    ASSERT_NE(note.window, 0u);
    // Four tenths of the 1280 pt wide screen, the least height of a note.
    EXPECT_EQ(windowInfo(note.window).geometry, centredInWorkArea({512, 120}));
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == note.window; }, timeoutMs));
    screenshot(QStringLiteral("sticker-note"));
}

TEST_F(StickerWindowScenario, PayloadsOfOneActionCascadeAndOnlyTheLastTakesKeyFocus)
{
    StickerHost host;
    const QList<Sticker> stickers = host.pin("pin key " + gradientPng(folder.path(), {320, 200}, "one") + " " +
                                                 gradientPng(folder.path(), {320, 200}, "two"),
                                             2);
    ASSERT_EQ(stickers.size(), 2);
    const QRect first = windowInfo(stickers[0].window).geometry;
    EXPECT_EQ(first, centredInWorkArea({320, 200}));
    EXPECT_EQ(windowInfo(stickers[1].window).geometry, first.translated(28, 28));
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == stickers[1].window; }, timeoutMs));
    EXPECT_NE(activeWindow(), stickers[0].window);
}

TEST_F(StickerWindowScenario, HiddenStickersLeaveTheScreenAndComeBackOnEveryWorkspaceAndClosedOnesAreGone)
{
    StickerHost host;
    const Sticker sticker = host.pin("pin " + gradientPng(folder.path(), {260, 180}, "away"), 1).value(0);
    ASSERT_NE(sticker.window, 0u);
    const QRect shown = windowInfo(sticker.window).geometry;

    host.command("hide " + sticker.id);
    EXPECT_TRUE(waitUntil([&] { return !windowInfo(sticker.window).viewable; }, timeoutMs));
    host.command("show " + sticker.id);
    EXPECT_TRUE(waitUntil([&] { return windowInfo(sticker.window).viewable; }, timeoutMs));
    EXPECT_EQ(windowInfo(sticker.window).geometry, shown);
    EXPECT_TRUE(waitUntil(
        [&] {
            return property({"-id", hex(sticker.window), "_NET_WM_DESKTOP"}).endsWith(QLatin1String("4294967295"));
        },
        timeoutMs));
    EXPECT_TRUE(property({"-id", hex(sticker.window), "_NET_WM_STATE"}).contains("_NET_WM_STATE_ABOVE"));

    host.command("close " + sticker.id);
    EXPECT_TRUE(waitUntil([&] { return !windowInfo(sticker.window).exists; }, timeoutMs));
    host.send("hide " + sticker.id);
    EXPECT_TRUE(host.reply().startsWith(QLatin1String("error no sticker")));
}

TEST_F(StickerWindowScenario, AnAnimatedGifPlaysOnItsSticker)
{
    StickerHost host;
    const Sticker gif = host.pin("pin key " + animatedGif(folder.path()), 1).value(0);
    ASSERT_NE(gif.window, 0u);
    const QRect geometry = windowInfo(gif.window).geometry;
    EXPECT_EQ(geometry, centredInWorkArea({240, 160}));
    // The three frames are red, amber and green: the middle pixel changes.
    QSet<QRgb> seen;
    EXPECT_TRUE(waitUntil(
        [&] {
            seen.insert(pixelOnScreen(geometry.center()));
            return seen.size() >= 2;
        },
        timeoutMs));
    screenshot(QStringLiteral("sticker-gif"));
}

TEST_F(StickerWindowScenario, AHugeImageIsBoundedOnScreenAndInMemory)
{
    const QString medium = hugePng(folder.path(), {2000, 1500}, "medium");
    const QString huge = hugePng(folder.path(), {9000, 7000}, "huge");
    const QRect area = workArea();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    double heldByTheSanitizer = 0;
#ifdef STIKTO_SANITIZED
    // AddressSanitizer keeps freed blocks resident to catch late uses, 256 MiB
    // by default: the huge image's freed decode buffers would count here. The
    // hosts keep 16 MiB of them, and the bound allows for those.
    const QString options = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       (options.isEmpty() ? QString() : options + u':') + QStringLiteral("quarantine_size_mb=16"));
    heldByTheSanitizer = 16 * 1024;
#endif

    qint64 mediumKilobytes = 0;
    {
        StickerHost host(environment);
        const Sticker sticker = host.pin("pin key " + medium, 1, hugeTimeoutMs).value(0);
        ASSERT_NE(sticker.window, 0u);
        host.command("show " + sticker.id);
        mediumKilobytes = host.residentKilobytes();
    }
    StickerHost host(environment);
    const Sticker sticker = host.pin("pin key " + huge, 1, hugeTimeoutMs).value(0);
    ASSERT_NE(sticker.window, 0u);
    ASSERT_GT(mediumKilobytes, 0);
    // The sticker drops the pixels it cannot show right after it first appears;
    // the decoder's own buffers are gone by then.
    qint64 hugeKilobytes = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
            hugeKilobytes = host.residentKilobytes();
            return double(hugeKilobytes) < 1.5 * double(mediumKilobytes) + heldByTheSanitizer;
        },
        hugeTimeoutMs));
    std::printf("resident: %lld kB with 2000 x 1500, %lld kB with 9000 x 7000\n", (long long)mediumKilobytes,
                (long long)hugeKilobytes);

    // Shrunk into the work area, keeping its proportions.
    const QRect geometry = windowInfo(sticker.window).geometry;
    EXPECT_LE(geometry.width(), area.width());
    EXPECT_LE(geometry.height(), area.height());
    EXPECT_NEAR(double(geometry.width()) / geometry.height(), 9000.0 / 7000.0, 0.01);
}
