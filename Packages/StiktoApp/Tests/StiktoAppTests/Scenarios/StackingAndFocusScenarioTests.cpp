// Where new stickers go and which window stays on top and keeps the keys, as a
// person meets it on the test desktop: a note pinned after a picture was nudged
// with the arrow keys does not hide it; the main window comes above the
// stickers and a notice while it is active and drops back once a sticker is
// clicked; a pin made while the main window is active (again from its history,
// or from the command line) leaves Ctrl+W to the main window. Seen through
// xdotool, xwininfo and the window manager's stacking list.
#include "Scenarios/RunningStikto.h"
#include "Scenarios/StickerWindows.h"
#include "TestSupport/ScenarioDesktop.h"
#include "TestSupport/TestSupport.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace {

using StickerScenarios::hex;
using StickerScenarios::screenshot;
using StickerScenarios::windowInfo;
using StickerWindows::stickerWindows;
using TestSupport::run;
using TestSupport::waitUntil;
using Window = StickerScenarios::WindowInfo;

#ifdef STIKTO_SANITIZED
constexpr int slowdown = 3;
#else
constexpr int slowdown = 1;
#endif
// Generous: the desktop shares the machine with builds.
constexpr int timeoutMs = 30000 * slowdown;

void xdotool(const QStringList& args)
{
    const auto result = run(QStringLiteral("xdotool"), args, timeoutMs);
    EXPECT_EQ(result.exitCode, 0) << args.join(u' ').toStdString() << ": " << result.err.toStdString();
}

quint32 number(const QString& window)
{
    return window.toUInt(nullptr, 16);
}

class StackingAndFocusScenario : public StiktoScenarios::StiktoInItsHome {
protected:
    StackingAndFocusScenario() : StiktoInItsHome(StiktoScenarios::quitTimeoutMs) {}

    void SetUp() override
    {
        // No first-run window in the way.
        ASSERT_TRUE(TestSupport::writeFile(m_home.configHome() + QStringLiteral("/app.nebrik.stikto/defaults.json"),
                                           R"({"stikto.onboardingCompleted": true})"));
    }
    void start() { startUntilRestored(timeoutMs); }

    // Runs the program's command line, as a person would in a terminal.
    void open(const QString& argument)
    {
        const auto result = run(TestSupport::stiktoExecutable(), {argument}, timeoutMs);
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    }
    // The window of the sticker that came up after `before`.
    QString newSticker(const QList<StickerWindows::StickerWindow>& before)
    {
        QString found;
        EXPECT_TRUE(waitUntil(
            [&] {
                for (const StickerWindows::StickerWindow& now : stickerWindows())
                    if (std::none_of(before.begin(), before.end(),
                                     [&](const StickerWindows::StickerWindow& old) { return old.id == now.id; }))
                        found = now.window;
                return !found.isEmpty();
            },
            timeoutMs))
            << log().toStdString();
        return found;
    }
    QString pin(const QString& argument)
    {
        const QList<StickerWindows::StickerWindow> before = stickerWindows();
        open(argument);
        return newSticker(before);
    }
    // An ImageMagick picture of odd size.
    QString picture(const QString& name, const QString& size)
    {
        const QString path = m_home.path() + u'/' + name;
        const auto made = run(QStringLiteral("convert"), {"-size", size, "gradient:#2a6f97-#f4a259", "-fill", "white",
                                                          "-draw", "circle 40,40 40,12", path});
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
        return path;
    }

    // The main window while it is mapped: the program's window titled
    // "section — count".
    std::optional<Window> mainWindow() const
    {
        return StickerScenarios::viewableWindowOf(m_stikto.processId(), QStringLiteral(" \u2014 "), timeoutMs);
    }
    Window shownMainWindow()
    {
        std::optional<Window> window;
        EXPECT_TRUE(waitUntil([&] { return (window = mainWindow()).has_value(); }, timeoutMs));
        return window.value_or(Window());
    }

