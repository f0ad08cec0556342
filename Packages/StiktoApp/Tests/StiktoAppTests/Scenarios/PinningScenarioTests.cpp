// Pinning as the person and other programs do it on the desktop: the clipboard
// by its hot key, a note from a second start, a URL over D-Bus, nothing from an
// empty or concealed clipboard; the tray icon in the tray; and a launch that
// leaves the heavy media libraries unloaded.
#include "Scenarios/RunningStikto.h"
#include "Scenarios/StickerWindows.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/TestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using StickerWindows::StickerWindow;
using StickerWindows::stickerWindows;
using TestSupport::run;
using TestSupport::waitUntil;

// Whether a window of the given class is embedded in trayer's panel: the tray
// icon's window is a child of the panel in the window tree.
bool isEmbeddedInTray(const QString& windowClass)
{
    const QStringList lines =
        QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-root", "-tree"}, 20000).out).split(u'\n');
    const auto indent = [](const QString& text) { return text.size() - text.trimmed().size(); };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].contains(QStringLiteral("(\"panel\" \"trayer\")")))
            continue;
        for (qsizetype j = i + 1; j < lines.size() && indent(lines[j]) > indent(lines[i]); ++j)
            if (lines[j].contains(windowClass))
                return true;
    }
    return false;
}

QByteArray pngBytes(QColor color)
{
    return TestSupport::filledPng({160, 100}, color);
}

class PinningScenario : public StiktoScenarios::RunningStikto {
protected:
    void SetUp() override
    {
        // Each test starts from an empty clipboard that nobody owns.
        QGuiApplication::clipboard()->clear();
        // No first-run window: a pin leaves the keys with a window of the
        // program's that has them, and the hot key here pins from the desktop.
        ASSERT_TRUE(TestSupport::writeFile(m_home.configHome() + QStringLiteral("/app.nebrik.stikto/defaults.json"),
                                           R"({"stikto.onboardingCompleted": true})"));
        m_expectsCleanExit = true;
        RunningStikto::SetUp();
    }

    bool waitForStickers(qsizetype count)
    {
        return waitUntil([&] { return stickerWindows().size() >= count; }, 20000);
    }
    // The request lines the program logged, in order.
    qsizetype requestCount() const { return log().count(QStringLiteral("[stikto.app] info: request ")); }
    TestSupport::ProcessResult gdbus(const QString& method, const QStringList& arguments)
    {
        return run(QStringLiteral("gdbus"),
                   QStringList{"call", "--session", "--dest", "app.nebrik.stikto", "--object-path",
                               "/app/nebrik/stikto", "--method",
                               QStringLiteral("org.freedesktop.Application.") + method} +
                       arguments,
                   20000);
    }
};

TEST_F(PinningScenario, TheHotKeyPinsACopiedImageAsAStickerThatTakesTheFocus)
{
    const QString image = m_home.path() + QStringLiteral("/copied.png");
    ASSERT_TRUE(TestSupport::writeFile(image, pngBytes(QColor(200, 60, 60))));
    const auto copied = run(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "image/png", "-i", image});
    ASSERT_EQ(copied.exitCode, 0) << copied.err.toStdString();
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::clipboard()->mimeData()->hasFormat("image/png"); }, 10000));

    run(QStringLiteral("xdotool"), {"key", "ctrl+alt+p"});
    ASSERT_TRUE(waitForStickers(1)) << log().toStdString();
    const QList<StickerWindow> stickers = stickerWindows();
    ASSERT_EQ(stickers.size(), 1);
    // The press's own time lets the new sticker take the focus from the desktop.
    EXPECT_TRUE(waitUntil(
        [&] {
            const QString active = QString::fromUtf8(run(QStringLiteral("xprop"), {"-root", "_NET_ACTIVE_WINDOW"}).out);
            return active.trimmed().endsWith(QString::number(stickers[0].window.toUInt(nullptr, 16), 16));
        },
        10000));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("pinning-hot-key-image")).isEmpty());
}

