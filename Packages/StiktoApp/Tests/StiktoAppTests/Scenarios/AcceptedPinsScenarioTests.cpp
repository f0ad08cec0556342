// What Stikto answered success for is on the desk after the next start,
// whatever ended the program, on the test desktop: one D-Bus Open of 50 pin
// URLs, of a note of 3 MB (checked apart, on a worker) and of 40 pictures at
// odd sizes (made by ImageMagick), each followed at once by the quit action,
// by SIGTERM or by kill -9, come back after the next start, every sticker
// once and in order; the program ends within seconds. An Open of a picture
// and five files that are gone pins the picture and leaves the program
// running, at this start and the next. The clipboard asked for over D-Bus,
// or pinned by the hot key, is on the desk after the next start when the
// program was ended right after, and so is a picture reopened from the
// history. A copy locked out of the data folder
// answers that it keeps nothing. A quit or a pin that arrives while the
// "Choose files to pin" panel is open is carried out. A pending-pins folder
// that is a link to someone's folder leaves that folder's files alone, the
// value files of a journal set aside are still there after two starts, and a
// pin whose text file is gone is set aside, the person told. The quit action
// or SIGTERM while a board of 400 notes is still coming back, a note pinned
// meanwhile, ends the program within seconds, and the board on disk names
// every note once, those not back yet included. Starts that pin the journal
// again killed once, twice or five times at random moments give every pin
// back once (or, after five, offered back in the set-aside list), and a
// picture that crashes Stikto among ten notes is set aside by the third
// start, the notes pinned, also when the begun mark cannot be written.
#include "AppLifecycle/PrivateSessionBus.h"
#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "Scenarios/RunningStikto.h"
#include "Scenarios/StickerWindows.h"
#include "StiktoApp/Pinning/PendingPins.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/ScenarioDesktop.h"
#include "TestSupport/TestSupport.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <algorithm>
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

// One Open and what the board must then hold, each sticker as sign() names it,
// and the files of it that are gone: a start that pins them again from the
// journal keeps them waiting there.
struct Kind {
    const char* name;
    QStringList uris;
    QStringList stickers;
    QStringList gone = {};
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
    // Files a program removed once its Open was answered.
    const QString kept = pictures().value(17);
    Kind gone{"a picture and five files gone",
              {QUrl::fromLocalFile(kept).toString(QUrl::FullyEncoded)},
              {QStringLiteral("path:") + kept}};
    for (int i = 1; i <= 5; ++i) {
        gone.gone.append(QFileInfo(kept).absolutePath() + QStringLiteral("/gone %1.png").arg(i));
        gone.uris.append(QUrl::fromLocalFile(gone.gone.last()).toString(QUrl::FullyEncoded));
    }
    return {notes, longNote, files, gone};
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
    // -1 when the journal cannot be read; without the files that wait there.
    int pendingCount(const QStringList& waiting = {}) const
    {
        const auto pending =
            StiktoApp::PendingPins::entriesOf(TestSupport::readFile(file(StiktoApp::PendingPins::fileName)));
        if (!pending)
            return -1;
        return int(std::count_if(pending->cbegin(), pending->cend(), [&](const QJsonObject& entry) {
            return entry.value("kind").toString() != QLatin1String("file") ||
                   !waiting.contains(entry.value("value").toString());
        }));
    }
    QJsonArray boardRecords() const { return json(QStringLiteral("board.json")).value("stickers").toArray(); }
    // The board holds one picture, and its asset is there.
    bool holdsOnePicture() const
    {
        const QJsonArray records = boardRecords();
        if (records.size() != 1 || records[0].toObject().value("kind").toString() != QLatin1String("image"))
            return false;
        return QFileInfo::exists(file(QStringLiteral("assets/") + records[0].toObject().value("asset").toString()));
    }
    // Once the board holds it and nothing is pending, its window is shown.
    void expectOnePictureOnTheDesk(const QString& screenshot)
    {
        EXPECT_TRUE(waitUntil([&] { return holdsOnePicture() && pendingCount() == 0; }, timeoutMs))
            << QJsonDocument(boardRecords()).toJson().toStdString() << pendingCount() << " pins pending";
        ASSERT_TRUE(waitUntil([] { return StickerWindows::stickerWindows().size() == 1; }, timeoutMs));
        StickerScenarios::screenshot(screenshot);
    }
    // xclip owns the clipboard, with a picture of ImageMagick's.
    void copyPicture(int index)
    {
        const auto copied =
            run(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "image/png", "-i", pictures()[index]});
        ASSERT_EQ(copied.exitCode, 0) << copied.err.toStdString();
    }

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
        EXPECT_TRUE(waitUntil([&] { return boardStickers() == expected && pendingCount(kind.gone) == 0; }, timeoutMs))
            << boardStickers().size() << " stickers on the board of " << expected.size() << ", "
            << pendingCount(kind.gone) << " pins pending";
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, EveryEnding, ::testing::Values(Ending::quitAction, Ending::sigterm, Ending::kill9),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// Top-level windows of the program, mapped or not: one xwininfo, however many.
int programWindows()
{
    return int(QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-root", "-tree"}, 20000).out)
                   .count(QStringLiteral("(\"stikto\" \"Stikto\")")));
}

