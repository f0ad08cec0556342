// The main window as a person meets it on the test desktop: the first start
// opens it once, URL commands and the show-list hot key bring it, its search
// finds a sticker and rings it on screen, also among 43 MB of notes, and its
// rows close stickers, move
// them into groups and hide groups, all seen through xdotool, xwininfo and
// the board file.
#include "StickerWindows.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "TestSupport/ScenarioDesktop.h"
#include "TestSupport/TestSupport.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

using TestSupport::run;
using TestSupport::waitUntil;

namespace {
using TestSupport::PrintTo;
}  // namespace

namespace {

// Generous: the desktop shares the machine with builds.
constexpr int timeoutMs = 30000;

using StickerScenarios::hex;
using StickerScenarios::windowInfo;
using Window = StickerScenarios::WindowInfo;

using StickerScenarios::screenshot;

void xdotool(const QStringList& args)
{
    const auto result = run(QStringLiteral("xdotool"), args, timeoutMs);
    EXPECT_EQ(result.exitCode, 0) << args.join(u' ').toStdString() << ": " << result.err.toStdString();
}

class MainWindowScenario : public ::testing::Test {
protected:
    void TearDown() override { stop(); }

    QString boardFile() const { return m_home.dataHome() + QStringLiteral("/app.nebrik.stikto/Board/board.json"); }
    QJsonArray historyEntries() const
    {
        const QString file = m_home.dataHome() + QStringLiteral("/app.nebrik.stikto/Board/history.json");
        return QJsonDocument::fromJson(TestSupport::readFile(file)).object().value("entries").toArray();
    }
    // Settings as the settings window would have stored them, before the start.
    void storeSettings(const QJsonObject& values)
    {
        const QString folder = m_home.configHome() + QStringLiteral("/app.nebrik.stikto");
        ASSERT_TRUE(TestSupport::writeFile(folder + QStringLiteral("/defaults.json"), QJsonDocument(values).toJson()));
    }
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
        for (const Window& window : windows(QStringLiteral(" \u2014 ")))
            if (window.viewable)
                return window;
        return std::nullopt;
    }
    bool mainWindowShown() const { return mainWindow().has_value(); }

    // Keys to the main window, made active first as a click would.
    void keys(const QStringList& keys)
    {
        // Waited for: one look can miss it (a window that goes while xdotool
        // searches can end the search early).
        std::optional<Window> window;
        ASSERT_TRUE(waitUntil([&] { return (window = mainWindow()).has_value(); }, timeoutMs));
        xdotool({"windowactivate", "--sync", QString::number(window->id)});
        for (const QString& key : keys)
            xdotool({"key", "--clearmodifiers", key});
    }
    void type(const QString& text) { xdotool({"type", "--delay", "40", text}); }

    // A point of the main window, from its top-left corner inside the frame.
    QPoint at(int x, int y) const
    {
        const std::optional<Window> window = mainWindow();
        EXPECT_TRUE(window);
        return window ? window->geometry.topLeft() + QPoint(x, y) : QPoint();
    }
    // From the window's top-right corner.
    QPoint fromRight(int x, int y) const
    {
        const std::optional<Window> window = mainWindow();
        EXPECT_TRUE(window);
        return window ? QPoint(window->geometry.right() - x, window->geometry.top() + y) : QPoint();
    }
    void moveTo(QPoint point)
    {
        xdotool({"mousemove", "--sync", QString::number(point.x()), QString::number(point.y())});
    }
    void click(QPoint point)
    {
        moveTo(point);
        xdotool({"click", "1"});
    }