// Super+H on the sticker hides every sticker; nothing of Stikto's then takes
// keys, so the same chord pressed anywhere brings them back.
TEST_F(PinningScenario, SuperHHidesEveryStickerAndTheSameKeyBringsThemBack)
{
    // An ImageMagick picture of an odd width beside the note.
    const QString image = m_home.path() + QStringLiteral("/odd.png");
    ASSERT_EQ(run(QStringLiteral("convert"), {"-size", "173x61", "gradient:orange-navy", image}).exitCode, 0);
    ASSERT_EQ(gdbus(QStringLiteral("Open"),
                    {QStringLiteral("['stikto://pin?text=Hidden%20and%20back', 'file://%1']").arg(image), "{}"})
                  .exitCode,
              0);
    ASSERT_TRUE(waitForStickers(2)) << log().toStdString();
    const QList<StickerWindow> stickers = stickerWindows();
    run(QStringLiteral("xdotool"), {"mousemove", "--window", stickers[0].window, "20", "20", "click", "1"});
    ASSERT_TRUE(waitUntil(
        [&] {
            const QString active = QString::fromUtf8(run(QStringLiteral("xprop"), {"-root", "_NET_ACTIVE_WINDOW"}).out);
            return active.trimmed().endsWith(QString::number(stickers[0].window.toUInt(nullptr, 16), 16));
        },
        10000));

    run(QStringLiteral("xdotool"), {"key", "super+h"});
    ASSERT_TRUE(waitUntil([] { return stickerWindows().isEmpty(); }, 20000)) << "Super+H hid nothing";
    TestSupport::takeScreenshot(QStringLiteral("pinning-super-h-hidden"));

    // The pointer over the empty desktop: no window of Stikto's has the keys.
    run(QStringLiteral("xdotool"), {"mousemove", "5", "5"});
    run(QStringLiteral("xdotool"), {"key", "super+h"});
    EXPECT_TRUE(waitUntil([] { return stickerWindows().size() == 2; }, 20000)) << log().toStdString();
    TestSupport::takeScreenshot(QStringLiteral("pinning-super-h-back"));

    // Once they show, the key is the desktop's again: another press reaches no
    // hidden-sticker grab (the stickers have no focus) and changes nothing.
    run(QStringLiteral("xdotool"), {"key", "super+h"});
    EXPECT_FALSE(waitUntil([] { return stickerWindows().size() != 2; }, 1500));
}

TEST_F(PinningScenario, ASecondStartWithATextURLPinsANoteInTheRunningCopy)
{
    QProcess second;
    second.start(TestSupport::stiktoExecutable(), {QStringLiteral("stikto://pin?text=Buy%20milk")});
    ASSERT_TRUE(second.waitForStarted(5000));
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    ASSERT_TRUE(waitForStickers(1)) << log().toStdString();
    EXPECT_EQ(stickerWindows().size(), 1);
    EXPECT_EQ(m_stikto.state(), QProcess::Running);
    TestSupport::takeScreenshot(QStringLiteral("pinning-note-from-second-start"));
}

TEST_F(PinningScenario, AURLOpenedOverDBusPinsALink)
{
    const auto opened = gdbus("Open", {"['stikto://pin?url=https://example.com/page']", "{}"});
    EXPECT_EQ(opened.exitCode, 0) << opened.err.toStdString();
    ASSERT_TRUE(waitForStickers(1)) << log().toStdString();
}

