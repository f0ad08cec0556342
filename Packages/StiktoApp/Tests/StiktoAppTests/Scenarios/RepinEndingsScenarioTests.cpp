// Starts that pin the journal again, ended early: killed once, twice or five
// times at random moments they give every pin back once (or, after five,
// offered back in the set-aside list); a picture that crashes Stikto among ten
// notes is set aside by the third start, the notes pinned, also when the begun
// mark cannot be written.
#include "Scenarios/AcceptedPinsScenario.h"

namespace {

using namespace AcceptedPinsScenarios;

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
