// Who keeps the evidence of how a run ended (launch-state.json and
// launch-signal), the work each kind of progress holds in hand, and the early
// ends in a row that the next start reads.
#include "Platform/Files/FileFaults.h"
#include "Shared/System/LaunchLogFixture.h"

#include <QDir>
#include <atomic>
#include <functional>
#include <thread>
#include <unistd.h>

using namespace NebrikShared;

namespace {

using LaunchDiagnostics::SessionState;
using LaunchDiagnostics::Work;
using Phase = LaunchDiagnostics::SessionState::Phase;

SessionState runOf(const QString& run, Phase phase, const QString& stage)
{
    SessionState state;
    state.phase = phase;
    state.stage = stage;
    state.version = QStringLiteral("1");
    state.build = QStringLiteral("1");
    state.startedAt = QDateTime(QDate(2026, 3, 4), QTime(8, 15, 2), Qt::UTC);
    state.updatedAt = QDateTime(QDate(2026, 3, 4), QTime(8, 15, 9), Qt::UTC);
    state.run = run;
    return state;
}

class LaunchEvidenceTest : public LaunchLogTest {
protected:
    QString signalPath() const { return logsFolder() + QStringLiteral("/launch-signal"); }
    QByteArray stateBytes() const { return TestSupport::readFile(statePath()); }
};

// A copy in another session that shares the home starts while the holder of
// the data folder runs, is locked out and quits; then the holder crashes. The
// next start must still read the holder's crash.
TEST_F(LaunchEvidenceTest, ACopyLockedOutOfTheDataFolderLeavesTheHoldersEvidenceAlone)
{
    storeState(runOf(QStringLiteral("holder"), Phase::running, QString::fromLatin1(LaunchDiagnostics::settledStage)));
    ASSERT_TRUE(TestSupport::writeFile(signalPath(), "holder\n"));
    const QByteArray holderState = stateBytes();

    LaunchDiagnostics::begin(LaunchDiagnostics::Evidence::whenClaimed);
    // What it read is there for its header, but nothing is written before the claim.
    EXPECT_EQ(LaunchDiagnostics::previousSession()->run, QStringLiteral("holder"));
    EXPECT_EQ(stateBytes(), holderState);
    LaunchDiagnostics::claimEvidence(false);
    LaunchDiagnostics::stage(QStringLiteral("locked out"));
    LaunchDiagnostics::launchDidFinish();
    LaunchDiagnostics::progress(Work::journal, QStringLiteral("pinning"));
    LaunchDiagnostics::progressEnded(Work::journal);
    LaunchDiagnostics::settled();
    // A later claim changes nothing.
    LaunchDiagnostics::claimEvidence(true);
    LaunchDiagnostics::willTerminate();
    EXPECT_EQ(stateBytes(), holderState);
    EXPECT_EQ(TestSupport::readFile(signalPath()), QByteArray("holder\n"));
    EXPECT_TRUE(messages().contains(
        QStringLiteral("another copy holds the data folder: launch-state.json and launch-signal are left to it")));

    // The holder's fault handler writes through the descriptor it opened.
    ASSERT_TRUE(TestSupport::writeFile(signalPath(), "holder\n11\n"));
    LaunchDiagnostics::Testing::reset();
    LaunchDiagnostics::begin(LaunchDiagnostics::Evidence::whenClaimed);
    LaunchDiagnostics::claimEvidence(true);
    EXPECT_EQ(LaunchDiagnostics::previousSession()->run, QStringLiteral("holder"));
    EXPECT_EQ(LaunchDiagnostics::previousRunFatalSignal(), 11);
}

// The holder takes the records over at its claim, read anew: the copy that
// held the folder until then may have ended meanwhile.
TEST_F(LaunchEvidenceTest, TheHolderReadsTheRecordsAnewAtItsClaimAndWritesFromThen)
{
    storeState(runOf(QStringLiteral("before"), Phase::running, QString::fromLatin1(LaunchDiagnostics::settledStage)));
    ASSERT_TRUE(TestSupport::writeFile(signalPath(), "before\n"));
    LaunchDiagnostics::begin(LaunchDiagnostics::Evidence::whenClaimed);
    LaunchDiagnostics::stage(QStringLiteral("a stage"));
    EXPECT_EQ(storedState()->run, QStringLiteral("before"));
    EXPECT_FALSE(LaunchDiagnostics::previousRunFatalSignal());

    // It crashed between this start's begin() and its claim.
    ASSERT_TRUE(TestSupport::writeFile(signalPath(), "before\n6\n"));
    LaunchDiagnostics::claimEvidence(true);
    EXPECT_EQ(LaunchDiagnostics::previousRunFatalSignal(), 6);
    const std::optional<SessionState> state = storedState();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->run, LaunchDiagnostics::runId());
    EXPECT_EQ(state->phase, Phase::launching);
    EXPECT_EQ(state->stage, QStringLiteral("a stage"));
    EXPECT_EQ(TestSupport::readFile(signalPath()), LaunchDiagnostics::runId().toLatin1() + '\n');

