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
// again and are ended early are in RepinEndingsScenarioTests.
#include "Scenarios/AcceptedPinsScenario.h"

namespace {

using namespace AcceptedPinsScenarios;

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

    // Four hundred windows made again: a loaded machine takes a minute for them.
    startUntilRestored(3 * timeoutMs);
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
    const auto shownNotices = [&] {
        QList<quint32> shown;
        const auto found = run(QStringLiteral("xdotool"), {"search", "--pid", QString::number(m_stikto.processId())});
        for (const QByteArray& line : found.out.split('\n')) {
            const StickerScenarios::WindowInfo window = StickerScenarios::windowInfo(line.trimmed().toUInt());
            if (window.viewable && window.name == QStringLiteral("Stikto") && window.geometry.width() > 100)
                shown.append(window.id);
        }
        return shown;
    };
    const auto notices = [&] { return shownNotices().size(); };

    start();
    EXPECT_TRUE(waitUntil([&] { return boardStickers() == QStringList{"text:still here"}; }, timeoutMs));
    ASSERT_TRUE(waitUntil([&] { return notices() == 1; }, timeoutMs)) << "the person is told";
    StickerScenarios::screenshot(QStringLiteral("pending-pin-set-aside"));
    const QJsonArray aside = json(QStringLiteral("pending-pins.set-aside.json")).value("pins").toArray();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(aside[0].toObject().value("id").toString(), gone);
    EXPECT_TRUE(waitUntil([&] { return pendingCount() == 0; }, timeoutMs));
    // Answered: Escape puts it off for later.
    run(QStringLiteral("xdotool"), {"windowactivate", "--sync", QString::number(shownNotices().first())});
    run(QStringLiteral("xdotool"), {"key", "--clearmodifiers", "Escape"});
    EXPECT_TRUE(waitUntil([&] { return notices() == 0; }, timeoutMs));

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

}  // namespace
