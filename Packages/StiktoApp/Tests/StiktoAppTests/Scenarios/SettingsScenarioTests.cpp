// The settings window as a person meets it on the desktop: opened from the tray
// menu and over D-Bus, centred in the work area above the stickers on every
// workspace; moved by its header and back there after a restart; closed by
// Escape; launch at login written and removed; the Dark card; German; search;
// recording a hot key, and a hot key another program holds.
#include "Scenarios/RunningStikto.h"
#include "Scenarios/StickerWindows.h"
#include "TestSupport/TestSupport.h"

#include "Platform/X11/X11HotKeyBackend.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMargins>
#include <QMimeData>
#include <QRect>
#include <QRegularExpression>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using StickerWindows::stickerWindows;
using TestSupport::run;
using TestSupport::waitUntil;

// Where things are in a fresh English window (700 x 580), from its top-left
// corner.
constexpr QPoint searchField{88, 80};
constexpr QPoint sidebarShortcuts{70, 185};
constexpr QPoint firstResult{438, 86};
constexpr QPoint launchAtLoginSwitch{648, 242};
constexpr QPoint darkCard{593, 423};
constexpr QPoint languagePicker{592, 473};
constexpr QPoint pinClipboardPill{592, 122};
constexpr QPoint toggleAllPill{592, 280};
constexpr QPoint headerDragPoint{520, 20};

QString xprop(const QString& window, const QString& property)
{
    return QString::fromUtf8(run(QStringLiteral("xprop"), {"-id", window, property}).out);
}

// The settings window by its name, when it is mapped.
QString findWindow(const QString& name)
{
    const QString ids = QString::fromUtf8(
        run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", QStringLiteral("^%1$").arg(name)}).out);
    return ids.split(u'\n', Qt::SkipEmptyParts).value(0);
}

QRect geometry(const QString& window)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-id", window}).out);
    const auto number = [&](const char* label) {
        const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"));
        return re.match(info).captured(1).toInt();
    };
    return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height")};
}

// The window manager's frame around the window: left, top, right, bottom.
QMargins frameExtents(const QString& window)
{
    const QString text = xprop(window, QStringLiteral("_NET_FRAME_EXTENTS"));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(text);
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(), m.captured(4).toInt()};
}

QRect workArea()
{
    const QString root = QString::fromUtf8(run(QStringLiteral("xprop"), {"-root", "_NET_WORKAREA"}).out);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(root);
    return {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt()};
}

void clickAt(const QString& window, QPoint point)
{
    const QPoint at = geometry(window).topLeft() + point;
    run(QStringLiteral("xdotool"), {"mousemove", QString::number(at.x()), QString::number(at.y())});
    run(QStringLiteral("xdotool"), {"click", "1"});
}

QImage screenshot(const QString& name)
{
    return QImage(TestSupport::takeScreenshot(name));
}

// The window's pixels as the desktop shows them now.
QImage windowImage(const QString& window)
{
    const QImage screen(TestSupport::takeScreenshot(QStringLiteral("settings-scratch")));
    return screen.copy(geometry(window));
}

// Runs the action and waits until the window shows something else.
bool redrawsAfter(const QString& window, const std::function<void()>& action)
{
    const QImage before = windowImage(window);
    action();
    return waitUntil([&] { return windowImage(window) != before; }, 10000);
}

class SettingsScenario : public StiktoScenarios::RunningStikto {
protected:
    void SetUp() override
    {
        m_expectsCleanExit = true;
        RunningStikto::SetUp();
    }

    TestSupport::ProcessResult gdbus(const QString& method, const QStringList& arguments)
    {
        return run(QStringLiteral("gdbus"),
                   QStringList{"call", "--session", "--dest", "app.nebrik.stikto", "--object-path",
                               "/app/nebrik/stikto", "--method",
                               QStringLiteral("org.freedesktop.Application.") + method} +
                       arguments,
                   20000);
    }