class EndingMidRestore : public AcceptedPinsScenario, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndingMidRestore, EndsWithinSecondsAndTheBoardNamesEveryNoteOnce)
{
    constexpr int notes = 400;
    QJsonArray records;
    QStringList expected;
    for (int i = 0; i < notes; ++i) {
        const QString text = QStringLiteral("board note %1").arg(i);
        records.append(QJsonObject{
            {"kind", "text"},
            {"text", text},
            {"frame",
             QJsonObject{{"x", 20 + (i * 37) % 900}, {"y", 40 + (i * 23) % 500}, {"width", 180}, {"height", 90}}},
            {"opacity", 1}});
        expected.append(QStringLiteral("text:") + text);
    }
    ASSERT_TRUE(QDir().mkpath(board()));
    ASSERT_TRUE(TestSupport::writeFile(file(QStringLiteral("board.json")),
                                       QJsonDocument(QJsonObject{{"version", 1}, {"stickers", records}}).toJson()));
    const auto restored = [&] { return log().contains(QStringLiteral("the board is restored: ")); };
    m_stikto.setProcessChannelMode(QProcess::ForwardedChannels);
    m_stikto.start(TestSupport::stiktoExecutable(), {});
    ASSERT_TRUE(m_stikto.waitForStarted(5000));
    ASSERT_TRUE(waitUntil([&] { return programWindows() >= 40 || restored(); }, timeoutMs));
    // A pin of its own while the board comes back: saved beside the notes still to come.
    const QString pinned = QStringLiteral("text:pinned while the board comes back");
    const QDBusMessage answer =
        call(QStringLiteral("Open"),
             {QStringList{QStringLiteral("stikto://pin?text=pinned%20while%20the%20board%20comes%20back")},
              QVariantMap()});
    ASSERT_NE(answer.type(), QDBusMessage::ErrorMessage) << answer.errorMessage().toStdString();
    EXPECT_TRUE(waitUntil([&] { return boardStickers().contains(pinned) || restored(); }, timeoutMs));
    ASSERT_FALSE(restored()) << "the board was back before the ending: too few notes to show it";
    end(GetParam());
    EXPECT_FALSE(restored());
    expected.append(pinned);
    EXPECT_EQ(boardStickers(), expected);

    start();
    EXPECT_TRUE(waitUntil([&] { return boardStickers() == expected && pendingCount() == 0; }, timeoutMs))
        << boardStickers().size() << " stickers on the board of " << expected.size() << ", " << pendingCount()
        << " pins pending";
}

