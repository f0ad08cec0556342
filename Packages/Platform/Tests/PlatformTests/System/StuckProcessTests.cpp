// Whether a holder can still let go, as /proc tells: a tree of /proc written
// by hand for the states a stuck process shows, and this process itself.
#include "Platform/System/StuckProcess.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace StuckProcess = Platform::StuckProcess;
using StuckProcess::State;

namespace {

struct TaskCase {
    const char* name;
    // The first thread's state letter, then the other threads'.
    char first;
    QList<char> others;
    State expected;
};

void PrintTo(const TaskCase& c, std::ostream* os)
{
    *os << c.name;
}

class StuckProcessTree : public ::testing::TestWithParam<TaskCase> {};

// A stat line whose command name holds parentheses and a state-like letter,
// as a program may name itself.
QByteArray statLine(qint64 tid, char state)
{
    return QByteArray::number(tid) + " (a) Z (b) " + state + " 1 " + QByteArray::number(tid) + " 0 0 -1\n";
}

TEST_P(StuckProcessTree, TellsTheHoldersStateFromItsThreads)
{
    const TaskCase& c = GetParam();
    QTemporaryDir proc;
    ASSERT_TRUE(proc.isValid());
    const qint64 pid = 4242;
    const QString root = proc.path() + QStringLiteral("/4242");
    QList<std::pair<qint64, char>> tasks{{pid, c.first}};
    for (qsizetype i = 0; i < c.others.size(); ++i)
        tasks.append({pid + 1 + i, c.others[i]});
    for (const auto& [tid, state] : tasks) {
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/task/") + QString::number(tid)));
        ASSERT_TRUE(TestSupport::writeFile(root + QStringLiteral("/task/%1/stat").arg(tid), statLine(tid, state)));
    }
    ASSERT_TRUE(TestSupport::writeFile(root + QStringLiteral("/stat"), statLine(pid, c.first)));
    EXPECT_EQ(StuckProcess::examine(pid, proc.path()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    States, StuckProcessTree,
    ::testing::Values(TaskCase{"running", 'S', {'S', 'R'}, State::running},
                      TaskCase{"waiting_in_a_worker", 'S', {'S', 'D'}, State::waitingInKernel},
                      TaskCase{"waiting_in_its_first_thread", 'D', {}, State::waitingInKernel},
                      // Killed or exited, with a thread still in a read.
                      TaskCase{"ended_with_a_thread_waiting", 'Z', {'D'}, State::ended},
                      TaskCase{"ended_with_a_thread_on_its_way_out", 'Z', {'R', 'Z'}, State::ended},
                      // A zombie its parent has not reaped holds nothing open.
                      TaskCase{"zombie_alone", 'Z', {}, State::gone},
                      TaskCase{"zombie_with_zombie_threads", 'Z', {'Z', 'X'}, State::gone}),
    [](const ::testing::TestParamInfo<TaskCase>& info) { return std::string(info.param.name); });

TEST(StuckProcess, ReadsRealProcesses)
{
    EXPECT_EQ(StuckProcess::examine(::getpid()), State::running);
    EXPECT_EQ(StuckProcess::examine(0), State::gone);
    EXPECT_EQ(StuckProcess::examine(999999999), State::gone);
    // A child that has exited but is not reaped yet.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
            return stat.open(QIODevice::ReadOnly) && StuckProcess::stateOf(stat.readLine()) == u'Z';
        },
        10000));
    EXPECT_EQ(StuckProcess::examine(child), State::gone);
    ::waitpid(child, nullptr, 0);
}

}  // namespace
