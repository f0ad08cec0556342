// What Stikto answered success for is on the desk after the next start,
// whatever ended the program, on the test desktop: one D-Bus Open of 50 pin
// URLs, of a note of 3 MB (checked apart, on a worker) and of 40 pictures at
// odd sizes (made by ImageMagick), each followed at once by the quit action,
// by SIGTERM or by kill -9, come back after the next start, every sticker
// once and in order; the program ends within seconds. And a quit or a pin
// that arrives while the "Choose files to pin" panel is open is carried out.
#include "Scenarios/RunningStikto.h"
#include "TestSupport/ScenarioDesktop.h"
#include "TestSupport/TestSupport.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

using TestSupport::run;
using TestSupport::waitUntil;

namespace {

#ifdef STIKTO_SANITIZED
constexpr int slowdown = 3;
#else
constexpr int slowdown = 1;
#endif
constexpr int timeoutMs = 60000 * slowdown;
// A session's logout gives a few seconds.
constexpr int endsWithinMs = 5000 * slowdown;

QString digest(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

enum class Ending { quitAction, sigterm, kill9 };

const char* nameOf(Ending ending)
{
    switch (ending) {
    case Ending::quitAction: return "QuitAction";
    case Ending::sigterm: return "Sigterm";
    case Ending::kill9: return "Kill9";
    }
    return "";
}

// One Open and what the board must then hold, each sticker as sign() names it.
struct Kind {
    const char* name;
    QStringList uris;
    QStringList stickers;
};

// Forty pictures of odd sizes, made once for every row.
const QStringList& pictures()
{
    static QTemporaryDir folder;
    static const QStringList files = [] {
        QStringList made;
        for (int i = 0; i < 40; ++i) {
            const QString file = folder.path() + QStringLiteral("/picture %1.png").arg(i, 2, 10, QLatin1Char('0'));
            const QString size = QStringLiteral("%1x%2").arg(17 + i * 13 % 301).arg(9 + i * 29 % 211);
            const QString colour = QStringLiteral("rgb(%1,%2,%3)").arg(i * 6).arg(255 - i * 5).arg(i * 37 % 256);
            if (run(QStringLiteral("convert"), {"-size", size, "xc:" + colour, file}, 20000).exitCode == 0)
                made.append(file);
        }
        return made;
    }();
    return files;
}

QList<Kind> kinds()
{
    Kind notes{"50 notes", {}, {}};
    for (int i = 1; i <= 50; ++i) {
        notes.uris.append(QStringLiteral("stikto://pin?text=note%20%1").arg(i));
        notes.stickers.append(QStringLiteral("text:note %1").arg(i));
    }
    // Lines of letters: 3 MB of UTF-8, kept as a text file of its own.
    QString note;
    for (int line = 0; note.size() < 3 * 1000 * 1000; ++line)
        note += QStringLiteral("line %1 of a long note that someone pinned before logging out\n").arg(line);
    const Kind longNote{"a note of 3 MB",
                        {QStringLiteral("stikto://pin?text=") + QString::fromLatin1(QUrl::toPercentEncoding(note))},
                        {QStringLiteral("asset:") + digest(note.toUtf8())}};
    Kind files{"40 pictures", {}, {}};
    for (const QString& file : pictures()) {
        files.uris.append(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded));
        files.stickers.append(QStringLiteral("path:") + file);
    }
    return {notes, longNote, files};
}

class AcceptedPinsScenario : public StiktoScenarios::StiktoInItsHome {
protected:
    AcceptedPinsScenario() : StiktoInItsHome(30000 * slowdown) {}

    QJsonObject json(const QString& name) const
    {
        return QJsonDocument::fromJson(TestSupport::readFile(file(name))).object();
    }
    // The board's stickers in order: a note by its text (one kept apart by
    // the digest of its file), a picture by its file.
    QStringList boardStickers() const
    {
        QStringList signs;
        for (const QJsonValue& value : json(QStringLiteral("board.json")).value("stickers").toArray()) {
            const QJsonObject record = value.toObject();
            if (record.contains("path"))
                signs.append(QStringLiteral("path:") + record.value("path").toString());
            else if (record.contains("textAsset"))
                signs.append(QStringLiteral("asset:") +
                             digest(TestSupport::readFile(file("assets/" + record.value("textAsset").toString()))));
            else
                signs.append(QStringLiteral("text:") + record.value("text").toString());
        }
        return signs;
    }
    int pendingCount() const { return int(json(QStringLiteral("pending-pins.json")).value("pins").toArray().size()); }