    // Opens the window over D-Bus and waits until it is mapped and placed.
    QString openSettings(const QString& name = QStringLiteral("Settings"))
    {
        const auto opened = gdbus(QStringLiteral("ActivateAction"), {"openSettings", "[]", "{}"});
        EXPECT_EQ(opened.exitCode, 0) << opened.err.toStdString();
        QString window;
        EXPECT_TRUE(waitUntil([&] { return !(window = findWindow(name)).isEmpty(); }, 20000));
        QRect last;
        // Placed once two looks agree.
        waitUntil(
            [&] {
                const QRect now = geometry(window);
                const bool settled = now == last && now.width() > 0;
                last = now;
                return settled;
            },
            5000);
        return window;
    }

    void restart()
    {
        ::kill(pid_t(m_stikto.processId()), SIGTERM);
        ASSERT_TRUE(m_stikto.waitForFinished(10000));
        TestSupport::writeFile(logPath(), {});
        m_stikto.start(TestSupport::stiktoExecutable(), {});
        ASSERT_TRUE(m_stikto.waitForStarted(5000));
        ASSERT_TRUE(waitUntil([&] { return log().contains(QStringLiteral("ms] launch complete in ")); }, 20000));
    }
};

TEST_F(SettingsScenario, OpensCentredAboveTheStickersOnEveryWorkspaceAndEscapeClosesIt)
{
    gdbus(QStringLiteral("Open"), {"['stikto://pin?text=under%20the%20settings']", "{}"});
    ASSERT_TRUE(waitUntil([] { return !stickerWindows().isEmpty(); }, 20000));
    const QString sticker = stickerWindows().first().window;

    const QString window = openSettings();
    ASSERT_FALSE(window.isEmpty());
    // A normal window in the window manager's frame, with a title bar; the
    // whole of it, title bar included, in the middle of the work area.
    const QMargins extents = frameExtents(window);
    EXPECT_GT(extents.top(), 10) << xprop(window, QStringLiteral("_NET_FRAME_EXTENTS")).toStdString();
    const QRect frame = geometry(window).marginsAdded(extents);
    const QRect area = workArea();
    EXPECT_NEAR(frame.center().x(), area.center().x(), 3) << frame.x() << "," << frame.y();
    EXPECT_NEAR(frame.center().y(), area.center().y(), 3);
    EXPECT_TRUE(area.contains(frame)) << frame.y() << " in " << area.y();
    EXPECT_TRUE(xprop(window, QStringLiteral("_NET_WM_DESKTOP")).contains(QStringLiteral("4294967295")));
    // Later in the stacking list is higher.
    const QString stacking =
        QString::fromUtf8(run(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"}).out);
    const qsizetype settingsAt = stacking.indexOf(QString::number(window.toULongLong(nullptr, 0), 16));
    const qsizetype stickerAt = stacking.indexOf(QString::number(sticker.toULongLong(nullptr, 16), 16));
    ASSERT_GE(settingsAt, 0) << stacking.toStdString();
    ASSERT_GE(stickerAt, 0) << stacking.toStdString();
    EXPECT_GT(settingsAt, stickerAt);
    TestSupport::takeScreenshot(QStringLiteral("settings-general-light-en"));

    clickAt(window, {350, 560});
    run(QStringLiteral("xdotool"), {"key", "Escape"});
    EXPECT_TRUE(waitUntil([&] { return findWindow(QStringLiteral("Settings")).isEmpty(); }, 10000));

    // The frame's close button (the right end of openbox's title bar) closes it
    // too, and it opens again.
    const QString again = openSettings();
    ASSERT_FALSE(again.isEmpty());
    const QRect inside = geometry(again);
    const QMargins around = frameExtents(again);
    const QPoint close(inside.right() + around.right() - 10, inside.top() - around.top() / 2);
    run(QStringLiteral("xdotool"), {"mousemove", QString::number(close.x()), QString::number(close.y())});
    TestSupport::takeScreenshot(QStringLiteral("settings-window-frame"));
    run(QStringLiteral("xdotool"), {"click", "1"});
    EXPECT_TRUE(waitUntil([&] { return findWindow(QStringLiteral("Settings")).isEmpty(); }, 10000));
    EXPECT_EQ(m_stikto.state(), QProcess::Running);
    EXPECT_FALSE(openSettings().isEmpty());
}

TEST_F(SettingsScenario, TheTrayMenuOpensSettings)
{
    QString geometryText;
    ASSERT_TRUE(waitUntil(
        [&] {
            geometryText = QString::fromUtf8(
                run(QStringLiteral("xdotool"), {"search", "--classname", "^stikto$", "getwindowgeometry", "%@"}).out);
            return geometryText.contains(QStringLiteral("Geometry: 22x22"));
        },
        20000));
    static const QRegularExpression position(QStringLiteral("Position: (\\d+),(\\d+).*\\n\\s*Geometry: 22x22"));
    const QRegularExpressionMatch icon = position.match(geometryText);
    ASSERT_TRUE(icon.hasMatch()) << geometryText.toStdString();
    run(QStringLiteral("xdotool"), {"mousemove", QString::number(icon.captured(1).toInt() + 11),
                                    QString::number(icon.captured(2).toInt() + 11), "click", "1"});
    // The menu ends with Settings… and Quit: up twice from nothing selected.
    ASSERT_TRUE(waitUntil(
        [] {
            return QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-root", "-tree"}).out)
                .contains(
                    QRegularExpression(QStringLiteral("\\(\"stikto\" \"Stikto\"\\)\\s+([0-9]{3,})x([0-9]{2,})\\+")));
        },
        10000));
    run(QStringLiteral("xdotool"), {"key", "Up", "Up", "Return"});
    EXPECT_TRUE(waitUntil([] { return !findWindow(QStringLiteral("Settings")).isEmpty(); }, 10000));
}

TEST_F(SettingsScenario, DraggingTheHeaderMovesItAndItReopensThereAfterARestart)
{
    const QString window = openSettings();
    const QRect before = geometry(window);
    const QPoint target = before.topLeft() - QPoint(120, 60);
    // On a loaded machine the window manager may take the pointer only after
    // the last step: the button stays down, and the pointer keeps nudging at
    // the target, until the window has arrived. A press that reached the
    // window before it took input moves nothing: the drag is made again from
    // where the window is then.
    bool arrived = false;
    for (int attempt = 0; attempt < 3 && !arrived; ++attempt) {
        const QPoint from = geometry(window).topLeft();
        const QPoint grab = from + headerDragPoint;
        const QPoint offset = target - from;
        run(QStringLiteral("xdotool"), {"mousemove", QString::number(grab.x()), QString::number(grab.y())});
        run(QStringLiteral("xdotool"), {"mousedown", "1"});
        for (int step = 1; step <= 6; ++step)
            run(QStringLiteral("xdotool"), {"mousemove", QString::number(grab.x() + offset.x() * step / 6),
                                            QString::number(grab.y() + offset.y() * step / 6)});
        int nudge = 0;
        arrived = waitUntil(
            [&] {
                if ((geometry(window).topLeft() - target).manhattanLength() <= 4)
                    return true;
                run(QStringLiteral("xdotool"), {"mousemove", QString::number(grab.x() + offset.x() + (nudge++ % 2)),
                                                QString::number(grab.y() + offset.y())});
                return false;
            },
            10000);
        run(QStringLiteral("xdotool"), {"mouseup", "1"});
    }
    ASSERT_TRUE(arrived) << "the header drag did not move the window";
    QRect moved;
    ASSERT_TRUE(waitUntil([&] { return (moved = geometry(window)).topLeft() != before.topLeft(); }, 10000));
    EXPECT_NEAR(moved.x(), before.x() - 120, 4);
    EXPECT_NEAR(moved.y(), before.y() - 60, 4);

    restart();
    const QString again = openSettings();
    EXPECT_EQ(geometry(again).topLeft(), moved.topLeft());
}

TEST_F(SettingsScenario, LaunchAtLoginWritesAndRemovesAValidAutostartEntry)
{
    const QString entry = m_home.configHome() + QStringLiteral("/autostart/app.nebrik.stikto.desktop");
    const QString window = openSettings();
    ASSERT_FALSE(QFile::exists(entry));
    clickAt(window, launchAtLoginSwitch);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(entry); }, 10000));
    const auto valid = run(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(valid.exitCode, 0) << valid.out.toStdString() << valid.err.toStdString();
    EXPECT_TRUE(TestSupport::readFile(entry).contains("Exec="));
    TestSupport::takeScreenshot(QStringLiteral("settings-launch-at-login-on"));
    clickAt(window, launchAtLoginSwitch);
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(entry); }, 10000));
}