INSTANTIATE_TEST_SUITE_P(Endings, EndingMidRestore, ::testing::Values(Ending::quitAction, Ending::sigterm),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

TEST_F(AcceptedPinsScenario, AnOpenOfAPictureAndFiveFilesGoneLeavesStiktoRunningNowAndAtTheNextStart)
{
    ASSERT_EQ(pictures().size(), 40) << "ImageMagick made no pictures";
    const Kind gone = kinds().last();
    start();
    const QDBusMessage answer = call(QStringLiteral("Open"), {gone.uris, QVariantMap()});
    ASSERT_NE(answer.type(), QDBusMessage::ErrorMessage) << answer.errorMessage().toStdString();
    EXPECT_TRUE(waitUntil([&] { return boardStickers() == gone.stickers && pendingCount() == 0; }, timeoutMs))
        << boardStickers().join(u' ').toStdString() << ", " << pendingCount() << " pins pending";
    ASSERT_EQ(m_stikto.state(), QProcess::Running) << "the pin queue ended the program";
    StickerScenarios::screenshot(QStringLiteral("picture-pinned-among-files-gone"));

    // The same Open, the program killed at once: the next start pins the
    // batch again from the journal, files gone and all; those wait there.
    const QDBusMessage again = call(QStringLiteral("Open"), {gone.uris, QVariantMap()});
    ASSERT_NE(again.type(), QDBusMessage::ErrorMessage) << again.errorMessage().toStdString();
    end(Ending::kill9);
    start();
    EXPECT_TRUE(
        waitUntil([&] { return boardStickers() == gone.stickers + gone.stickers && pendingCount(gone.gone) == 0; },
                  timeoutMs))
        << boardStickers().join(u' ').toStdString() << ", " << pendingCount(gone.gone) << " pins pending";
    // It goes on taking pins.
    const QDBusMessage later =
        call(QStringLiteral("Open"), {QStringList{QStringLiteral("stikto://pin?text=still%20here")}, QVariantMap()});
    ASSERT_NE(later.type(), QDBusMessage::ErrorMessage) << later.errorMessage().toStdString();
    EXPECT_TRUE(waitUntil([&] { return boardStickers().value(2) == QStringLiteral("text:still here"); }, timeoutMs));
    EXPECT_EQ(m_stikto.state(), QProcess::Running);
}

// An Open of a note, a picture, a note and a picture: board.json lists them
// in that order while the program runs, and after a quit or a kill -9 right
// after the Open was answered.
TEST_F(AcceptedPinsScenario, AnOpenOfNotesAndPicturesKeepsItsOrderLiveAfterAQuitAndAfterAKill)
{
    ASSERT_EQ(pictures().size(), 40) << "ImageMagick made no pictures";
    const auto open = [&](const QString& round) {
        const QStringList uris{
            QStringLiteral("stikto://pin?text=") + round + QStringLiteral("%20first%20note"),
            QUrl::fromLocalFile(pictures()[3]).toString(QUrl::FullyEncoded),
            QStringLiteral("stikto://pin?text=") + round + QStringLiteral("%20second%20note"),
            QUrl::fromLocalFile(pictures()[4]).toString(QUrl::FullyEncoded),
        };
        const QDBusMessage answer = call(QStringLiteral("Open"), {uris, QVariantMap()});
        EXPECT_NE(answer.type(), QDBusMessage::ErrorMessage) << answer.errorMessage().toStdString();
        return QStringList{QStringLiteral("text:") + round + QStringLiteral(" first note"),
                           QStringLiteral("path:") + pictures()[3],
                           QStringLiteral("text:") + round + QStringLiteral(" second note"),
                           QStringLiteral("path:") + pictures()[4]};
    };
    start();
    QStringList expected = open(QStringLiteral("live"));
    EXPECT_TRUE(waitUntil([&] { return boardStickers() == expected && pendingCount() == 0; }, timeoutMs))
        << boardStickers().join(u' ').toStdString() << ", " << pendingCount() << " pins pending";
    StickerScenarios::screenshot(QStringLiteral("notes-and-pictures-in-the-order-opened"));
    for (const Ending ending : {Ending::quitAction, Ending::kill9}) {
        SCOPED_TRACE(nameOf(ending));
        expected += open(QString::fromLatin1(nameOf(ending)));
        end(ending);
        start();
        EXPECT_TRUE(waitUntil([&] { return boardStickers() == expected && pendingCount() == 0; }, timeoutMs))
            << boardStickers().join(u' ').toStdString() << ", " << pendingCount() << " pins pending";
    }
}

// A picture on a drive that is not mounted at the start after a kill -9 (its
// folder moved away) waits in the journal, nothing set aside, and the first
// start that finds it again has it on the desk once.
TEST_F(AcceptedPinsScenario, APictureOnADriveNotMountedAtTheNextStartWaitsUntilAStartFindsIt)
{
    ASSERT_EQ(pictures().size(), 40) << "ImageMagick made no pictures";
    QTemporaryDir media;
    const QString drive = media.path() + QStringLiteral("/drive");
    const QString unmounted = media.path() + QStringLiteral("/unmounted");
    ASSERT_TRUE(QDir().mkpath(drive));
    const QString picture = drive + QStringLiteral("/picture.png");
    ASSERT_TRUE(QFile::copy(pictures()[9], picture));
    const QString sign = QStringLiteral("path:") + picture;
    // Once on the board (as read, or as a sticker waiting there) or in the journal.
    const auto keptOnce = [&] { return boardStickers().count(sign) + (pendingCount() == 1 ? 1 : 0) == 1; };

    start();
    const QDBusMessage answer =
        call(QStringLiteral("Open"),
             {QStringList{QUrl::fromLocalFile(picture).toString(QUrl::FullyEncoded)}, QVariantMap()});
    ASSERT_NE(answer.type(), QDBusMessage::ErrorMessage) << answer.errorMessage().toStdString();
    end(Ending::kill9);
    ASSERT_TRUE(QDir().rename(drive, unmounted));
    // Two starts without it, the first killed too.
    for (const Ending ending : {Ending::kill9, Ending::quitAction}) {
        SCOPED_TRACE(nameOf(ending));
        const qsizetype logged = log().size();
        start();
        // The journal's pin (or the board's sticker, when the run before saved it) waits.
        EXPECT_TRUE(waitUntil(
            [&] {
                return log().mid(logged).contains(QStringLiteral("wait for their files")) ||
                       boardStickers().contains(sign);
            },
            timeoutMs));
        EXPECT_TRUE(keptOnce()) << boardStickers().join(u' ').toStdString() << ", " << pendingCount()
                                << " pins pending";
        EXPECT_TRUE(StickerWindows::stickerWindows().isEmpty());
        end(ending);
    }
    EXPECT_FALSE(QFileInfo::exists(file(StiktoApp::PendingPins::setAsideFileName)));

    ASSERT_TRUE(QDir().rename(unmounted, drive));
    start();
    EXPECT_TRUE(waitUntil([&] { return boardStickers() == QStringList{sign} && pendingCount() == 0; }, timeoutMs))
        << boardStickers().join(u' ').toStdString() << ", " << pendingCount() << " pins pending";
    ASSERT_TRUE(waitUntil([] { return StickerWindows::stickerWindows().size() == 1; }, timeoutMs));
    StickerScenarios::screenshot(QStringLiteral("picture-back-once-its-drive-is"));
    end(Ending::quitAction);
    start();
    ASSERT_TRUE(waitUntil([] { return StickerWindows::stickerWindows().size() == 1; }, timeoutMs));
    EXPECT_EQ(boardStickers(), QStringList{sign});
}

// What the board holds of a picture pinned from the clipboard: its kind and
// whether its asset is there.
TEST_F(AcceptedPinsScenario, AnOpenOfTheClipboardEndedAtOnceBySigtermGivesItsStickerAtTheNextStart)
{
    ASSERT_EQ(pictures().size(), 40) << "ImageMagick made no pictures";
    start();
    ASSERT_NO_FATAL_FAILURE(copyPicture(29));
    const QDBusMessage answer =
        call(QStringLiteral("Open"), {QStringList{QStringLiteral("stikto://clipboard")}, QVariantMap()});
    ASSERT_NE(answer.type(), QDBusMessage::ErrorMessage) << answer.errorMessage().toStdString();
    end(Ending::sigterm);
    start();
    ASSERT_NO_FATAL_FAILURE(expectOnePictureOnTheDesk(QStringLiteral("clipboard-picture-after-sigterm")));
}

// A picture closed and brought back from the history (the reopen action, as
// History's "pin again" does it), the program killed the moment it is kept:
// the next start has it on the desk, once, its picture whole.
TEST_F(AcceptedPinsScenario, APictureReopenedFromTheHistoryAndKilledAtOnceIsOnTheDeskOnceAtTheNextStart)
{
    ASSERT_EQ(pictures().size(), 40) << "ImageMagick made no pictures";
    start();
    ASSERT_NO_FATAL_FAILURE(copyPicture(23));
    const auto action = [&](const QString& name) {
        const QDBusMessage answer = call(QStringLiteral("ActivateAction"), {name, QVariantList(), QVariantMap()});
        EXPECT_NE(answer.type(), QDBusMessage::ErrorMessage) << answer.errorMessage().toStdString();
    };
    action(QStringLiteral("pinClipboard"));
    ASSERT_TRUE(waitUntil([&] { return holdsOnePicture() && pendingCount() == 0; }, timeoutMs));
    action(QStringLiteral("closeAll"));
    ASSERT_TRUE(
        waitUntil([&] { return boardRecords().isEmpty() && StickerWindows::stickerWindows().isEmpty(); }, timeoutMs));

    action(QStringLiteral("reopenClosed"));
    // The moment it is kept, before its sticker is saved, the program is killed.
    ASSERT_TRUE(waitUntil([&] { return pendingCount() == 1; }, timeoutMs)) << "the reopened sticker was not kept";
    end(Ending::kill9);
    start();
    ASSERT_NO_FATAL_FAILURE(expectOnePictureOnTheDesk(QStringLiteral("history-pin-again-after-kill")));

    // Once, not again at the start after.
    end(Ending::quitAction);
    start();
    ASSERT_TRUE(waitUntil([] { return StickerWindows::stickerWindows().size() == 1; }, timeoutMs));
    EXPECT_TRUE(holdsOnePicture());
    EXPECT_EQ(pendingCount(), 0);
}

TEST_F(AcceptedPinsScenario, APinByTheHotKeyEndedAtOnceByTheQuitActionIsOnTheBoardAtTheNextStart)
{
    start();
    const auto copied =
        run(QStringLiteral("xclip"), {"-selection", "clipboard", "-i"}, 10000, "pinned by the hot key, then quit");
    ASSERT_EQ(copied.exitCode, 0) << copied.err.toStdString();
    run(QStringLiteral("xdotool"), {"key", "ctrl+alt+p"});
    // Once it is kept (in the journal, and on the board after the next save:
    // one or the other from the pin on), the program is asked to quit. The
    // journal alone holds it for about half a second: a busy machine's look
    // may miss that.
    ASSERT_TRUE(waitUntil(
        [&] { return pendingCount() == 1 || boardStickers() == QStringList{"text:pinned by the hot key, then quit"}; },
        timeoutMs))
        << "the hot key's pin was not kept";
    end(Ending::quitAction);
    start();
    EXPECT_TRUE(waitUntil(
        [&] { return boardStickers() == QStringList{"text:pinned by the hot key, then quit"} && pendingCount() == 0; },
        timeoutMs))
        << boardStickers().join(u' ').toStdString() << ", " << pendingCount() << " pins pending";
    ASSERT_TRUE(waitUntil([] { return StickerWindows::stickerWindows().size() == 1; }, timeoutMs));
    StickerScenarios::screenshot(QStringLiteral("hot-key-pin-after-quit"));
}

// A second login of the same person: another session bus, the same data
// folder. The copy there cannot keep anything and says so to whoever asks.
TEST_F(AcceptedPinsScenario, ACopyLockedOutOfTheDataFolderAnswersThatItKeepsNothing)
{
    start();
    StiktoApp::PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "no dbus-daemon";
    TestSupport::ScopedHome otherSession;
    QStringList environment = QProcess::systemEnvironment();
    environment.replaceInStrings(QRegularExpression(QStringLiteral("^XDG_DATA_HOME=.*")),
                                 QStringLiteral("XDG_DATA_HOME=") + m_home.dataHome());
    environment.replaceInStrings(QRegularExpression(QStringLiteral("^DBUS_SESSION_BUS_ADDRESS=.*")),
                                 QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + bus.address());
    QProcess second;
    second.setEnvironment(environment);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(TestSupport::stiktoExecutable(), {});
    ASSERT_TRUE(second.waitForStarted(5000));
    const QString secondLog = otherSession.stateHome() + QStringLiteral("/app.nebrik.stikto/Logs/launch.log");
    ASSERT_TRUE(
        waitUntil([&] { return TestSupport::readFile(secondLog).contains("ms] launch complete in "); }, timeoutMs));

    QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), QStringLiteral("second session"));
    ASSERT_TRUE(connection.isConnected());
    const QString board = QString::fromUtf8(TestSupport::readFile(file(QStringLiteral("board.json"))));
    const QList<QVariantList> calls{
        {QStringLiteral("Open"), QStringList{QStringLiteral("stikto://pin?text=from%20the%20second%20login")},
         QVariantMap()},
        {QStringLiteral("ActivateAction"), QStringLiteral("pin"),
         QVariantList{QVariant::fromValue(QDBusVariant(QStringLiteral("a note")))}, QVariantMap()},
    };
    for (const QVariantList& arguments : calls) {
        SCOPED_TRACE(arguments[0].toString().toStdString());
        const QDBusMessage answer =
            connection.call(StiktoScenarios::applicationCall(arguments[0].toString(), arguments.mid(1)), QDBus::Block,
                            timeoutMs);
        EXPECT_EQ(answer.errorName(), QStringLiteral("app.nebrik.stikto.Error.NotKept"));
        EXPECT_EQ(answer.errorMessage(), QStringLiteral("Stikto could not keep the request because another copy of "
                                                        "Stikto uses its data folder. Nothing of it was pinned."));
    }
    StickerScenarios::screenshot(QStringLiteral("locked-out-copy-answers-not-kept"));
    ::kill(pid_t(second.processId()), SIGTERM);
    ASSERT_TRUE(second.waitForFinished(timeoutMs));
    QDBusConnection::disconnectFromBus(QStringLiteral("second session"));
    EXPECT_EQ(QString::fromUtf8(TestSupport::readFile(file(QStringLiteral("board.json")))), board);
    EXPECT_EQ(m_stikto.state(), QProcess::Running);
}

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

