// The main window as a person meets it on the test desktop: the first start
// opens it once, URL commands and the show-list hot key bring it, its search
// finds a sticker and rings it on screen, and its rows close stickers, move
// them into groups and hide groups, all seen through xdotool, xwininfo and
// the board file.
#include "StickerWindows.h"
#include "TestSupport/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QUrl>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

using TestSupport::run;
using TestSupport::waitUntil;

namespace {

// Generous: the desktop shares the machine with builds.
constexpr int timeoutMs = 30000;

QString hex(quint32 id)
{
    return QStringLiteral("0x%1").arg(id, 0, 16);
}

struct Window {
    quint32 id = 0;
    QString name;
    bool viewable = false;
    bool overrideRedirect = false;
    QRect geometry;
};

Window windowInfo(quint32 id)
{
    Window window;
    window.id = id;
    const auto result = run(QStringLiteral("xwininfo"), {"-id", hex(id)});
    if (result.exitCode != 0)
        return window;
    const QString text = QString::fromUtf8(result.out);
    window.viewable = text.contains(QLatin1String("IsViewable"));
    window.overrideRedirect = text.contains(QLatin1String("Override Redirect State: yes"));
    const auto number = [&](const char* label) {
        const QRegularExpression line(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
        return line.match(text).captured(1).toInt();
    };
    window.geometry =
        QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
    static const QRegularExpression title(QStringLiteral("xwininfo: Window id: 0x[0-9a-f]+ \"(.*)\""));
    window.name = title.match(text).captured(1);
    return window;
}

void screenshot(const QString& name)
{
    const QString path = TestSupport::takeScreenshot(name);
    EXPECT_FALSE(path.isEmpty());
    std::printf("screenshot: %s\n", qPrintable(path));
}

void xdotool(const QStringList& args)
{
    const auto result = run(QStringLiteral("xdotool"), args, timeoutMs);
    EXPECT_EQ(result.exitCode, 0) << args.join(u' ').toStdString() << ": " << result.err.toStdString();
}

class MainWindowScenario : public ::testing::Test {
protected:
    void TearDown() override { stop(); }

    QString boardFile() const { return m_home.dataHome() + QStringLiteral("/app.nebrik.stikto/Board/board.json"); }
    QJsonObject board() const { return QJsonDocument::fromJson(TestSupport::readFile(boardFile())).object(); }
    QJsonArray boardStickers() const { return board().value("stickers").toArray(); }
    // A note's record, by its text (records carry no sticker id).
    QJsonObject boardSticker(const QString& text) const
    {
        for (const QJsonValue& value : boardStickers())
            if (value.toObject().value("text").toString() == text)
                return value.toObject();
        return {};
    }

    void start()
    {
        m_stikto.setProcessChannelMode(QProcess::ForwardedChannels);
        m_stikto.start(TestSupport::stiktoExecutable(), {});
        ASSERT_TRUE(m_stikto.waitForStarted(5000));
        const QString state = m_home.stateHome() + QStringLiteral("/app.nebrik.stikto/Logs/launch-state.json");
        ASSERT_TRUE(waitUntil(
            [&] {
                return QJsonDocument::fromJson(TestSupport::readFile(state)).object().value("phase").toString() ==
                       QLatin1String("running");
            },
            timeoutMs))
            << "stikto did not finish launching";
    }
    void stop()
    {
        if (m_stikto.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_stikto.processId()), SIGTERM);
        EXPECT_TRUE(m_stikto.waitForFinished(10000));
    }
    void open(const QString& url)
    {
        const auto result = run(TestSupport::stiktoExecutable(), {url}, timeoutMs);
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    }
    // The new sticker's id.
    QString pinNote(const QString& text)
    {
        QStringList before;
        for (const StickerWindows::StickerWindow& window : StickerWindows::stickerWindows())
            before << window.id;
        open(QStringLiteral("stikto://pin?text=") + QString::fromUtf8(QUrl::toPercentEncoding(text)));
        QString id;
        EXPECT_TRUE(waitUntil(
            [&] {
                for (const StickerWindows::StickerWindow& window : StickerWindows::stickerWindows())
                    if (!before.contains(window.id))
                        id = window.id;
                return !id.isEmpty();
            },
            timeoutMs));
        return id;
    }

    // The program's windows, by name.
    QList<Window> windows(const QString& name = {}) const
    {
        QList<Window> found;
        const auto result =
            run(QStringLiteral("xdotool"), {"search", "--pid", QString::number(m_stikto.processId())}, timeoutMs);
        for (const QByteArray& line : result.out.split('\n')) {
            bool ok = false;
            const quint32 id = line.trimmed().toUInt(&ok);
            if (!ok)
                continue;
            const Window window = windowInfo(id);
            if (name.isEmpty() || window.name.contains(QRegularExpression(name)))
                found.append(window);
        }
        return found;
    }
    // The main window while it is mapped.
    std::optional<Window> mainWindow() const
    {
        for (const Window& window : windows(QStringLiteral("^(Desktop|History|Favorites|Ungrouped|Work) \u2014 ")))
            if (window.viewable)
                return window;
        return std::nullopt;
    }
    bool mainWindowShown() const { return mainWindow().has_value(); }

    // Keys to the main window, made active first as a click would.
    void keys(const QStringList& keys)
    {
        const std::optional<Window> window = mainWindow();
        ASSERT_TRUE(window);
        xdotool({"windowactivate", "--sync", QString::number(window->id)});
        for (const QString& key : keys)
            xdotool({"key", "--clearmodifiers", key});
    }
    void type(const QString& text) { xdotool({"type", "--delay", "40", text}); }

    TestSupport::ScopedHome m_home;
    QProcess m_stikto;
};

TEST_F(MainWindowScenario, TheFirstStartOpensTheWindowOnceAndLaterStartsDoNot)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return mainWindowShown(); }, timeoutMs)) << "the first start shows the window";
    EXPECT_EQ(mainWindow()->name, QStringLiteral("Desktop \u2014 0 stickers"));
    screenshot(QStringLiteral("main-window-first-start"));
    stop();

    start();
    // The window would be up within the launch; give it a moment to be sure.
    EXPECT_FALSE(waitUntil([&] { return mainWindowShown(); }, 3000)) << "a later start opens no window";
}