    // The window's layout on the test desktop: the menu bar and the toolbar
    // (58 points together), then the
    // sidebar (210 wide: three 26-point section rows, a 30-point header, then
    // 26-point group rows) beside the list (44-point rows).
    static constexpr int toolbar = 58;
    static constexpr int sidebarWidth = 210;
    static constexpr int sidebarRow = 26;
    QPoint sidebarGroupRow(int index) const { return at(60, toolbar + 3 * sidebarRow + 30 + index * sidebarRow + 13); }
    QPoint listRow(int index) const { return at(sidebarWidth + 120, toolbar + index * 44 + 22); }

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

TEST_F(MainWindowScenario, TypingInTheSearchOverFortyLongNotesShowsTheRowsThatHoldIt)
{
    // 40 hidden notes of 1.08 MB on the board before the start; four end in "Zebra crossing".
    const QString folder = m_home.dataHome() + QStringLiteral("/app.nebrik.stikto/Board");
    const QString line = QStringLiteral("The quick brown Fox jumps over the lazy Dog, Grüße aus Köln 0123\n");
    QJsonArray records;
    QStringList zebras;
    for (int i = 0; i < 40; ++i) {
        QString note = QStringLiteral("Note %1\n").arg(i) + line.repeated(1'080'000 / line.size());
        if (i % 10 == 3)
            note += QStringLiteral("Zebra crossing");
        const QByteArray utf8 = note.toUtf8();
        const QString asset = StiktoApp::StickerBoardStore::assetName(utf8, QStringLiteral("txt"));
        ASSERT_TRUE(TestSupport::writeFile(folder + QStringLiteral("/assets/") + asset, utf8));
        if (i % 10 == 3)
            zebras << asset;
        records.append(
            QJsonObject{{"kind", "text"},
                        {"textAsset", asset},
                        {"frame", QJsonObject{{"x", 40 + 10 * i}, {"y", 500}, {"width", 200}, {"height", 120}}},
                        {"opacity", 1},
                        {"hidden", true}});
    }
    ASSERT_TRUE(TestSupport::writeFile(folder + QStringLiteral("/board.json"),
                                       QJsonDocument(QJsonObject{{"version", 1}, {"stickers", records}}).toJson()));
    start();
    open(QStringLiteral("stikto://open"));
    ASSERT_TRUE(
        waitUntil([&] { return mainWindow() && mainWindow()->name == QStringLiteral("Desktop \u2014 40 stickers"); },
                  timeoutMs))
        << (mainWindow() ? mainWindow()->name.toStdString() : "no window");

    keys({"ctrl+f"});
    moveTo({2, 2});
    type(QStringLiteral("zebra"));
    // Each row's second line, the note's excerpt, runs right of the kind
    // filters above the list: the lines of text in that stretch of the list
    // are its rows.
    const auto shownRows = [&](const QImage& shot, const QRect& window) {
        const QRect band(window.left() + sidebarWidth + 230, window.top() + toolbar, 200,
                         window.height() - toolbar - 10);
        QHash<QRgb, int> counts;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                ++counts[shot.pixel(x, y)];
        const QRgb background = std::max_element(counts.cbegin(), counts.cend()).key();
        const auto ink = [&](QRgb c) {
            return std::abs(qRed(c) - qRed(background)) + std::abs(qGreen(c) - qGreen(background)) +
                       std::abs(qBlue(c) - qBlue(background)) >
                   60;
        };
        int lines = 0;
        bool inLine = false;
        for (int y = band.top(); y <= band.bottom(); ++y) {
            bool inked = false;
            for (int x = band.left(); x <= band.right() && !inked; ++x)
                inked = ink(shot.pixel(x, y));
            lines += inked && !inLine;
            inLine = inked;
        }
        return lines;
    };
    int rows = -1;
    const bool fourRows = waitUntil(
        [&] {
            const std::optional<Window> window = mainWindow();
            const QImage shot(TestSupport::takeScreenshot(QStringLiteral("main-window-search-long-notes")));
            if (!window || shot.isNull())
                return false;
            rows = shownRows(shot, window->geometry);
            return rows == 4;
        },
        timeoutMs);
    screenshot(QStringLiteral("main-window-search-long-notes"));
    ASSERT_TRUE(fourRows) << "the list shows the four notes that hold the word, not " << rows;

    // The rows shown are those notes: each closed in turn leaves board.json.
    keys({"Down"});
    for (int closed = 1; closed <= 4; ++closed) {
        xdotool({"key", "--clearmodifiers", "Delete"});
        ASSERT_TRUE(waitUntil([&] { return boardStickers().size() == 40 - closed; }, timeoutMs)) << closed;
    }
    for (const QJsonValue& record : boardStickers())
        EXPECT_FALSE(zebras.contains(record.toObject().value("textAsset").toString()));
}

// Return typed at once after the word, while the long notes are still
// searched, pins the note that holds the word: not the first row of the
// answer shown while the search ran.
TEST_F(MainWindowScenario, ReturnRightAfterTypingInHistorysSearchPinsTheNoteThatHoldsTheWord)
{
    // 12 notes of 10 MB in the history, each holding "zqxj"; "zqxjk" in note 05 only.
    const QString folder = m_home.dataHome() + QStringLiteral("/app.nebrik.stikto/Board");
    const QString line = QStringLiteral("Quick zqxja foxes jump over lazy dogs, again and again 0123\n");
    const QDateTime first = QDateTime::currentDateTimeUtc().addSecs(-3600);
    QJsonArray entries;
    QString holder;
    for (int i = 0; i < 12; ++i) {
        QString note =
            QStringLiteral("Note %1\n").arg(i, 2, 10, QLatin1Char('0')) + line.repeated(10'000'000 / line.size());
        if (i == 5)
            note += QStringLiteral("zqxjk");
        const QByteArray utf8 = note.toUtf8();
        const QString asset = StiktoApp::StickerBoardStore::assetName(utf8, QStringLiteral("txt"));
        ASSERT_TRUE(TestSupport::writeFile(folder + QStringLiteral("/assets/") + asset, utf8));
        if (i == 5)
            holder = asset;
        const QString at = first.addSecs(60 * i).toString(Qt::ISODate);
        entries.append(
            QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                        {"key", QString(QStringLiteral("text:") + asset.chopped(4))},
                        {"record",
                         QJsonObject{{"kind", "text"},
                                     {"textAsset", asset},
                                     {"frame", QJsonObject{{"x", 300}, {"y", 500}, {"width", 200}, {"height", 120}}},
                                     {"opacity", 1}}},
                        {"firstPinnedAt", at},
                        {"lastPinnedAt", at},
                        {"closedAt", at},
                        {"favorite", false}});
    }
    ASSERT_TRUE(TestSupport::writeFile(folder + QStringLiteral("/history.json"),
                                       QJsonDocument(QJsonObject{{"version", 1}, {"entries", entries}}).toJson()));
    start();
    open(QStringLiteral("stikto://open"));
    ASSERT_TRUE(waitUntil([&] { return mainWindowShown(); }, timeoutMs));
    keys({"ctrl+2"});
    ASSERT_TRUE(waitUntil([&] { return mainWindow() && mainWindow()->name == QStringLiteral("History — 12 items"); },
                          timeoutMs))
        << (mainWindow() ? mainWindow()->name.toStdString() : "no window");