TEST_F(AcceptedPinsScenario, ALinkedValuesFolderLeavesTheFilesOfTheFolderItLinksToAlone)
{
    QTemporaryDir elsewhere;
    const QString named = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".txt");
    ASSERT_TRUE(TestSupport::writeFile(elsewhere.path() + u'/' + named, "someone's note, named as Stikto names"));
    ASSERT_TRUE(TestSupport::writeFile(elsewhere.path() + QStringLiteral("/diary.txt"), "someone's diary"));
    ASSERT_TRUE(QDir().mkpath(board()));
    ASSERT_TRUE(QFile::link(elsewhere.path(), file(QStringLiteral("pending-pins"))));
    const QStringList there = QDir(elsewhere.path()).entryList(QDir::Files);

    start();
    // A long note would have its text written there: refused, not answered a success.
    const QDBusMessage refused =
        call(QStringLiteral("Open"),
             {QStringList{QStringLiteral("stikto://pin?text=") + QString(5000, u'x')}, QVariantMap()});
    EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    const QDBusMessage accepted =
        call(QStringLiteral("Open"), {QStringList{QStringLiteral("stikto://pin?text=short")}, QVariantMap()});
    ASSERT_NE(accepted.type(), QDBusMessage::ErrorMessage) << accepted.errorMessage().toStdString();
    EXPECT_TRUE(waitUntil([&] { return boardStickers() == QStringList{"text:short"}; }, timeoutMs));
    end(Ending::quitAction);
    start();
    end(Ending::quitAction);
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files), there);
    EXPECT_TRUE(log().contains(QStringLiteral("symbolic link")));
}