TEST_F(MainWindowScenario, OpenShowsTheWindowWithItsCountAndTheHotKeyTogglesIt)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return mainWindowShown(); }, timeoutMs));
    keys({"ctrl+alt+l"});
    ASSERT_TRUE(waitUntil([&] { return !mainWindowShown(); }, timeoutMs)) << "the hot key closes the active window";

    pinNote(QStringLiteral("Buy milk"));
    pinNote(QStringLiteral("Call the plumber"));
    open(QStringLiteral("stikto://open"));
    ASSERT_TRUE(waitUntil([&] { return mainWindowShown(); }, timeoutMs));
    EXPECT_TRUE(
        waitUntil([&] { return mainWindow() && mainWindow()->name == QStringLiteral("Desktop \u2014 2 stickers"); },
                  timeoutMs))
        << (mainWindow() ? mainWindow()->name.toStdString() : "no window");
    screenshot(QStringLiteral("main-window-desktop"));

    keys({"ctrl+alt+l"});
    EXPECT_TRUE(waitUntil([&] { return !mainWindowShown(); }, timeoutMs));
    xdotool({"key", "--clearmodifiers", "ctrl+alt+l"});
    EXPECT_TRUE(waitUntil([&] { return mainWindowShown(); }, timeoutMs)) << "and shows it again";
}

TEST_F(MainWindowScenario, SearchingAndReturnRingsTheStickerAndDeleteClosesASelectedRow)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return mainWindowShown(); }, timeoutMs));
    const QString apples = pinNote(QStringLiteral("Apples and pears"));
    const QString plums = pinNote(QStringLiteral("Plums"));
    ASSERT_FALSE(apples.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return boardStickers().size() == 2; }, timeoutMs));
    std::optional<QRect> sticker;
    for (const StickerWindows::StickerWindow& window : StickerWindows::stickerWindows())
        if (window.id == apples)
            sticker = windowInfo(window.window.toUInt(nullptr, 16)).geometry;
    ASSERT_TRUE(sticker);

    keys({"ctrl+f"});
    type(QStringLiteral("apples"));
    keys({"Return"});
    std::optional<Window> ring;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const Window& window : windows(QStringLiteral("^Stikto locate ring$")))
                if (window.viewable)
                    ring = window;
            return ring.has_value();
        },
        timeoutMs))
        << "the ring shows";
    EXPECT_TRUE(ring->overrideRedirect);
    EXPECT_EQ(ring->geometry, sticker->adjusted(-8, -8, 8, 8));
    screenshot(QStringLiteral("main-window-locate-ring"));
    EXPECT_TRUE(waitUntil([&] { return !windowInfo(ring->id).viewable; }, timeoutMs)) << "and goes after its pulses";

    // Down moves into the list and selects the first match; Delete closes it.
    keys({"ctrl+f", "ctrl+a"});
    type(QStringLiteral("plums"));
    keys({"Down", "Delete"});
    EXPECT_TRUE(waitUntil([&] { return boardStickers().size() == 1; }, timeoutMs))
        << "the closed sticker's record leaves board.json";
    EXPECT_TRUE(boardSticker(QStringLiteral("Plums")).isEmpty());
    EXPECT_FALSE(boardSticker(QStringLiteral("Apples and pears")).isEmpty());
    EXPECT_FALSE(StickerWindows::stickerWindows().isEmpty());
    for (const StickerWindows::StickerWindow& window : StickerWindows::stickerWindows())
        EXPECT_NE(window.id, plums);
}

}  // namespace