    // The folder was taken by another after all: nothing more is written.
    const QByteArray claimed = stateBytes();
    LaunchDiagnostics::claimEvidence(false);
    LaunchDiagnostics::stage(QStringLiteral("a later stage"));
    LaunchDiagnostics::willTerminate();
    EXPECT_EQ(stateBytes(), claimed);
}

// A folder in launch-signal's place would leave crashes unrecorded: it is
// moved aside and the record begun anew; the log says so.
TEST_F(LaunchEvidenceTest, AFolderInPlaceOfTheSignalRecordIsMovedAside)
{
    ASSERT_TRUE(QDir().mkpath(signalPath() + QStringLiteral("/inside")));
    LaunchDiagnostics::begin();
    EXPECT_EQ(TestSupport::entryKind(signalPath()), QStringLiteral("file"));
    EXPECT_EQ(TestSupport::readFile(signalPath()), LaunchDiagnostics::runId().toLatin1() + '\n');
    const QStringList aside = TestSupport::movedAside(signalPath());
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(QDir(logsFolder() + u'/' + aside.first() + QStringLiteral("/inside")).exists());
    EXPECT_TRUE(
        QString::fromUtf8(logText()).contains(QStringLiteral("launch-signal was no regular file: moved aside to ")));
}

// Each kind of work holds its own detail: the end of one leaves another's in
// hand, and neither the launch's end nor settling writes over it. A card
// clicked while the journal pins again, then a kill: the next start must read
// an early end at the journal's detail.
TEST_F(LaunchEvidenceTest, EachWorkKeepsItsDetailUntilItsOwnEnd)
{
    const QString settled = QString::fromLatin1(LaunchDiagnostics::settledStage);
    const struct {
        const char* step;
        std::function<void()> run;
        QString stage;
    } steps[] = {
        {"begin", [] { LaunchDiagnostics::begin(); }, QStringLiteral("begin")},
        {"the journal's pins", [] { LaunchDiagnostics::progress(Work::journal, QStringLiteral("journal")); },
         QStringLiteral("journal")},
        {"a stage meanwhile", [] { LaunchDiagnostics::stage(QStringLiteral("a stage")); }, QStringLiteral("journal")},
        {"launched", [] { LaunchDiagnostics::launchDidFinish(); }, QStringLiteral("journal")},
        {"a card clicked", [] { LaunchDiagnostics::progress(Work::card, QStringLiteral("card")); },
         QStringLiteral("card")},
        {"settled", [] { LaunchDiagnostics::settled(); }, QStringLiteral("card")},
        {"the card's end", [] { LaunchDiagnostics::progressEnded(Work::card); }, QStringLiteral("journal")},
        {"the card's end again", [] { LaunchDiagnostics::progressEnded(Work::card); }, QStringLiteral("journal")},
        {"the restore's end, never begun", [] { LaunchDiagnostics::progressEnded(Work::boardRestore); },
         QStringLiteral("journal")},
        {"the journal's next detail", [] { LaunchDiagnostics::progress(Work::journal, QStringLiteral("journal 2")); },
         QStringLiteral("journal 2")},
    };
    for (const auto& step : steps) {
        step.run();
        EXPECT_EQ(storedState()->stage, step.stage) << step.step;
    }

    // Killed here: the next start reads an early end.
    LaunchDiagnostics::Testing::reset();
    LaunchDiagnostics::begin();
    EXPECT_TRUE(LaunchDiagnostics::previousRunEndedEarly());
    EXPECT_EQ(LaunchDiagnostics::previousSession()->stage, QStringLiteral("journal 2"));

    // The last end settles.
    LaunchDiagnostics::launchDidFinish();
    LaunchDiagnostics::progress(Work::journal, QStringLiteral("journal"));
    LaunchDiagnostics::settled();
    LaunchDiagnostics::progressEnded(Work::journal);
    EXPECT_EQ(storedState()->stage, settled);
}