TEST_F(AcceptedPinsScenario, TheValueFilesOfAJournalSetAsideAreThereAfterTwoStarts)
{
    // A journal of a newer Stikto naming a long note's file.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray journal = R"({"version": 2, "pins": [{"id": ")" + id.toUtf8() +
                               R"(", "kind": "text", "valueFile": ")" + id.toUtf8() + R"(.txt"}]})";
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("pending-pins"))));
    ASSERT_TRUE(TestSupport::writeFile(file(QStringLiteral("pending-pins.json")), journal));
    const QString value = file(QStringLiteral("pending-pins/") + id + QStringLiteral(".txt"));
    ASSERT_TRUE(TestSupport::writeFile(value, QByteArray(6000, 'n')));

    for (int run = 1; run <= 2; ++run) {
        start();
        end(Ending::quitAction);
        EXPECT_EQ(TestSupport::readFile(value), QByteArray(6000, 'n')) << "after start " << run;
    }
    const QStringList kept = QDir(board()).entryList({QStringLiteral("pending-pins.json.*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(TestSupport::readFile(file(kept[0])), journal);
}

TEST_F(AcceptedPinsScenario, APinWhoseTextFileIsGoneIsSetAsideTheRestPinnedAndThePersonToldOnce)
{
    // An earlier run's journal: a long note whose text file went, and a short one.
    const QString gone = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString kept = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("pending-pins"))));
    ASSERT_TRUE(TestSupport::writeFile(
        file(QStringLiteral("pending-pins.json")),
        QStringLiteral(R"({"version": 1, "pins": [{"id": "%1", "kind": "text", "valueFile": "%1.txt"},
                          {"id": "%2", "kind": "url", "value": "stikto://pin?text=still%20here"}]})")
            .arg(gone, kept)
            .toUtf8()));
    const auto notices = [&] {
        int shown = 0;
        const auto found = run(QStringLiteral("xdotool"), {"search", "--pid", QString::number(m_stikto.processId())});
        for (const QByteArray& line : found.out.split('\n')) {
            const StickerScenarios::WindowInfo window = StickerScenarios::windowInfo(line.trimmed().toUInt());
            if (window.viewable && window.name == QStringLiteral("Stikto") && window.geometry.width() > 100)
                ++shown;
        }
        return shown;
    };

    start();
    EXPECT_TRUE(waitUntil([&] { return boardStickers() == QStringList{"text:still here"}; }, timeoutMs));
    ASSERT_TRUE(waitUntil([&] { return notices() == 1; }, timeoutMs)) << "the person is told";
    StickerScenarios::screenshot(QStringLiteral("pending-pin-set-aside"));
    const QJsonArray aside = json(QStringLiteral("pending-pins.set-aside.json")).value("pins").toArray();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(aside[0].toObject().value("id").toString(), gone);
    EXPECT_TRUE(waitUntil([&] { return pendingCount() == 0; }, timeoutMs));

    // Told once: the next start has nothing to say.
    end(Ending::quitAction);
    start();
    EXPECT_TRUE(waitUntil([&] { return log().count(QStringLiteral("the board is restored: ")) == 2; }, timeoutMs));
    EXPECT_EQ(notices(), 0);
    EXPECT_EQ(json(QStringLiteral("pending-pins.set-aside.json")).value("pins").toArray().size(), 1);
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

