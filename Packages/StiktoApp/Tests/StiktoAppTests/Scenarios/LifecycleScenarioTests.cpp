// The program as a desktop session sees it: started on the test desktop, alive,
// and ended in order by the signals a session sends.
#include "TestSupport/TestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

namespace {

struct SignalCase {
    const char* name;
    int signal;
};

void PrintTo(const SignalCase& c, std::ostream* os)
{
    *os << c.name;
}

class StiktoSignalScenario : public ::testing::TestWithParam<SignalCase> {};

TEST_P(StiktoSignalScenario, QuitsInOrderWithStatusZero)
{
    TestSupport::ScopedHome home;
    QProcess stikto;
    stikto.setProcessChannelMode(QProcess::ForwardedChannels);
    stikto.start(TestSupport::stiktoExecutable(), {});
    ASSERT_TRUE(stikto.waitForStarted(5000));
    // Still running after it has had time to set up.
    EXPECT_FALSE(stikto.waitForFinished(1000)) << "stikto exited on its own";
    ASSERT_EQ(stikto.state(), QProcess::Running);

    if (GetParam().signal == SIGTERM)
        TestSupport::takeScreenshot(QStringLiteral("lifecycle-running"));

    QElapsedTimer timer;
    timer.start();
    ::kill(pid_t(stikto.processId()), GetParam().signal);
    ASSERT_TRUE(stikto.waitForFinished(2000)) << "no exit within 2 s of the signal";
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_EQ(stikto.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(stikto.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(SessionSignals, StiktoSignalScenario,
                         ::testing::Values(SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGINT", SIGINT},
                                           SignalCase{"SIGHUP", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