    // Client windows from bottom to top, as the window manager stacks them.
    static QList<quint32> stackingOrder()
    {
        const QString out = QString::fromUtf8(run(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"}).out);
        QList<quint32> windows;
        static const QRegularExpression id(QStringLiteral("0x[0-9a-f]+"));
        for (auto it = id.globalMatch(out); it.hasNext();)
            windows << it.next().captured(0).toUInt(nullptr, 16);
        return windows;
    }
    // Whether `upper` stacks above `lower`, both listed.
    static bool above(quint32 upper, quint32 lower)
    {
        const QList<quint32> order = stackingOrder();
        return order.contains(lower) && order.indexOf(upper) > order.indexOf(lower);
    }
    static QString order()
    {
        QStringList listed;
        for (const quint32 window : stackingOrder())
            listed << hex(window);
        return listed.join(u' ');
    }
    static quint32 active() { return StickerScenarios::activeWindow(); }
};

// Corners or centres closer than the cascade step in both directions.
bool near(QPoint a, QPoint b)
{
    return std::abs(a.x() - b.x()) < 28 && std::abs(a.y() - b.y()) < 28;
}

TEST_F(StackingAndFocusScenario, ANotePinnedAfterAPictureWasNudgedDoesNotHideIt)
{
    start();
    const QString picture = pin(this->picture(QStringLiteral("nudged.png"), QStringLiteral("263x171")));
    ASSERT_FALSE(picture.isEmpty());
    const QRect first = windowInfo(number(picture)).geometry;

    // A click gives it the keys; Shift+Right moves it 10 px.
    xdotool({"mousemove", "--window", picture, "30", "30", "click", "1"});
    ASSERT_TRUE(waitUntil([&] { return active() == number(picture); }, timeoutMs));
    xdotool({"key", "shift+Right"});
    ASSERT_TRUE(waitUntil([&] { return windowInfo(number(picture)).geometry.x() == first.x() + 10; }, timeoutMs))
        << windowInfo(number(picture)).geometry.x() << " from " << first.x();
    // Away from it, so that the note's screen is the picture's.
    xdotool({"mousemove", "5", "5"});

    const QString note = pin(QStringLiteral("stikto://pin?text=Text%20that%20must%20stay%20readable"));
    ASSERT_FALSE(note.isEmpty());
    const QRect nudged = windowInfo(number(picture)).geometry;
    const QRect over = windowInfo(number(note)).geometry;
    EXPECT_FALSE(near(over.topLeft(), nudged.topLeft())) << over.x() << "," << over.y();
    EXPECT_FALSE(near(over.center(), nudged.center())) << over.center().x() << "," << over.center().y();
    EXPECT_FALSE(over.contains(nudged));
    screenshot(QStringLiteral("note-beside-nudged-picture"));
}

TEST_F(StackingAndFocusScenario, TheActiveMainWindowAndANoticeComeAboveTheStickers)
{
    start();
    // A picture over most of the screen, where the main window and the notice go.
    const QString sticker = pin(picture(QStringLiteral("wide.png"), QStringLiteral("1100x690")));
    ASSERT_FALSE(sticker.isEmpty());

    open(QStringLiteral("stikto://history"));
    const Window main = shownMainWindow();
    // As a click on it would.
    xdotool({"windowactivate", "--sync", QString::number(main.id)});
    ASSERT_TRUE(waitUntil([&] { return active() == main.id; }, timeoutMs));
    EXPECT_TRUE(waitUntil([&] { return above(main.id, number(sticker)); }, timeoutMs))
        << "the main window stays under the sticker: " << order().toStdString();

    // A notice: the clipboard holds a picture no decoder reads.
    QByteArray noise;
    for (int i = 0; i < 5000; ++i)
        noise.append(char((i * 7919 + 13) % 251));
    const QString noiseFile = m_home.path() + QStringLiteral("/noise.bin");
    ASSERT_TRUE(TestSupport::writeFile(noiseFile, noise));
    ASSERT_EQ(run(QStringLiteral("xclip"),
                  {"-selection", "clipboard", "-t", "image/x-unknown-picture", "-i", noiseFile})
                  .exitCode,
              0);
    // Refused, which the asking start may say in its exit status too.
    run(TestSupport::stiktoExecutable(), {QStringLiteral("stikto://clipboard")}, timeoutMs);
    quint32 notice = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QStringList named =
                QString::fromUtf8(run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Stikto$"}).out)
                    .split(u'\n', Qt::SkipEmptyParts);
            for (const QString& decimal : named)
                if (const quint32 window = decimal.toUInt();
                    window != number(sticker) && stackingOrder().contains(window))
                    notice = window;
            return notice != 0;
        },
        timeoutMs))
        << log().toStdString();
    EXPECT_TRUE(waitUntil([&] { return above(notice, number(sticker)); }, timeoutMs));

