// The program as a desktop session sees it: started on the test desktop, alive,
// and ended in order by the signals a session sends.
#include "TestSupport/TestSupport.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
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
    // A suite started by `nohup ... &` hands its children these signals
    // ignored, and the program rightly keeps them so: the case sends one.
    stikto.setChildProcessModifier([] {
        for (const int sig : {SIGTERM, SIGINT, SIGHUP})
            ::signal(sig, SIG_DFL);
    });
    stikto.start(TestSupport::stiktoExecutable(), {});
    ASSERT_TRUE(stikto.waitForStarted(5000));
    // Launched (its launch state says so), and still running.
    const QString stateFile = home.stateHome() + QStringLiteral("/app.nebrik.stikto/Logs/launch-state.json");
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            return stikto.state() != QProcess::Running ||
                   QJsonDocument::fromJson(TestSupport::readFile(stateFile)).object().value("phase").toString() ==
                       QLatin1String("running");
        },
        15000));
    ASSERT_EQ(stikto.state(), QProcess::Running) << "stikto exited on its own";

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