TEST_F(SettingsScenario, TheDarkCardDarkensTheWindow)
{
    const QString window = openSettings();
    const QRect frame = geometry(window);
    // A point of the sidebar below its rows: the window's background.
    const QPoint background = frame.topLeft() + QPoint(90, 540);
    const QColor light = screenshot(QStringLiteral("settings-before-dark")).pixelColor(background);
    EXPECT_GT(light.lightness(), 200);
    clickAt(window, darkCard);
    QColor dark;
    EXPECT_TRUE(waitUntil(
        [&] {
            dark = screenshot(QStringLiteral("settings-general-dark-en")).pixelColor(background);
            return dark.lightness() < 60;
        },
        10000))
        << dark.name().toStdString();
}

// The main window, open since the first run, turns dark as soon as Dark is
// chosen, without being closed and opened again.
TEST_F(SettingsScenario, TheDarkCardDarkensAnOpenMainWindowAtOnce)
{
    QString main;
    ASSERT_TRUE(waitUntil([&] { return !(main = findWindow(QStringLiteral(".* \u2014 .*"))).isEmpty(); }, 20000))
        << "the first run shows the main window";
    const QString window = openSettings();
    const QRect settings = geometry(window).marginsAdded(frameExtents(window));
    // A point of the main window's sidebar, below its rows, beside the settings window.
    const QRect mainFrame = geometry(main);
    const QPoint sidebar(mainFrame.left() + 12, mainFrame.bottom() - 60);
    ASSERT_FALSE(settings.contains(sidebar));
    EXPECT_GT(screenshot(QStringLiteral("main-window-before-dark")).pixelColor(sidebar).lightness(), 150);
    clickAt(window, darkCard);
    QColor dark;
    EXPECT_TRUE(waitUntil(
        [&] {
            dark = screenshot(QStringLiteral("main-window-dark-at-once")).pixelColor(sidebar);
            return dark.lightness() < 90;
        },
        10000))
        << dark.name().toStdString();
}