    void start() { startUntilRestored(timeoutMs); }
    QDBusMessage call(const QString& method, const QVariantList& arguments)
    {
        return QDBusConnection::sessionBus().call(StiktoScenarios::applicationCall(method, arguments), QDBus::Block,
                                                  timeoutMs);
    }
    void end(Ending ending)
    {
        QElapsedTimer clock;
        clock.start();
        switch (ending) {
        case Ending::quitAction: {
            const QDBusMessage answer =
                call(QStringLiteral("ActivateAction"), {QStringLiteral("quit"), QVariantList(), QVariantMap()});
            EXPECT_NE(answer.type(), QDBusMessage::ErrorMessage) << answer.errorMessage().toStdString();
            break;
        }
        case Ending::sigterm: ::kill(pid_t(m_stikto.processId()), SIGTERM); break;
        case Ending::kill9: ::kill(pid_t(m_stikto.processId()), SIGKILL); break;
        }
        ASSERT_TRUE(m_stikto.waitForFinished(endsWithinMs)) << "still running after " << clock.elapsed() << " ms";
        if (ending != Ending::kill9) {
            EXPECT_EQ(m_stikto.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(m_stikto.exitCode(), 0);
        }
        std::printf("ended (%s) in %lld ms\n", nameOf(ending), static_cast<long long>(clock.elapsed()));
    }
};

class EveryEnding : public AcceptedPinsScenario, public ::testing::WithParamInterface<Ending> {};

TEST_P(EveryEnding, KeepsWhatOneOpenOfEachKindWasAnsweredForOnceAndInOrder)
{
    ASSERT_EQ(pictures().size(), 40) << "ImageMagick made no pictures";
    start();
    QStringList expected;
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        const QDBusMessage answer = call(QStringLiteral("Open"), {kind.uris, QVariantMap()});
        ASSERT_NE(answer.type(), QDBusMessage::ErrorMessage) << answer.errorMessage().toStdString();
        // At once, as a session's end or a crash would come.
        end(GetParam());
        expected += kind.stickers;
        start();
        EXPECT_TRUE(waitUntil([&] { return boardStickers() == expected && pendingCount() == 0; }, timeoutMs))
            << boardStickers().size() << " stickers on the board of " << expected.size() << ", " << pendingCount()
            << " pins pending";
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, EveryEnding, ::testing::Values(Ending::quitAction, Ending::sigterm, Ending::kill9),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// The panel's windows: named as the program names its file panel.
QStringList panelWindows()
{
    return QString::fromUtf8(
               run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "Choose files to pin"}).out)
        .split(u'\n', Qt::SkipEmptyParts);
}

TEST_F(AcceptedPinsScenario, AQuitAndAPinArrivingWhileTheFilePanelIsOpenAreCarriedOut)
{
    start();
    const QDBusMessage chooser =
        call(QStringLiteral("ActivateAction"), {QStringLiteral("pinFile"), QVariantList(), QVariantMap()});
    ASSERT_NE(chooser.type(), QDBusMessage::ErrorMessage) << chooser.errorMessage().toStdString();
    ASSERT_TRUE(waitUntil([] { return !panelWindows().isEmpty(); }, timeoutMs)) << "no file panel";

    const QDBusMessage pinned =
        call(QStringLiteral("Open"),
             {QStringList{QStringLiteral("stikto://pin?text=while%20choosing")}, QVariantMap()});
    ASSERT_NE(pinned.type(), QDBusMessage::ErrorMessage) << pinned.errorMessage().toStdString();
    EXPECT_TRUE(waitUntil([&] { return boardStickers() == QStringList{"text:while choosing"}; }, timeoutMs))
        << "the pin waited for the panel";
    StickerScenarios::screenshot(QStringLiteral("pin-while-the-file-panel-is-open"));

    end(Ending::quitAction);
    start();
    EXPECT_TRUE(waitUntil([&] { return boardStickers() == QStringList{"text:while choosing"}; }, timeoutMs));
    EXPECT_TRUE(panelWindows().isEmpty());
}

// With History turned off nothing records the pins in history.json: the
// journal lets them go once the board holds them, notes of their own files
// too, while the program runs.
TEST_F(AcceptedPinsScenario, WithHistoryOffTheJournalIsEmptyWithinSecondsOfAPin)
{
    ASSERT_TRUE(TestSupport::writeFile(m_home.configHome() + QStringLiteral("/app.nebrik.stikto/defaults.json"),
                                       R"({"stikto.onboardingCompleted": true, "stikto.history.enabled": false})"));
    start();
    const QString values = file(QStringLiteral("pending-pins"));
    const auto valueFiles = [&] { return QDir(values).entryList(QDir::Files | QDir::Hidden); };
    QStringList expected;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QStringList uris;
        for (int i = 1; i <= 20; ++i) {
            const int number = round * 20 + i;
            // Every tenth a note longer than a line of the journal: kept in a file of its own.
            const QString text = number % 10 == 0 ? QStringLiteral("a-long-note-%1;").arg(number).repeated(400)
                                                  : QStringLiteral("note %1").arg(number);
            uris.append(QStringLiteral("stikto://pin?text=") + QString::fromLatin1(QUrl::toPercentEncoding(text)));
            expected.append(number % 10 == 0 ? QStringLiteral("asset:") + digest(text.toUtf8())
                                             : QStringLiteral("text:") + text);
        }
        const QDBusMessage answer = call(QStringLiteral("Open"), {uris, QVariantMap()});
        ASSERT_NE(answer.type(), QDBusMessage::ErrorMessage) << answer.errorMessage().toStdString();
        EXPECT_TRUE(waitUntil([&] { return pendingCount() == 0 && valueFiles().isEmpty(); }, 10000 * slowdown))
            << pendingCount() << " pins pending, " << valueFiles().size() << " value files";
        EXPECT_TRUE(waitUntil([&] { return boardStickers() == expected; }, timeoutMs))
            << boardStickers().size() << " stickers on the board of " << expected.size();
    }
    EXPECT_TRUE(json(QStringLiteral("history.json")).value("entries").toArray().isEmpty());
}

}  // namespace
