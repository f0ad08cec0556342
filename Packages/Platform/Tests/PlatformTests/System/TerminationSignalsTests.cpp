// Session signals: the first one of a kind becomes an orderly quit on the event
// loop, a second one of the same kind ends the process at once, unless the quit
// is in its bounded wait for the work in flight. Each case runs in a child
// process of its own.
#include "Platform/System/TerminationSignals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace TS = Platform::TerminationSignals;

namespace {

void spinEventLoop(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
}

class TerminationSignalsDeathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The handlers leave a signal ignored at start as it is, and a suite
        // started by `nohup ... &` has all three ignored: each case's child
        // (a fresh run of this program) starts from their defaults instead.
        for (const int sig : {SIGTERM, SIGINT, SIGHUP})
            m_previous.push_back(::signal(sig, SIG_DFL));
    }
    void TearDown() override
    {
        const int sigs[] = {SIGTERM, SIGINT, SIGHUP};
        for (std::size_t i = 0; i < m_previous.size(); ++i)
            ::signal(sigs[i], m_previous[i]);
    }

private:
    std::vector<sighandler_t> m_previous;
};

TEST_F(TerminationSignalsDeathTest, FirstSignalIsHandedToTheEventLoop)
{
    EXPECT_EXIT(
        {
            TS::setSignalSafeHook([](int) {
                const char line[] = "hook ran\n";
                [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line, sizeof line - 1);
            });
            TS::install([](int signalNumber) {
                std::fprintf(stderr, "quit on signal %d\n", signalNumber);
                std::exit(signalNumber == SIGTERM ? 7 : 1);
            });
            ::raise(SIGTERM);
            spinEventLoop(3000);
            std::exit(2);
        },
        ::testing::ExitedWithCode(7), "hook ran\nquit on signal 15");
}

TEST_F(TerminationSignalsDeathTest, SecondSignalOfTheSameKindEndsAtOnce)
{
    EXPECT_EXIT(
        {
            // The quit is "slow": the handler does nothing, as when the
            // termination work hangs.
            TS::install([](int) {});
            ::raise(SIGTERM);
            spinEventLoop(100);
            ::raise(SIGTERM);
            spinEventLoop(3000);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

// A repeat of the signal that began the quit, then a first signal of another
// kind: a second Ctrl+C, a logout that sends SIGTERM again, a terminal that
// closes twice.
struct RepeatCase {
    int repeated;
    int other;
    const char* seen;
};
void PrintTo(const RepeatCase& c, std::ostream* os)
{
    *os << "signal " << c.repeated;
}

class TerminationSignalsRepeat : public TerminationSignalsDeathTest,
                                 public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(TerminationSignalsRepeat, ARepeatInTheBoundedWaitIsLetGo)
{
    const RepeatCase row = GetParam();
    EXPECT_EXIT(
        {
            static QList<int> seen;
            TS::install([](int signalNumber) { seen << signalNumber; });
            ::raise(row.repeated);
            QDeadlineTimer deadline(20000);
            while (seen.isEmpty() && !deadline.hasExpired())
                spinEventLoop(10);
            TS::absorbRepeats();
            // The repeat is let go, the first of another kind still handed
            // on. They come through in order: once the other is seen, so
            // would a repeat handed on be.
            ::raise(row.repeated);
            ::raise(row.other);
            deadline = QDeadlineTimer(20000);
            while (!seen.contains(row.other) && !deadline.hasExpired())
                spinEventLoop(10);
            std::fprintf(stderr, "seen %lld:", qlonglong(seen.size()));
            for (const int sig : seen)
                std::fprintf(stderr, " %d", sig);
            std::fprintf(stderr, "\n");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), row.seen);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignalsRepeat,
                         ::testing::Values(RepeatCase{SIGINT, SIGHUP, "seen 2: 2 1\n"},
                                           RepeatCase{SIGTERM, SIGINT, "seen 2: 15 2\n"},
                                           RepeatCase{SIGHUP, SIGTERM, "seen 2: 1 15\n"}),
                         [](const auto& info) {
                             switch (info.param.repeated) {
                             case SIGINT: return std::string("interrupt");
                             case SIGTERM: return std::string("terminate");
                             default: return std::string("hangup");
                             }
                         });

TEST_F(TerminationSignalsDeathTest, EachKindIsHandledOnceInOrder)
{
    EXPECT_EXIT(
        {
            static QList<int> seen;
            TS::install([](int signalNumber) {
                seen << signalNumber;
                if (seen.size() == 3) {
                    std::fprintf(stderr, "seen %d %d %d\n", seen[0], seen[1], seen[2]);
                    std::exit(0);
                }
            });
            for (int sig : {SIGHUP, SIGINT, SIGTERM}) {
                ::raise(sig);
                spinEventLoop(50);
            }
            spinEventLoop(3000);
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "seen 1 2 15");
}

}  // namespace