    keys({"ctrl+f"});
    moveTo({2, 2});
    // Return follows the last letter at once, while 120 MB are searched.
    type(QStringLiteral("zqxjk"));
    xdotool({"key", "--clearmodifiers", "Return"});
    ASSERT_TRUE(waitUntil([&] { return boardStickers().size() == 1; }, timeoutMs)) << "one note is pinned again";
    EXPECT_EQ(boardStickers().first().toObject().value("textAsset").toString(), holder)
        << "the note that holds the word, not the first row of the answer shown before";
    screenshot(QStringLiteral("main-window-history-return"));
}

TEST_F(MainWindowScenario, HistoryListsTodaysPinsAndTheStarMakesAFavorite)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return mainWindowShown(); }, timeoutMs));
    pinNote(QStringLiteral("Remember the keys"));
    ASSERT_TRUE(waitUntil([&] { return historyEntries().size() == 1; }, timeoutMs));
    keys({"ctrl+2"});
    ASSERT_TRUE(
        waitUntil([&] { return mainWindow() && mainWindow()->name.startsWith(QStringLiteral("History \u2014 ")); },
                  timeoutMs));
    EXPECT_EQ(mainWindow()->name, QStringLiteral("History \u2014 1 item"));
    screenshot(QStringLiteral("main-window-history"));

    // The history's first row lies under its "Today" header (31 points); the
    // star is the last button of the hovered row.
    const int firstRow = toolbar + 31 + 22;
    moveTo(fromRight(40, firstRow));
    click(fromRight(20, firstRow));
    EXPECT_TRUE(waitUntil([&] { return historyEntries().first().toObject().value("favorite").toBool(); }, timeoutMs))
        << "the star makes the entry a favourite in history.json";
    keys({"ctrl+3"});
    EXPECT_TRUE(
        waitUntil([&] { return mainWindow() && mainWindow()->name == QStringLiteral("Favorites \u2014 1 item"); },
                  timeoutMs));
    screenshot(QStringLiteral("main-window-favorites"));
    click(fromRight(20, firstRow));
    EXPECT_TRUE(waitUntil([&] { return !historyEntries().first().toObject().value("favorite").toBool(); }, timeoutMs))
        << "and again takes it back";
}