// Whether the thread is asleep (on a lock, as no step of a state write here sleeps otherwise).
bool asleep(pid_t thread)
{
    const QByteArray stat = TestSupport::readFile(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
    const qsizetype end = stat.lastIndexOf(')');
    return end >= 0 && stat.size() > end + 2 && stat[end + 2] == 'S';
}

// The main thread's state write held up on the disk (a slow or stalled
// sync), a worker's detail asked for meanwhile: each is chosen and written
// under one lock, so the detail lands after it, never under it, and a kill
// then still implicates the picture in hand.
TEST_F(LaunchEvidenceTest, AStateWriteHeldUpOnTheDiskNeverLandsOverADetailChosenAfterIt)
{
    const QString picture = QStringLiteral("restoring picture: odd 23x7.png");
    const struct Row {
        const char* name;
        // Before the main thread's write: what the run did already.
        std::function<void()> before;
        std::function<void()> write;
    } rows[] = {
        {"a stage", [] {}, [] { LaunchDiagnostics::stage(QStringLiteral("a stage")); }},
        {"the launch's end", [] {}, [] { LaunchDiagnostics::launchDidFinish(); }},
        {"settling", [] { LaunchDiagnostics::launchDidFinish(); }, [] { LaunchDiagnostics::settled(); }},
        {"the journal's end", [] { LaunchDiagnostics::progress(Work::journal, QStringLiteral("journal")); },
         [] { LaunchDiagnostics::progressEnded(Work::journal); }},
        {"the journal's detail", [] {}, [] { LaunchDiagnostics::progress(Work::journal, QStringLiteral("journal")); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LaunchDiagnostics::Testing::reset();
        LaunchDiagnostics::begin();
        row.before();
        std::atomic<bool> held{false};
        std::atomic<bool> release{false};
        std::atomic<std::thread::id> holder{};
        Platform::FileFaults::setHook([&](Platform::FileFaults::Step step, const QString& path) {
            if (step == Platform::FileFaults::Step::write && path.endsWith(QLatin1String("/launch-state.json")) &&
                std::this_thread::get_id() == holder.load()) {
                held = true;
                while (!release)
                    std::this_thread::yield();
            }
            return 0;
        });
        std::thread writer([&] {
            holder = std::this_thread::get_id();
            row.write();
        });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return held.load(); }, 20000));
        std::atomic<pid_t> workerId{0};
        std::atomic<bool> workerDone{false};
        std::thread worker([&] {
            workerId = ::gettid();
            LaunchDiagnostics::progress(Work::boardRestore, picture);
            workerDone = true;
        });
        // Through, or waiting for the main thread's write.
        EXPECT_TRUE(TestSupport::waitUntil(
            [&] { return workerDone.load() || (workerId.load() != 0 && asleep(workerId.load())); }, 20000));
        release = true;
        writer.join();
        worker.join();
        Platform::FileFaults::setHook({});
        EXPECT_EQ(storedState()->stage, picture);
    }
}

// How many runs in a row ended early with the same stage: a crash or a kill
// counts, an orderly end or a settled run starts from nothing.
TEST_F(LaunchEvidenceTest, EarlyEndsInARowCountOnlyTheSameStage)
{
    const QString settled = QString::fromLatin1(LaunchDiagnostics::settledStage);
    const struct {
        const char* name;
        Phase phase;
        QString stage;
        qint64 earlier;
        QString earlierStage;
        qint64 count;
    } rows[] = {
        {"the first early end", Phase::running, QStringLiteral("x"), 0, QString(), 1},
        {"the third at the same stage", Phase::running, QStringLiteral("x"), 2, QStringLiteral("x"), 3},
        {"while launching", Phase::launching, QStringLiteral("x"), 1, QStringLiteral("x"), 2},
        {"at another stage", Phase::running, QStringLiteral("y"), 2, QStringLiteral("x"), 1},
        {"settled", Phase::running, settled, 2, settled, 0},
        {"exited", Phase::exited, QStringLiteral("terminated"), 2, QStringLiteral("terminated"), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LaunchDiagnostics::Testing::reset();
        SessionState previous = runOf(QStringLiteral("previous"), row.phase, row.stage);
        previous.earlyEnds = row.earlier;
        previous.earlyStage = row.earlierStage;
        storeState(previous);
        LaunchDiagnostics::begin();
        EXPECT_EQ(LaunchDiagnostics::earlyEndsInARow(), row.count);
        // Carried in this run's record for the start after it.
        EXPECT_EQ(storedState()->earlyEnds, row.count);
        EXPECT_EQ(storedState()->earlyStage, row.count > 0 ? row.stage : QString());
    }
}

TEST_F(LaunchEvidenceTest, AStateWithANegativeCountOfEarlyEndsIsUnreadable)
{
    SessionState state = runOf(QStringLiteral("r"), Phase::running, QStringLiteral("x"));
    state.earlyEnds = 2;
    state.earlyStage = QStringLiteral("x");
    EXPECT_EQ(SessionState::decode(state.encode()), state);
    QByteArray negative = state.encode();
    negative.replace("\"times\":2", "\"times\":-1");
    ASSERT_NE(negative, state.encode());
    EXPECT_FALSE(SessionState::decode(negative));
}

}  // namespace