// The pins of an earlier run coming back when the starts that pin them again
// are ended early: by kill -9, or by a picture that crashes the program (the
// test build's decode marker).
class RepinEndings : public AcceptedPinsScenario {
protected:
    // The notes pinned by one Open of `count` pin URLs, as the board names them.
    QStringList openNotes(int count)
    {
        QStringList uris;
        QStringList stickers;
        for (int i = 1; i <= count; ++i) {
            uris.append(QStringLiteral("stikto://pin?text=waiting%20note%20%1").arg(i));
            stickers.append(QStringLiteral("text:waiting note %1").arg(i));
        }
        const QDBusMessage answer = call(QStringLiteral("Open"), {uris, QVariantMap()});
        EXPECT_NE(answer.type(), QDBusMessage::ErrorMessage) << answer.errorMessage().toStdString();
        return stickers;
    }
    // The marks of pins begun again that the journal holds as records.
    int begunMarks() const
    {
        return int(TestSupport::readFile(file(StiktoApp::PendingPins::fileName)).count("\"begun\":["));
    }
    QJsonArray setAside() const { return json(StiktoApp::PendingPins::setAsideFileName).value("pins").toArray(); }
    // A start killed once it has begun to pin the journal's pins again (or
    // has pinned them all, or `latestMs` passed), `delayMs` later: a random
    // moment of the pinning.
    void startAndKillWhileRepinning(int delayMs, int latestMs = timeoutMs)
    {
        const int marks = begunMarks();
        QElapsedTimer clock;
        clock.start();
        m_stikto.setProcessChannelMode(QProcess::ForwardedChannels);
        m_stikto.start(TestSupport::stiktoExecutable(), {});
        ASSERT_TRUE(m_stikto.waitForStarted(5000));
        waitUntil([&] { return begunMarks() != marks || pendingCount() == 0; }, latestMs - int(clock.elapsed()));
        // The moment of the kill, not a wait for anything.
        QThread::msleep(static_cast<unsigned long>(delayMs));
        ::kill(pid_t(m_stikto.processId()), SIGKILL);
        ASSERT_TRUE(m_stikto.waitForFinished(endsWithinMs));
        std::printf("killed %lld ms after its start, %d pins waiting\n", static_cast<long long>(clock.elapsed()),
                    pendingCount());
    }
    // The person's notices on the screen: windows of the program titled Stikto.
    int notices()
    {
        int shown = 0;
        const auto found = run(QStringLiteral("xdotool"), {"search", "--pid", QString::number(m_stikto.processId())});
        for (const QByteArray& line : found.out.split('\n')) {
            const StickerScenarios::WindowInfo window = StickerScenarios::windowInfo(line.trimmed().toUInt());
            if (window.viewable && window.name == QStringLiteral("Stikto") && window.geometry.width() > 100)
                ++shown;
        }
        return shown;
    }
};