TEST_F(SettingsScenario, ChoosingDeutschRelaysTheWindowInGerman)
{
    const QString window = openSettings();
    // The list opens over the window: System Language, English, Deutsch, ...
    ASSERT_TRUE(redrawsAfter(window, [&] { clickAt(window, languagePicker); }));
    run(QStringLiteral("xdotool"), {"key", "Down", "Down", "Return"});
    EXPECT_TRUE(waitUntil([] { return !findWindow(QStringLiteral("Einstellungen")).isEmpty(); }, 10000))
        << xprop(window, QStringLiteral("WM_NAME")).toStdString();
    TestSupport::takeScreenshot(QStringLiteral("settings-general-light-de"));
}

TEST_F(SettingsScenario, SearchingLoginLaunchListsTheEntryAndItsRowFlashes)
{
    const QString window = openSettings();
    clickAt(window, searchField);
    const QImage page = windowImage(window);
    run(QStringLiteral("xdotool"), {"type", "--delay", "20", "login launch"});
    // One result, where the page's first group was: only the result's row is drawn.
    ASSERT_TRUE(waitUntil(
        [&] {
            const QImage now = windowImage(window);
            return now != page && now.pixelColor(firstResult + QPoint(0, 200)).lightness() > 200 &&
                   now.pixelColor(QPoint(400, 300)) == now.pixelColor(QPoint(600, 450));
        },
        10000));
    TestSupport::takeScreenshot(QStringLiteral("settings-search-login-launch"));
    const QImage results = windowImage(window);
    clickAt(window, firstResult);
    // The general page shows with its behaviour group (the launch-at-login
    // card) lit; the light then fades, so the card changes while nothing else
    // on the page moves.
    QImage first;
    ASSERT_TRUE(waitUntil([&] { return (first = windowImage(window)) != results; }, 5000));
    TestSupport::takeScreenshot(QStringLiteral("settings-search-result-flash"));
    const QRect card(190, 200, 500, 85);
    const auto changedInCard = [&] {
        const QImage now = windowImage(window);
        int differing = 0;
        for (int y = card.top(); y < card.bottom(); ++y)
            for (int x = card.left(); x < card.right(); x += 2)
                differing += now.pixel(x, y) != first.pixel(x, y);
        return differing;
    };
    EXPECT_TRUE(waitUntil([&] { return changedInCard() > 100; }, 8000));
}

