// What a start tells, as a person meets it on the test desktop: a start that
// finds a picture's file and a note's text missing shows one notice, and the
// next start none; the sticker that waits for its file is listed in the main
// window, and closing it there drops it from board.json. Seen through
// xwininfo, xdotool and the board file.
#include "Scenarios/RunningStikto.h"
#include "TestSupport/ScenarioDesktop.h"
#include "TestSupport/TestSupport.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using StickerScenarios::screenshot;
using StickerScenarios::windowInfo;
using TestSupport::run;
using TestSupport::waitUntil;
using Window = StickerScenarios::WindowInfo;

// Generous: the desktop shares the machine with builds.
constexpr int timeoutMs = 30000;
// How long a second notice is given to show up, were there one.
constexpr int secondNoticeMs = 4000;

void xdotool(const QStringList& args)
{
    const auto result = run(QStringLiteral("xdotool"), args, timeoutMs);
    EXPECT_EQ(result.exitCode, 0) << args.join(u' ').toStdString() << ": " << result.err.toStdString();
}

class StartNoticeScenario : public StiktoScenarios::StiktoInItsHome {
protected:
    StartNoticeScenario() : StiktoInItsHome(StiktoScenarios::quitTimeoutMs) {}

    void SetUp() override
    {
        // No first-run window in the way.
        ASSERT_TRUE(TestSupport::writeFile(m_home.configHome() + QStringLiteral("/app.nebrik.stikto/defaults.json"),
                                           R"({"stikto.onboardingCompleted": true})"));
    }
    void stop()
    {
        ::kill(pid_t(m_stikto.processId()), SIGTERM);
        ASSERT_TRUE(m_stikto.waitForFinished(StiktoScenarios::quitTimeoutMs));
        EXPECT_EQ(m_stikto.exitCode(), 0);
    }

    static QJsonObject frame(int x) { return {{"x", x}, {"y", 400}, {"width", 220}, {"height", 140}}; }
    QString missingPicture() const { return m_home.dataHome() + QStringLiteral("/share not mounted/holiday.png"); }
    QJsonObject pictureRecord() const
    {
        return {{"kind", "image"}, {"path", missingPicture()}, {"frame", frame(420)}, {"opacity", 1}};
    }
    static QJsonObject noteRecord(const QString& text, int x)
    {
        return {{"kind", "text"}, {"text", text}, {"frame", frame(x)}, {"opacity", 1}};
    }
    // A note whose text is kept in a file of the board folder that is gone.
    static QJsonObject unreadNoteRecord()
    {
        return {{"kind", "text"},
                {"textAsset", "fedcba9876543210fedcba9876543210.txt"},
                {"frame", frame(700)},
                {"opacity", 1}};
    }
    void writeBoard(const QJsonArray& stickers)
    {
        ASSERT_TRUE(
            TestSupport::writeFile(file(QStringLiteral("board.json")),
                                   QJsonDocument(QJsonObject{{"version", 1}, {"stickers", stickers}}).toJson()));
    }
    QJsonArray boardStickers() const
    {
        return QJsonDocument::fromJson(TestSupport::readFile(file(QStringLiteral("board.json"))))
            .object()["stickers"]
            .toArray();
    }

    // The program's notices on screen: its windows titled with its name that
    // are no sticker, as xwininfo lists them.
    static QStringList notices()
    {
        const QString tree = QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-root", "-tree"}, timeoutMs).out);
        static const QRegularExpression line(QStringLiteral(
                                                 "^\\s*(0x[0-9a-f]+) \"Stikto\": \\(\"stikto\" \"Stikto\"\\)"),
                                             QRegularExpression::MultilineOption);
        QStringList found;
        for (auto it = line.globalMatch(tree); it.hasNext();) {
            const QString window = it.next().captured(1);
            if (QString::fromUtf8(run(QStringLiteral("xprop"), {"-id", window, "_STIKTO_STICKER_ID"}).out)
                    .contains(QLatin1String(" = ")))
                continue;
            // The tray icon's window is named so too, and is far smaller.
            const Window info = windowInfo(window.toUInt(nullptr, 16));
            if (info.viewable && info.geometry.width() > 100)
                found << window;
        }
        return found;
    }