class KilledRepins : public RepinEndings, public ::testing::WithParamInterface<int> {};

TEST_P(KilledRepins, EveryPinComesBackOnceOrIsOfferedBackAndNothingIsLost)
{
    const int kills = GetParam();
    const quint32 seed = QRandomGenerator::global()->generate();
    std::printf("seed %u\n", seed);
    QRandomGenerator random(seed);
    start();
    const QStringList notes = openNotes(40);
    end(Ending::kill9);
    for (int kill = 0; kill < kills; ++kill)
        ASSERT_NO_FATAL_FAILURE(startAndKillWhileRepinning(random.bounded(150)));
    start();
    const auto settled = [&] { return pendingCount() == 0 && boardStickers().size() + setAside().size() >= 40; };
    EXPECT_TRUE(waitUntil(settled, timeoutMs)) << pendingCount() << " pins pending";
    QStringList kept = boardStickers();
    for (const QJsonValue& entry : setAside())
        kept.append(QStringLiteral("text:") +
                    QUrlQuery(QUrl(entry.toObject().value("value").toString())).queryItemValue(QStringLiteral("text")));
    QStringList expected = notes;
    kept.sort();
    expected.sort();
    EXPECT_EQ(kept, expected) << "seed " << seed;
    // Two kills never set anything aside.
    if (kills <= 2) {
        EXPECT_TRUE(setAside().isEmpty()) << "seed " << seed;
        EXPECT_TRUE(waitUntil([] { return StickerWindows::stickerWindows().size() == 40; }, timeoutMs));
    }
    StickerScenarios::screenshot(QStringLiteral("repin-after-%1-kills").arg(kills));
}

INSTANTIATE_TEST_SUITE_P(Kills, KilledRepins, ::testing::Values(1, 2, 5),
                         [](const auto& info) { return std::to_string(info.param); });

// 40 pins accepted, kill -9 at once, two starts each killed within their
// first second, then a clean start: all 40 on the desk once.
TEST_F(RepinEndings, FortyPinsKilledAtOnceAndTwoStartsKilledInTheirFirstSecondAreAllOnTheDeskOnce)
{
    start();
    const QStringList notes = openNotes(40);
    end(Ending::kill9);
    for (int kill = 0; kill < 2; ++kill)
        ASSERT_NO_FATAL_FAILURE(startAndKillWhileRepinning(0, 900));
    start();
    EXPECT_TRUE(waitUntil(
        [&] {
            QStringList board = boardStickers();
            board.sort();
            QStringList expected = notes;
            expected.sort();
            return board == expected && pendingCount() == 0;
        },
        timeoutMs))
        << boardStickers().size() << " stickers on the board, " << pendingCount() << " pins pending";
    EXPECT_TRUE(waitUntil([] { return StickerWindows::stickerWindows().size() == 40; }, timeoutMs));
    EXPECT_TRUE(setAside().isEmpty());
    EXPECT_EQ(notices(), 0);
    StickerScenarios::screenshot(QStringLiteral("forty-pins-after-three-kills"));
}

class ACrashingPin : public RepinEndings, public ::testing::WithParamInterface<bool> {};

