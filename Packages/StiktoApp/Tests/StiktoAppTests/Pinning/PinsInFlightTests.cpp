// Which pins of an earlier run a start holds back, over runs that end every
// way: ten pins accepted, then starts that pin them again from the journal
// and are killed, hang, crash or cannot write their marks, until one runs
// through. One or two kills set nothing aside; a pin in flight at three
// killed starts in a row is set aside, and so is the pin alone in flight at
// a crash; the pins beside a crashing one are pinned, each once; a start
// that cannot mark what it begins pins nothing of the journal and sets
// nothing aside.
#include "Board/BoardFolderFixture.h"
#include "StiktoApp/Pinning/Journal/PendingPins.h"
#include "StiktoApp/Pinning/Journal/PinsInFlight.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

namespace StiktoApp {
namespace {

using Item = PendingPins::Item;
using Ending = RunEvidence::Ending;
using Step = Platform::FileFaults::Step;

// How one start after the accepting run goes.
struct Start {
    // Killed once this many pins were handed to the queue (the next one in flight).
    std::optional<int> killedAfter;
    // Quits in order there instead.
    bool quits = false;
    // The journal refuses every write.
    bool unwritable = false;
};

struct Row {
    const char* name;
    // How the run that accepted the ten pins ended: killed at once, or crashed.
    Ending accepting = Ending::early;
    // The pin that crashes the program, and the one that hangs it (the person
    // then ends it), by index.
    int crashes = -1;
    int hangs = -1;
    QList<Start> starts;
    // The starts after the accepting run up to the first that runs through.
    int startsUntilRunning;
    QList<int> setAside;
};

void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

class PinsInFlightTest : public ::testing::TestWithParam<Row> {
protected:
    BoardFolderFixture::Folder m_folder;
};

// One start: the journal read, the board as the run before left it, the
// batches handed as the pin queue would, each begun first and ended after.
struct Outcome {
    Ending ending = Ending::orderly;
    bool notBegun = false;
};

TEST_P(PinsInFlightTest, HoldsBackOnlyWhatEvidenceNames)
{
    const Row& row = GetParam();
    QList<Item> accepted;
    for (int i = 0; i < 10; ++i)
        accepted.append({{}, Item::Kind::url, QStringLiteral("stikto://pin?text=pin%20%1").arg(i)});
    accepted = *PendingPins(m_folder.board, m_folder.guard).accept(accepted);
    QHash<QUuid, int> index;
    for (int i = 0; i < accepted.size(); ++i)
        index.insert(accepted[i].id, i);

    QHash<QUuid, int> desk;
    QList<QUuid> onBoard;
    RunEvidence previous{row.accepting, QStringLiteral("accepting run")};
    int starts = 0;
    QList<Start> script = row.starts;
    while (true) {
        ASSERT_LT(starts, 12) << "never runs through";
        const Start start = script.value(starts);
        const QString run = QStringLiteral("start %1").arg(++starts);
        std::optional<BoardFolderFixture::FileFaults> faults;
        if (start.unwritable)
            faults.emplace([](Step step, const QString& path) {
                return step == Step::write && path.endsWith(PendingPins::fileName) ? EIO : 0;
            });
        auto pins = std::make_unique<PendingPins>(m_folder.board, m_folder.makeGuard());
        pins->load();
        const PendingPins::Batches batches = pins->resume(onBoard, previous, run);
        Outcome outcome;
        int handed = 0;
        for (qsizetype b = 0; b < batches.size() && outcome.ending == Ending::orderly && !outcome.notBegun; ++b) {
            QList<QUuid> ids;
            for (const Item& item : batches[b])
                ids.append(item.id);
            if (!pins->begin(ids)) {
                outcome.notBegun = true;
                break;
            }
            bool stopped = false;
            for (const Item& item : batches[b]) {
                const int i = index.value(item.id);
                if (i == row.crashes) {
                    outcome.ending = Ending::crashed;
                } else if (i == row.hangs) {
                    outcome.ending = Ending::early;
                } else if (start.killedAfter && handed >= *start.killedAfter) {
                    outcome.ending = start.quits ? Ending::orderly : Ending::early;
                    stopped = true;
                }
                if (outcome.ending != Ending::orderly || stopped)
                    break;
                ++handed;
                pins->pinned(item.id);
                ++desk[item.id];
            }
            if (outcome.ending != Ending::orderly || stopped)
                break;
            pins->ended(ids, b == batches.size() - 1);
        }
        // The board is saved as each sticker comes; an orderly end writes the history too.
        onBoard = pins->idsOnBoard(onBoard);
        if (outcome.ending == Ending::orderly) {
            pins->boardSaved();
            pins->historySaved();
        }
        if (start.unwritable) {
            EXPECT_TRUE(outcome.notBegun) << run.toStdString();
            EXPECT_EQ(handed, 0) << run.toStdString();
        }
        const bool ranThrough = outcome.ending == Ending::orderly && !start.killedAfter && !outcome.notBegun;
        previous = {outcome.ending, run};
        if (ranThrough && starts > script.size())
            break;
    }
    EXPECT_EQ(starts, row.startsUntilRunning);

    QList<int> setAside;
    const QJsonObject list =
        QJsonDocument::fromJson(TestSupport::readFile(m_folder.path(PendingPins::setAsideFileName))).object();
    for (const QJsonValue& entry : list.value("pins").toArray())
        setAside.append(index.value(QUuid::fromString(entry.toObject().value("id").toString()), -1));
    EXPECT_EQ(setAside, row.setAside);
    // Every other pin on the desk once, and nothing left waiting.
    for (int i = 0; i < accepted.size(); ++i)
        EXPECT_EQ(desk.value(accepted[i].id), row.setAside.contains(i) ? 0 : 1) << "pin " << i;
    EXPECT_TRUE(PendingPins(m_folder.board, m_folder.makeGuard()).load().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Endings, PinsInFlightTest,
    ::testing::Values(
        Row{.name = "KilledOnceWhileRepinning",
            .starts = {{.killedAfter = 2}},
            .startsUntilRunning = 2,
            .setAside = {}},
        // The same pin in flight at both kills.
        Row{.name = "KilledTwiceInARow",
            .starts = {{.killedAfter = 2}, {.killedAfter = 0}},
            .startsUntilRunning = 3,
            .setAside = {}},
        Row{.name = "KilledThreeTimesWithThePinInFlight",
            .starts = {{.killedAfter = 2}, {.killedAfter = 0}, {.killedAfter = 0}},
            .startsUntilRunning = 4,
            .setAside = {2}},
        Row{.name = "KilledFiveTimesAtOnce",
            .starts =
                {{.killedAfter = 0}, {.killedAfter = 0}, {.killedAfter = 0}, {.killedAfter = 0}, {.killedAfter = 0}},
            .startsUntilRunning = 6,
            .setAside = {0}},
        // An orderly end while a pin is in flight starts its count again.
        Row{.name = "QuitBetweenKills",
            .starts = {{.killedAfter = 2},
                       {.killedAfter = 0},
                       {.killedAfter = 0, .quits = true},
                       {.killedAfter = 0},
                       {.killedAfter = 0}},
            .startsUntilRunning = 6,
            .setAside = {}},
        Row{.name = "APinThatHangs", .hangs = 5, .starts = {}, .startsUntilRunning = 4, .setAside = {5}},
        // Nothing tells which pins the accepting run had in flight: each is pinned alone.
        Row{.name = "ACrashInTheAcceptingRun",
            .accepting = Ending::crashed,
            .crashes = 3,
            .starts = {},
            .startsUntilRunning = 2,
            .setAside = {3}},
        Row{.name = "ACrashWithinABatch", .crashes = 3, .starts = {}, .startsUntilRunning = 3, .setAside = {3}},
        // Both starts that cannot mark run on, pinning nothing of the journal;
        // once it takes writes the crash is found again.
        Row{.name = "BegunCannotBeWritten",
            .accepting = Ending::crashed,
            .crashes = 3,
            .starts = {{.unwritable = true}, {.unwritable = true}},
            .startsUntilRunning = 5,
            .setAside = {3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PinsInFlightPlan, PinsBegunBeforeTheRunJustBeforeCountAgainAndTheRestGoInBatches)
{
    QList<PinsInFlight::Waiting> waiting;
    for (int i = 0; i < 20; ++i)
        waiting.append({QUuid::createUuid(), 0, {}});
    // Two in flight when the last run was killed, one of them for the third
    // time in a row; one begun at a start before that.
    waiting[4] = {waiting[4].id, 1, QStringLiteral("last")};
    waiting[5] = {waiting[5].id, 3, QStringLiteral("last")};
    waiting[6] = {waiting[6].id, 2, QStringLiteral("before")};
    const PinsInFlight::Plan plan = PinsInFlight::plan({Ending::early, QStringLiteral("last")}, waiting);
    EXPECT_EQ(plan.heldBack, QList<QUuid>{waiting[5].id});
    EXPECT_EQ(plan.cleared, QList<QUuid>{waiting[6].id});
    QList<qsizetype> sizes;
    for (const QList<QUuid>& batch : plan.batches)
        sizes.append(batch.size());
    EXPECT_EQ(sizes, (QList<qsizetype>{4, 1, 8, 6}));
    EXPECT_EQ(plan.batches[1], QList<QUuid>{waiting[4].id});

    // After an orderly end nothing is held back, and every count starts again.
    const PinsInFlight::Plan orderly = PinsInFlight::plan({Ending::orderly, QStringLiteral("last")}, waiting);
    EXPECT_TRUE(orderly.heldBack.isEmpty());
    EXPECT_EQ(orderly.cleared, (QList<QUuid>{waiting[4].id, waiting[5].id, waiting[6].id}));
    EXPECT_EQ(orderly.batches.size(), 3);

    // A crash with two in flight: each alone next time; with one, that one is held back.
    const PinsInFlight::Plan crashed = PinsInFlight::plan({Ending::crashed, QStringLiteral("last")}, waiting);
    EXPECT_EQ(crashed.heldBack, QList<QUuid>{waiting[5].id});
    waiting[5].begun = 0;
    waiting[5].begunIn.clear();
    EXPECT_EQ(PinsInFlight::plan({Ending::crashed, QStringLiteral("last")}, waiting).heldBack,
              QList<QUuid>{waiting[4].id});
}

TEST(RunEvidenceEnding, OnlyTheProgramsOwnFaultsAreCrashes)
{
    for (const int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        EXPECT_TRUE(RunEvidence::isCrash(signal)) << signal;
    for (const int signal : {SIGKILL, SIGTERM, SIGHUP, SIGINT, SIGTRAP, SIGSYS, SIGQUIT})
        EXPECT_FALSE(RunEvidence::isCrash(signal)) << signal;
}

}  // namespace
}  // namespace StiktoApp