TEST_F(PinningScenario, NothingIsPinnedFromAnEmptyOrAConcealedClipboard)
{
    // Empty: the hot key and the URL pin nothing, and the program lives on.
    run(QStringLiteral("xdotool"), {"key", "ctrl+alt+p"});
    const auto empty = gdbus("Open", {"['stikto://clipboard']", "{}"});
    EXPECT_EQ(empty.exitCode, 0) << empty.err.toStdString();
    ASSERT_TRUE(waitUntil([&] { return requestCount() >= 1; }, 20000));

    // A password manager's copy: the text with KDE's hint, served by this test.
    auto* secret = new QMimeData;
    secret->setData(QStringLiteral("text/plain;charset=utf-8"), "correct horse battery staple");
    secret->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
    QGuiApplication::clipboard()->setMimeData(secret);
    const auto targets =
        TestSupport::runServing(QStringLiteral("xclip"), {"-selection", "clipboard", "-o", "-t", "TARGETS"});
    ASSERT_TRUE(targets.out.contains("x-kde-passwordManagerHint")) << targets.out.toStdString();
    // A second start runs the URL, as a link clicked in a browser would.
    QProcess second;
    second.start(TestSupport::stiktoExecutable(), {QStringLiteral("stikto://clipboard")});
    ASSERT_TRUE(second.waitForStarted(5000));
    ASSERT_TRUE(waitUntil([&] { return second.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_TRUE(waitUntil([&] { return log().contains(QStringLiteral("concealed is not pinned")); }, 20000))
        << log().toStdString();

    // Give a wrongly made sticker every chance to appear, then look.
    const auto ping = gdbus("Activate", {"{}"});
    EXPECT_EQ(ping.exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return requestCount() >= 3; }, 20000));
    EXPECT_TRUE(stickerWindows().isEmpty());
    EXPECT_EQ(m_stikto.state(), QProcess::Running);
}

// Two notes of the same size pinned from the clipboard one after the other
// would land on one place: the second moves one cascade step right and down,
// so that both are seen.
TEST_F(PinningScenario, TwoPinsFromTheClipboardAreBothVisible)
{
    const auto geometry = [](const QString& window) {
        const QString info = QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-id", window}).out);
        const auto number = [&](const char* name) {
            const QRegularExpression field(QString::fromLatin1(name) + QStringLiteral(":\\s+(-?\\d+)"));
            return field.match(info).captured(1).toInt();
        };
        return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                     number("Height"));
    };
    QList<QRect> frames;
    for (const char* text : {"first note", "other note"}) {
        const auto copied = run(QStringLiteral("xclip"), {"-selection", "clipboard", "-i"}, 10000, text);
        ASSERT_EQ(copied.exitCode, 0) << copied.err.toStdString();
        const auto pinned = gdbus("Open", {"['stikto://clipboard']", "{}"});
        ASSERT_EQ(pinned.exitCode, 0) << pinned.err.toStdString();
        ASSERT_TRUE(waitForStickers(frames.size() + 1)) << log().toStdString();
    }
    for (const StickerWindow& sticker : stickerWindows())
        frames << geometry(sticker.window);
    ASSERT_EQ(frames.size(), 2);
    std::sort(frames.begin(), frames.end(), [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
    EXPECT_EQ(frames[0].size(), frames[1].size()) << "the case where one would hide the other whole";
    EXPECT_EQ(frames[1].topLeft() - frames[0].topLeft(), QPoint(28, 28));
    TestSupport::takeScreenshot(QStringLiteral("two-clipboard-pins-both-visible"));
}

TEST_F(PinningScenario, ALogoutEndsTheProgramWithItsStickersStillOnScreen)
{
    const auto opened = gdbus("Open", {"['stikto://pin?text=still%20here']", "{}"});
    EXPECT_EQ(opened.exitCode, 0) << opened.err.toStdString();
    ASSERT_TRUE(waitForStickers(1)) << log().toStdString();
    ::kill(pid_t(m_stikto.processId()), SIGTERM);
    ASSERT_TRUE(m_stikto.waitForFinished(5000));
    EXPECT_EQ(m_stikto.exitCode(), 0);
    EXPECT_TRUE(log().contains(QStringLiteral("applicationWillTerminate \u2014 clean exit")));
}

TEST_F(PinningScenario, TheTrayIconSitsInTheTray)
{
    ASSERT_TRUE(waitUntil([] { return isEmbeddedInTray(QStringLiteral("(\"stikto\" \"Stikto\")")); }, 20000))
        << run(QStringLiteral("xwininfo"), {"-root", "-tree"}).out.toStdString();
    EXPECT_FALSE(log().contains(QStringLiteral("no system tray")));

    // A click on the icon opens its menu.
    const QString geometry = QString::fromUtf8(
        run(QStringLiteral("xdotool"), {"search", "--classname", "^stikto$", "getwindowgeometry", "%@"}).out);
    static const QRegularExpression position(QStringLiteral("Position: (\\d+),(\\d+).*\\n\\s*Geometry: 22x22"));
    const QRegularExpressionMatch icon = position.match(geometry);
    ASSERT_TRUE(icon.hasMatch()) << geometry.toStdString();
    const int x = icon.captured(1).toInt() + 11, y = icon.captured(2).toInt() + 11;
    run(QStringLiteral("xdotool"), {"mousemove", QString::number(x), QString::number(y), "click", "1"});
    const auto menuShown = [] {
        const QString tree = QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-root", "-tree"}).out);
        static const QRegularExpression menu(
            QStringLiteral("\\(\"stikto\" \"Stikto\"\\)\\s+([0-9]{3,})x([0-9]{2,})\\+"));
        return menu.match(tree).hasMatch();
    };
    EXPECT_TRUE(waitUntil(menuShown, 10000));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("pinning-tray-icon-menu")).isEmpty());
    run(QStringLiteral("xdotool"), {"key", "Escape"});
}

TEST_F(PinningScenario, TheLaunchLeavesTheHeavyLibrariesUnloaded)
{
    const QString maps =
        QString::fromUtf8(TestSupport::readFile(QStringLiteral("/proc/%1/maps").arg(m_stikto.processId())));
    ASSERT_FALSE(maps.isEmpty());
    for (const char* library :
         {"libQt6Multimedia", "libQt6Pdf", "libQt6WebEngine", "libtesseract", "libavcodec", "libavformat", "libZXing",
          "libespeak", "libsecret", "libcrypto", "libcld2", "libQt6Network"})
        EXPECT_FALSE(maps.contains(QLatin1String(library))) << library;
}

}  // namespace