TEST_F(MainWindowScenario, AGroupMadeInTheSidebarTakesADraggedRowAndItsEyeHidesItsStickers)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return mainWindowShown(); }, timeoutMs));
    pinNote(QStringLiteral("Draft letter"));
    ASSERT_TRUE(waitUntil([&] { return boardStickers().size() == 1; }, timeoutMs));

    // The new-group row is the first row under the groups header while there is none.
    click(sidebarGroupRow(0));
    ASSERT_TRUE(waitUntil([&] { return !windows(QStringLiteral("^New Group$")).isEmpty(); }, timeoutMs))
        << "the name is asked";
    xdotool({"key", "--clearmodifiers", "ctrl+a"});
    type(QStringLiteral("Work"));
    screenshot(QStringLiteral("main-window-new-group"));
    xdotool({"key", "--clearmodifiers", "Return"});
    QString group;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QJsonArray groups = board().value("groups").toArray();
            if (groups.size() == 1 && groups.first().toObject().value("name").toString() == QLatin1String("Work"))
                group = groups.first().toObject().value("id").toString();
            return !group.isEmpty();
        },
        timeoutMs))
        << "the new group is in board.json";
    EXPECT_TRUE(waitUntil([&] { return mainWindow() && mainWindow()->name.startsWith(QStringLiteral("Work \u2014 ")); },
                          timeoutMs))
        << "and selected";

    // Command-1 keeps a group filter on the desktop; the section's row clears it.
    click(at(60, toolbar + sidebarRow / 2));
    ASSERT_TRUE(
        waitUntil([&] { return mainWindow() && mainWindow()->name.startsWith(QStringLiteral("Desktop")); }, timeoutMs));
    screenshot(QStringLiteral("main-window-groups"));
    // Drag the sticker's row onto the group's row, in steps as a hand would.
    const QPoint from = listRow(0);
    const QPoint to = sidebarGroupRow(0);
    moveTo(from);
    xdotool({"mousedown", "1"});
    for (int step = 1; step <= 10; ++step)
        moveTo(from + (to - from) * step / 10);
    moveTo(to + QPoint(2, 0));
    xdotool({"mouseup", "1"});
    EXPECT_TRUE(
        waitUntil([&] { return boardSticker(QStringLiteral("Draft letter")).value("group").toString() == group; },
                  timeoutMs))
        << "the record's group is the dropped-on group";

    // The eye button sits at the end of the hovered group row.
    const QPoint eye(at(sidebarWidth - 20, 0).x(), sidebarGroupRow(0).y());
    moveTo(sidebarGroupRow(0));
    click(eye);
    EXPECT_TRUE(waitUntil([&] { return StickerWindows::stickerWindows().isEmpty(); }, timeoutMs))
        << "the group's stickers are unmapped";
    EXPECT_TRUE(
        waitUntil([&] { return boardSticker(QStringLiteral("Draft letter")).value("hidden").toBool(); }, timeoutMs));
}

TEST_F(MainWindowScenario, TheMenuBarsShortcutsPinTheClipboardAndShowTheHistory)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return mainWindowShown(); }, timeoutMs));
    const QString copied = m_home.path() + QStringLiteral("/copied.txt");
    ASSERT_TRUE(TestSupport::writeFile(copied, "Copied for the menu"));
    ASSERT_EQ(run(QStringLiteral("xclip"), {"-selection", "clipboard", "-i", copied}).exitCode, 0);

    keys({"shift+ctrl+v"});
    EXPECT_TRUE(waitUntil([&] { return !boardSticker(QStringLiteral("Copied for the menu")).isEmpty(); }, timeoutMs))
        << "Shift-Command-V pins the clipboard while the window is active";
    keys({"ctrl+y"});
    EXPECT_TRUE(
        waitUntil([&] { return mainWindow() && mainWindow()->name.startsWith(QStringLiteral("History")); }, timeoutMs));
    keys({"ctrl+w"});
    EXPECT_TRUE(waitUntil([&] { return !mainWindowShown(); }, timeoutMs)) << "Command-W closes the window";
}