    // The person goes back to the main window: it comes above the notice too.
    xdotool({"windowactivate", "--sync", QString::number(main.id)});
    EXPECT_TRUE(waitUntil([&] { return above(main.id, notice) && above(main.id, number(sticker)); }, timeoutMs))
        << order().toStdString();
    screenshot(QStringLiteral("main-window-above-stickers-and-notice"));

    // A click on the sticker: the main window drops back under it.
    const QRect frame = windowInfo(number(sticker)).geometry;
    const QRect mainFrame = windowInfo(main.id).geometry;
    // A point of the sticker beside the main window.
    const QPoint outside = mainFrame.left() - frame.left() > 40 ? QPoint(frame.left() + 20, frame.top() + 20)
                                                                : QPoint(frame.right() - 20, frame.bottom() - 20);
    xdotool({"mousemove", "--sync", QString::number(outside.x()), QString::number(outside.y()), "click", "1"});
    ASSERT_TRUE(waitUntil([&] { return active() == number(sticker); }, timeoutMs));
    EXPECT_TRUE(waitUntil([&] { return above(number(sticker), main.id); }, timeoutMs)) << order().toStdString();
}

// A history of one note, found by its word.
QByteArray historyOfOneNote()
{
    const QString at = QDateTime::currentDateTimeUtc().addSecs(-600).toString(Qt::ISODate);
    const QJsonObject entry{
        {"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
        {"key", "text:wombat"},
        {"record", QJsonObject{{"kind", "text"},
                               {"text", "A wombat crossed the road"},
                               {"frame", QJsonObject{{"x", 420}, {"y", 300}, {"width", 260}, {"height", 110}}},
                               {"opacity", 1}}},
        {"firstPinnedAt", at},
        {"lastPinnedAt", at},
        {"closedAt", at},
        {"favorite", false}};
    return QJsonDocument(QJsonObject{{"version", 1}, {"entries", QJsonArray{entry}}}).toJson();
}

TEST_F(StackingAndFocusScenario, APinMadeWhileTheMainWindowIsActiveLeavesItCtrlW)
{
    ASSERT_TRUE(TestSupport::writeFile(file(QStringLiteral("history.json")), historyOfOneNote()));
    start();

    // Again from the history: Return in its search.
    open(QStringLiteral("stikto://history"));
    Window main = shownMainWindow();
    xdotool({"windowactivate", "--sync", QString::number(main.id)});
    xdotool({"key", "--clearmodifiers", "ctrl+f"});
    xdotool({"type", "--delay", "40", "wombat"});
    const QList<StickerWindows::StickerWindow> before = stickerWindows();
    xdotool({"key", "--clearmodifiers", "Return"});
    const QString fromHistory = newSticker(before);
    ASSERT_FALSE(fromHistory.isEmpty());
    EXPECT_FALSE(waitUntil([&] { return active() == number(fromHistory); }, 1500 * slowdown))
        << "the sticker took the keys";
    xdotool({"key", "--clearmodifiers", "ctrl+w"});
    EXPECT_TRUE(waitUntil([&] { return !mainWindow(); }, timeoutMs)) << "Ctrl+W closes the main window";
    EXPECT_EQ(stickerWindows().size(), 1) << "and leaves the sticker";

    // From the command line while the main window is active.
    open(QStringLiteral("stikto://desktop"));
    main = shownMainWindow();
    xdotool({"windowactivate", "--sync", QString::number(main.id)});
    ASSERT_TRUE(waitUntil([&] { return active() == main.id; }, timeoutMs));
    const QString fromCommandLine = pin(picture(QStringLiteral("typed.png"), QStringLiteral("149x97")));
    ASSERT_FALSE(fromCommandLine.isEmpty());
    // It shows on top of the main window all the same.
    EXPECT_TRUE(waitUntil([&] { return above(number(fromCommandLine), main.id); }, timeoutMs)) << order().toStdString();
    screenshot(QStringLiteral("pin-while-main-window-active"));
    EXPECT_FALSE(waitUntil([&] { return active() == number(fromCommandLine); }, 1500 * slowdown))
        << "the sticker took the keys";
    xdotool({"key", "--clearmodifiers", "ctrl+w"});
    EXPECT_TRUE(waitUntil([&] { return !mainWindow(); }, timeoutMs)) << "Ctrl+W closes the main window";
    EXPECT_EQ(stickerWindows().size(), 2) << "and leaves both stickers";
}

}  // namespace