    // The main window while it is mapped: the program's window titled
    // "section — count".
    std::optional<Window> mainWindow() const
    {
        return StickerScenarios::viewableWindowOf(m_stikto.processId(), QStringLiteral(" \u2014 "), timeoutMs);
    }
    bool mainWindowTitled(const QString& title) const
    {
        const std::optional<Window> window = mainWindow();
        return window && window->name == title;
    }
    // Keys to the main window, made active first as a click would.
    void keys(const QStringList& keys)
    {
        std::optional<Window> window;
        ASSERT_TRUE(waitUntil([&] { return (window = mainWindow()).has_value(); }, timeoutMs));
        xdotool({"windowactivate", "--sync", QString::number(window->id)});
        for (const QString& key : keys)
            xdotool({"key", "--clearmodifiers", key});
    }
};

TEST_F(StartNoticeScenario, OneStartWithAMissingPictureAndAMissingNoteShowsOneNoticeAndTheNextStartNone)
{
    writeBoard({noteRecord(QStringLiteral("A note that comes back"), 60), pictureRecord(), unreadNoteRecord()});
    // History names the same note: it is one sticker, told once.
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    ASSERT_TRUE(TestSupport::writeFile(
        file(QStringLiteral("history.json")),
        QJsonDocument(QJsonObject{{"version", 1},
                                  {"entries", QJsonArray{QJsonObject{{"favorite", false},
                                                                     {"firstPinnedAt", now},
                                                                     {"id", "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B"},
                                                                     {"key", "text:unread"},
                                                                     {"lastPinnedAt", now},
                                                                     {"record", unreadNoteRecord()}}}}})
            .toJson()));

    startUntilRestored(timeoutMs);
    ASSERT_TRUE(waitUntil([] { return !notices().isEmpty(); }, timeoutMs)) << log().toStdString();
    EXPECT_FALSE(waitUntil([] { return notices().size() > 1; }, secondNoticeMs))
        << "one notice, not one per file: " << notices().join(u' ').toStdString();
    EXPECT_EQ(notices().size(), 1);
    screenshot(QStringLiteral("start-notice-one-for-all"));
    stop();

    // The files still missing: told at the start before, not again.
    startUntilRestored(timeoutMs);
    EXPECT_FALSE(waitUntil([] { return !notices().isEmpty(); }, secondNoticeMs))
        << "told again: " << notices().join(u' ').toStdString();
    screenshot(QStringLiteral("start-notice-none-the-next-start"));
}

TEST_F(StartNoticeScenario, AStickerWaitingForItsFileIsListedInTheMainWindowAndClosingItThereDropsIt)
{
    writeBoard({noteRecord(QStringLiteral("A note that comes back"), 60), pictureRecord()});
    startUntilRestored(timeoutMs);
    ASSERT_TRUE(waitUntil([] { return !notices().isEmpty(); }, timeoutMs)) << log().toStdString();
    for (const QString& notice : notices())
        xdotool({"windowclose", QString::number(notice.toUInt(nullptr, 16))});

    const auto opened = run(TestSupport::stiktoExecutable(), {QStringLiteral("stikto://open")}, timeoutMs);
    ASSERT_EQ(opened.exitCode, 0) << opened.err.toStdString();
    ASSERT_TRUE(waitUntil([&] { return mainWindowTitled(QStringLiteral("Desktop \u2014 2 stickers")); }, timeoutMs))
        << (mainWindow() ? mainWindow()->name.toStdString() : "no window");
    screenshot(QStringLiteral("main-window-lists-a-waiting-sticker"));

    // Found by its name, selected, closed as any sticker is.
    keys({"ctrl+f"});
    xdotool({"type", "--delay", "40", "holiday"});
    keys({"Down", "Delete"});
    ASSERT_TRUE(waitUntil([&] { return boardStickers().size() == 1; }, timeoutMs))
        << QJsonDocument(boardStickers()).toJson().toStdString();
    EXPECT_EQ(boardStickers()[0].toObject()["text"], QStringLiteral("A note that comes back"));
    keys({"ctrl+f", "ctrl+a", "BackSpace"});
    EXPECT_TRUE(waitUntil([&] { return mainWindowTitled(QStringLiteral("Desktop \u2014 1 sticker")); }, timeoutMs))
        << (mainWindow() ? mainWindow()->name.toStdString() : "no window");
    screenshot(QStringLiteral("main-window-waiting-sticker-closed"));
}

}  // namespace