TEST_F(MainWindowScenario, TheWindowComesBackWhereItWasLeftHoweverItIsShown)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return mainWindowShown(); }, timeoutMs));
    const QString note = pinNote(QStringLiteral("Click me"));
    ASSERT_FALSE(note.isEmpty());
    quint32 sticker = 0;
    for (const StickerWindows::StickerWindow& window : StickerWindows::stickerWindows())
        if (window.id == note)
            sticker = window.window.toUInt(nullptr, 16);
    ASSERT_NE(sticker, 0u);
    const QRect stickerFrame = windowInfo(sticker).geometry;

    // Moved away from where the window system first put it.
    xdotool({"windowmove", QString::number(mainWindow()->id), "310", "140"});
    ASSERT_TRUE(
        waitUntil([&] { return mainWindow() && mainWindow()->geometry.topLeft() == QPoint(310, 140); }, timeoutMs))
        << (mainWindow() ? mainWindow()->geometry.x() : -1);
    const QRect left = mainWindow()->geometry;

    const auto closeAndClickTheSticker = [&] {
        keys({"ctrl+w"});
        ASSERT_TRUE(waitUntil([&] { return !mainWindowShown(); }, timeoutMs));
        click(stickerFrame.center());
        EXPECT_TRUE(waitUntil([&] { return StickerScenarios::activeWindow() == sticker; }, timeoutMs))
            << "the click reaches the sticker";
    };
    closeAndClickTheSticker();
    const auto action = run(QStringLiteral("gdbus"),
                            {"call", "--session", "--dest", "app.nebrik.stikto", "--object-path", "/app/nebrik/stikto",
                             "--method", "org.freedesktop.Application.ActivateAction", "showMainWindow", "[]", "{}"},
                            timeoutMs);
    ASSERT_EQ(action.exitCode, 0) << action.err.toStdString();
    ASSERT_TRUE(waitUntil([&] { return mainWindowShown(); }, timeoutMs));
    EXPECT_TRUE(waitUntil([&] { return mainWindow() && mainWindow()->geometry == left; }, timeoutMs))
        << "shown through D-Bus at " << mainWindow()->geometry.x() << "," << mainWindow()->geometry.y();
    screenshot(QStringLiteral("main-window-back-in-place"));

    closeAndClickTheSticker();
    xdotool({"key", "--clearmodifiers", "ctrl+alt+l"});
    ASSERT_TRUE(waitUntil([&] { return mainWindowShown(); }, timeoutMs));
    EXPECT_TRUE(waitUntil([&] { return mainWindow() && mainWindow()->geometry == left; }, timeoutMs))
        << "shown by the hot key at " << mainWindow()->geometry.x() << "," << mainWindow()->geometry.y();

    // And so is the next start.
    stop();
    start();
    open(QStringLiteral("stikto://desktop"));
    ASSERT_TRUE(waitUntil([&] { return mainWindowShown(); }, timeoutMs));
    EXPECT_TRUE(waitUntil([&] { return mainWindow() && mainWindow()->geometry == left; }, timeoutMs))
        << "the next start at " << mainWindow()->geometry.x() << "," << mainWindow()->geometry.y();
}

struct LookCase {
    const char* name;
    const char* language;
    const char* appearance;
    const char* desktopTitle;
};

class MainWindowLook : public MainWindowScenario, public ::testing::WithParamInterface<LookCase> {};

// Each pane in the given language and appearance, for a person to look at.
TEST_P(MainWindowLook, ThePanesInTheLanguageAndAppearance)
{
    const LookCase& look = GetParam();
    storeSettings({{"appLanguage", look.language}, {"appearanceMode", look.appearance}});
    start();
    const auto shownAs = [&](const QString& title) {
        return waitUntil([&] { return mainWindow() && mainWindow()->name.startsWith(title); }, timeoutMs);
    };
    ASSERT_TRUE(waitUntil([&] { return !windows(QString::fromUtf8(look.desktopTitle)).isEmpty(); }, timeoutMs));
    screenshot(QStringLiteral("main-window-%1-ways-to-pin").arg(QLatin1String(look.name)));
    pinNote(QStringLiteral("Quarterly numbers\nRevenue 1.2M"));
    pinNote(QStringLiteral("#FF9500\n#34C759"));
    // Hidden, so that the window is seen whole; their rows show them hidden.
    open(QStringLiteral("stikto://toggle"));
    ASSERT_TRUE(waitUntil([&] { return StickerWindows::stickerWindows().isEmpty(); }, timeoutMs));
    open(QStringLiteral("stikto://desktop"));
    ASSERT_TRUE(shownAs(QString::fromUtf8(look.desktopTitle)));
    screenshot(QStringLiteral("main-window-%1-desktop").arg(QLatin1String(look.name)));
    open(QStringLiteral("stikto://history"));
    EXPECT_TRUE(
        waitUntil([&] { return mainWindow() && !mainWindow()->name.startsWith(QString::fromUtf8(look.desktopTitle)); },
                  timeoutMs));
    screenshot(QStringLiteral("main-window-%1-history").arg(QLatin1String(look.name)));
    open(QStringLiteral("stikto://favorites"));
    screenshot(QStringLiteral("main-window-%1-favorites").arg(QLatin1String(look.name)));
}

INSTANTIATE_TEST_SUITE_P(Looks, MainWindowLook,
                         ::testing::Values(LookCase{"light", "en", "light", "Desktop \u2014 "},
                                           LookCase{"dark", "en", "dark", "Desktop \u2014 "},
                                           LookCase{"german", "de", "system", "Schreibtisch \u2014 "},
                                           LookCase{"japanese", "ja", "system",
                                                    "\u30c7\u30b9\u30af\u30c8\u30c3\u30d7 \u2014 "}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