// Ctrl+Alt+J held by another X client: this test process, through the same
// grabbing code as the program (J is key code 38; Control and Option).
constexpr Platform::HotKeyCombination ctrlAltJ{38, 0x1800};

TEST_F(SettingsScenario, RecordingCtrlAltKForPinningMakesItPinAndFreesCtrlAltP)
{
    const QString window = openSettings();
    ASSERT_TRUE(redrawsAfter(window, [&] { clickAt(window, sidebarShortcuts); }));
    ASSERT_TRUE(redrawsAfter(window, [&] { clickAt(window, pinClipboardPill); })) << "recording";
    ASSERT_TRUE(redrawsAfter(window, [&] { run(QStringLiteral("xdotool"), {"key", "ctrl+alt+k"}); }));
    TestSupport::takeScreenshot(QStringLiteral("settings-shortcuts-recorded"));
    // Saved: the preferences hold the new chord (K is key code 40).
    const QString defaults = m_home.configHome() + QStringLiteral("/app.nebrik.stikto/defaults.json");
    ASSERT_TRUE(waitUntil(
        [&] { return TestSupport::readFile(defaults).contains("\"stikto.hotkey.pinClipboard.keyCode\": 40"); }, 10000))
        << TestSupport::readFile(defaults).toStdString();

    QGuiApplication::clipboard()->setText(QStringLiteral("pinned by the new chord"));
    ASSERT_TRUE(
        waitUntil([] { return QGuiApplication::clipboard()->text() == QStringLiteral("pinned by the new chord"); }));
    run(QStringLiteral("xdotool"), {"key", "ctrl+alt+k"});
    EXPECT_TRUE(waitUntil([] { return stickerWindows().size() == 1; }, 20000));
    // The old chord is free again: it pins nothing.
    run(QStringLiteral("xdotool"), {"key", "ctrl+alt+p"});
    EXPECT_FALSE(waitUntil([] { return stickerWindows().size() > 1; }, 3000));
}

// Show/Hide All is set to Ctrl+Alt+J while another program holds that chord.
class HeldChordScenario : public SettingsScenario {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_held.grab(ctrlAltJ));
        const QString folder = m_home.configHome() + QStringLiteral("/app.nebrik.stikto");
        ASSERT_TRUE(QDir().mkpath(folder));
        // J is key code 38; Control and Option.
        ASSERT_TRUE(TestSupport::writeFile(folder + QStringLiteral("/defaults.json"),
                                           R"({"stikto.hotkey.toggleAll.enabled": true,
                                               "stikto.hotkey.toggleAll.keyCode": 38,
                                               "stikto.hotkey.toggleAll.modifiers": 6144})"));
        SettingsScenario::SetUp();
    }
    void TearDown() override
    {
        SettingsScenario::TearDown();
        m_held.ungrab(ctrlAltJ);
    }
    Platform::X11HotKeyBackend m_held;
};

TEST_F(HeldChordScenario, ACombinationAnotherProgramHoldsIsReportedAsAConflict)
{
    EXPECT_TRUE(log().contains(QStringLiteral("hot key refused: toggleAll"))) << log().toStdString();
    const QString window = openSettings();
    const QImage general = windowImage(window);
    clickAt(window, sidebarShortcuts);
    ASSERT_TRUE(waitUntil([&] { return windowImage(window) != general; }, 10000));
    TestSupport::takeScreenshot(QStringLiteral("settings-shortcuts-conflict"));
    // The conflicted row carries its note (seen in the screenshot); the tray
    // menu and the launch log name the refusal too.
    EXPECT_EQ(log().count(QStringLiteral("hot key refused: toggleAll")), 1);
}

}  // namespace
