// The capture diagnostics log on disk, and the probes that write to it.
#include "NebrikShared/Capture/Kit/ScreenshotDiagnostics.h"
#include "NebrikShared/Capture/Screenshot/CaptureWarmer.h"
#include "NebrikShared/Capture/Screenshot/ScreenshotRunLoopProbes.h"
#include "TestSupport/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace NebrikShared;

namespace {

class DiagnosticsLog : public ::testing::Test {
protected:
    void SetUp() override { ScreenshotDiagnostics::resetForTesting(); }
    void TearDown() override { ScreenshotDiagnostics::resetForTesting(); }
    QStringList lines() const
    {
        return QString::fromUtf8(TestSupport::readFile(ScreenshotDiagnostics::logPath())).split(u'\n');
    }
    TestSupport::ScopedHome home;
};

}  // namespace

TEST_F(DiagnosticsLog, TheFirstLineMakesThePrivateFolderAndFile)
{
    const QString path = ScreenshotDiagnostics::logPath();
    ASSERT_TRUE(path.startsWith(home.stateHome())) << path.toStdString();
    EXPECT_TRUE(path.endsWith(QStringLiteral("/Logs/screenshot-diagnostics.log")));
    ScreenshotDiagnostics::log(QStringLiteral("display grab: 1=3ms"));
    const QStringList written = lines();
    ASSERT_EQ(written.size(), 2);  // one line and its line feed
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ display grab: 1=3ms$"))
                    .match(written.first())
                    .hasMatch())
        << written.first().toStdString();
    EXPECT_EQ(TestSupport::fileMode(path) & 0777, 0600);
    EXPECT_EQ(TestSupport::fileMode(QFileInfo(path).path()) & 0777, 0700);
}

TEST_F(DiagnosticsLog, LinesOfEightThreadsStayWhole)
{
    constexpr int threads = 8;
    constexpr int perThread = 400;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([t] {
            const QString filler(200, QChar(u'a' + t));
            for (int i = 0; i < perThread; ++i)
                ScreenshotDiagnostics::log(QStringLiteral("thread %1 line %2 %3").arg(t).arg(i).arg(filler));
        });
    for (std::thread& writer : writers)
        writer.join();
    QStringList written = lines();
    ASSERT_EQ(written.takeLast(), QString());
    ASSERT_EQ(written.size(), threads * perThread);
    static const QRegularExpression whole(QStringLiteral("^\\S+Z thread (\\d) line (\\d+) ([a-h])\\3{199}$"));
    QList<int> next(threads, 0);
    for (const QString& line : written) {
        const QRegularExpressionMatch match = whole.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.left(80).toStdString();
        const int t = match.captured(1).toInt();
        EXPECT_EQ(match.captured(3), QString(QChar(u'a' + t)));
        // Each thread's lines keep their order.
        EXPECT_EQ(match.captured(2).toInt(), next[t]++);
    }
}

TEST_F(DiagnosticsLog, ALargeLogIsRotatedAside)
{
    const QString path = ScreenshotDiagnostics::logPath();
    ASSERT_TRUE(TestSupport::writeFile(path, QByteArray(ScreenshotDiagnostics::rotationThreshold + 10, 'x')));
    ScreenshotDiagnostics::log(QStringLiteral("after rotation"));
    EXPECT_EQ(QFileInfo(path + QStringLiteral(".1")).size(), ScreenshotDiagnostics::rotationThreshold + 10);
    ASSERT_EQ(lines().size(), 2);
    EXPECT_TRUE(lines().first().endsWith(QStringLiteral(" after rotation")));
}