// A picture whose decoding crashes Stikto, accepted with ten notes: Stikto
// runs again by the third start, the ten notes on the desk and the picture
// set aside, the person told. When the journal refuses the begun mark, the
// start after the crash runs, pins nothing of the journal and says so; once
// the journal takes writes again, a start runs after at most two more crashes.
TEST_P(ACrashingPin, StiktoRunsAgainByTheThirdStartWithTheNotesPinnedAndThePictureSetAside)
{
    const bool unwritable = GetParam();
    QTemporaryDir folder;
    const QString sick = folder.path() + QStringLiteral("/sick.png");
    ASSERT_TRUE(TestSupport::writeFile(sick, TestSupport::filledPng({60, 40}, QColor(200, 40, 40)) +
                                                 NebrikShared::LaunchDiagnostics::decodeCrashMarker));
    QStringList uris;
    QStringList notes;
    for (int i = 1; i <= 10; ++i) {
        if (i == 6)
            uris.append(QUrl::fromLocalFile(sick).toString(QUrl::FullyEncoded));
        uris.append(QStringLiteral("stikto://pin?text=beside%20it%20%1").arg(i));
        notes.append(QStringLiteral("text:beside it %1").arg(i));
    }
    QProcessEnvironment armed = QProcessEnvironment::systemEnvironment();
    armed.insert(QStringLiteral("NEBRIK_CRASH_TEST"), QStringLiteral("decode"));
    m_stikto.setProcessEnvironment(armed);
    start();
    const QDBusMessage answer = call(QStringLiteral("Open"), {uris, QVariantMap()});
    ASSERT_NE(answer.type(), QDBusMessage::ErrorMessage) << answer.errorMessage().toStdString();
    ASSERT_TRUE(m_stikto.waitForFinished(timeoutMs)) << "the picture crashes the run that accepted it";
    ASSERT_EQ(m_stikto.exitStatus(), QProcess::CrashExit);

    const QString journal = file(StiktoApp::PendingPins::fileName);
    if (unwritable) {
        // The start after the crash cannot mark what it pins again (the journal
        // refuses writes, also to root): it runs, pins nothing of the journal, tells.
        struct Immutable {
            QString path;
            ~Immutable() { run(QStringLiteral("chattr"), {"-i", path}); }
        } immutable{journal};
        ASSERT_EQ(run(QStringLiteral("chattr"), {"+i", journal}).exitCode, 0)
            << "chattr needs a file system that has it";
        const QByteArray before = TestSupport::readFile(journal);
        // What the run that crashed saved of the notes before it.
        const QStringList boardBefore = boardStickers();
        start();
        EXPECT_TRUE(waitUntil([&] { return notices() == 1; }, timeoutMs)) << "the person is told";
        StickerScenarios::screenshot(QStringLiteral("crashing-pin-begun-unwritable"));
        EXPECT_EQ(m_stikto.state(), QProcess::Running);
        EXPECT_EQ(boardStickers(), boardBefore);
        EXPECT_EQ(TestSupport::readFile(journal), before);
        EXPECT_TRUE(setAside().isEmpty());
        EXPECT_TRUE(log().contains(QStringLiteral("could not be marked as begun")));
        end(Ending::sigterm);
    }
    // Starts until one runs: the pins beside the picture come back, the picture is set aside.
    const int allowedCrashes = unwritable ? 2 : 1;
    int crashes = 0;
    while (true) {
        m_stikto.setProcessChannelMode(QProcess::ForwardedChannels);
        m_stikto.start(TestSupport::stiktoExecutable(), {});
        ASSERT_TRUE(m_stikto.waitForStarted(5000));
        const auto back = [&] {
            QStringList board = boardStickers();
            board.sort();
            QStringList expected = notes;
            expected.sort();
            return board == expected && pendingCount() == 0 && setAside().size() == 1;
        };
        ASSERT_TRUE(waitUntil([&] { return m_stikto.state() == QProcess::NotRunning || back(); }, timeoutMs));
        if (m_stikto.state() == QProcess::NotRunning) {
            ASSERT_LT(++crashes, allowedCrashes + 1) << "crashed again";
            continue;
        }
        break;
    }
    std::printf("%d starts crashed before one ran\n", crashes);
    EXPECT_EQ(setAside()[0].toObject().value("value").toString(), sick);
    EXPECT_TRUE(waitUntil([&] { return notices() == 1; }, timeoutMs)) << "the person is told";
    ASSERT_TRUE(waitUntil([] { return StickerWindows::stickerWindows().size() == 10; }, timeoutMs));
    StickerScenarios::screenshot(unwritable ? QStringLiteral("crashing-pin-set-aside-after-unwritable")
                                            : QStringLiteral("crashing-pin-set-aside"));
    EXPECT_EQ(m_stikto.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(Journal, ACrashingPin, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "BegunUnwritable" : "Writable"); });

}  // namespace