TEST(RunLoopStallProbe, LogsGapsOverOneHundredMilliseconds)
{
    Platform::ManualScheduler clock;
    RunLoopStallProbe probe(clock);
    QStringList logged;
    probe.setSink([&](const QString& line) { logged.append(line); });
    probe.arm(clock.uptime(), 2.0);
    clock.advance(0.1);
    probe.observe(QStringLiteral("beforeWaiting@0"));
    EXPECT_TRUE(logged.isEmpty());  // exactly 100 ms
    clock.advance(0.101);
    probe.observe(QStringLiteral("afterWaiting@0"));
    EXPECT_EQ(logged, QStringList{QStringLiteral("runloop stall: 101ms in beforeWaiting@0 → afterWaiting@0 (+201ms)")});

    // The first stage after arming names "armed".
    logged.clear();
    probe.arm(clock.uptime() - 1.0, 2.0);
    clock.advance(0.25);
    probe.observe(QStringLiteral("beforeWaiting@0"));
    EXPECT_EQ(logged, QStringList{QStringLiteral("runloop stall: 250ms in armed → beforeWaiting@0 (+1250ms)")});

    // The first arming's end also ends the second.
    clock.advance(2.0);
    EXPECT_FALSE(probe.isArmed());
    logged.clear();
    clock.advance(1.0);
    probe.observe(QStringLiteral("afterWaiting@0"));
    EXPECT_TRUE(logged.isEmpty());
}

TEST(RunLoopStallProbe, DisarmingWithoutArmingDoesNothing)
{
    Platform::ManualScheduler clock;
    RunLoopStallProbe probe(clock);
    probe.disarm();
    EXPECT_FALSE(probe.isArmed());
    EXPECT_EQ(clock.pendingCount(), 0);
}

// Returns at once and starts no thread that could outlive the test: the
// sanitized run reports a thread left touching freed state.
TEST(MainRunLoopWakeupPump, ANonPositiveDurationStartsNoThread)
{
    MainRunLoopWakeupPump::pump(0, 0.02);
    MainRunLoopWakeupPump::pump(-1, 0.02);
}

TEST(CaptureWarmer, WarmsAtLaunchEveryFourMinutesOnScreenChangesAndResumes)
{
    TestSupport::ScopedHome home;
    ScreenshotDiagnostics::resetForTesting();
    Platform::ManualScheduler clock;
    bool reachable = true;
    double took = 10;
    int warmUps = 0;
    CaptureWarmer warmer(
        clock, [&] { return reachable; },
        [&](std::function<void(double)> done) {
            ++warmUps;
            done(took);
        });
    warmer.screensChanged();  // not started: nothing
    EXPECT_EQ(warmUps, 0);
    warmer.start();
    EXPECT_EQ(warmUps, 1);
    warmer.start();
    EXPECT_EQ(warmUps, 1);
    clock.advance(239);
    EXPECT_EQ(warmUps, 1);
    clock.advance(1);
    EXPECT_EQ(warmUps, 2);

    // Without access to the screen the timer keeps going, but nothing is warmed.
    reachable = false;
    clock.advance(240);
    warmer.resumed();
    EXPECT_EQ(warmUps, 2);
    reachable = true;
    took = 150;
    clock.advance(240);
    EXPECT_EQ(warmUps, 3);
    took = 250;
    clock.advance(240);
    warmer.screensChanged();
    warmer.resumed();
    EXPECT_EQ(warmUps, 6);

    QStringList logged =
        QString::fromUtf8(TestSupport::readFile(ScreenshotDiagnostics::logPath())).split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : logged)
        line = line.section(u' ', 1);
    EXPECT_EQ(logged, QStringList({QStringLiteral("capture warm-up (periodic) took 250ms"),
                                   QStringLiteral("capture warm-up (screens) took 250ms"),
                                   QStringLiteral("capture warm-up (wake) took 250ms")}));
    ScreenshotDiagnostics::resetForTesting();
}

TEST(CaptureWarmer, WithoutAccessAtLaunchTheTimerStillRuns)
{
    Platform::ManualScheduler clock;
    bool reachable = false;
    int warmUps = 0;
    CaptureWarmer warmer(
        clock, [&] { return reachable; },
        [&](std::function<void(double)> done) {
            ++warmUps;
            done(1);
        });
    warmer.start();
    EXPECT_EQ(warmUps, 0);
    EXPECT_EQ(clock.pendingCount(), 1);
    reachable = true;
    clock.advance(240);
    EXPECT_EQ(warmUps, 1);
}
