// Two sessions of stikto on the desktop, each ended the way a logout ends it,
// leave their sections in launch.log and a state file that says they ended in
// order; started from a terminal, a run that goes well leaves the terminal quiet.
#include "TestSupport/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// The messages of one section's timestamped lines, in order.
QStringList messagesOf(const QString& section)
{
    QStringList out;
    static const QRegularExpression line(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\[\\+ *\\d+\\.\\dms\\] (.*)$"));
    for (const QString& text : section.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            out << match.captured(1);
    }
    return out;
}

TEST(LaunchLogScenario, TwoSessionsEndedBySigtermLeaveTwoSectionsAndAnExitedState)
{
    TestSupport::ScopedHome home;
    const QString logs = home.stateHome() + QStringLiteral("/app.nebrik.stikto/Logs");
    for (int run = 0; run < 2; ++run) {
        QProcess stikto;
        stikto.setProcessChannelMode(QProcess::ForwardedChannels);
        stikto.start(TestSupport::stiktoExecutable(), {});
        ASSERT_TRUE(stikto.waitForStarted(5000));
        // The last line of the inventory comes from the event loop: the session is up.
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return TestSupport::readFile(logs + "/launch.log").count("ms] [env] screens = ") == run + 1; },
            10000));
        ::kill(pid_t(stikto.processId()), SIGTERM);
        ASSERT_TRUE(stikto.waitForFinished(5000));
        EXPECT_EQ(stikto.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(stikto.exitCode(), 0);
    }

    const QString log = QString::fromUtf8(TestSupport::readFile(logs + "/launch.log"));
    const QString rule(78, QLatin1Char('='));
    EXPECT_EQ(log.count(rule), 2);
    // Each section begins at its rule; only a blank line stands before the first.
    const QStringList sections = log.split(rule).mid(1);
    ASSERT_EQ(sections.size(), 2);
    for (int run = 0; run < 2; ++run) {
        const QStringList lines = messagesOf(sections[run]);
        QStringList order;
        for (const QString& line : lines) {
            if (line.startsWith(QStringLiteral("Nebrik launch \u2014 ")))
                order << QStringLiteral("header");
            else if (line.startsWith(QStringLiteral("stage: ")))
                order << line.section(QStringLiteral("  (previous "), 0, 0);
            else if (line.startsWith(QStringLiteral("launch complete in ")))
                order << QStringLiteral("launch complete");
            else if (line.startsWith(QStringLiteral("applicationWillTerminate")) ||
                     line.startsWith(QStringLiteral("process exiting (atexit)")))
                order << line;
        }
        EXPECT_EQ(order, (QStringList{"header", "stage: NSApplication.shared", "stage: StiktoAppDelegate.init",
                                      "stage: NSApplication.run", "stage: stikto: applicationDidFinishLaunching",
                                      "stage: stikto: launch complete", "launch complete",
                                      "applicationWillTerminate \u2014 clean exit",
                                      "process exiting (atexit) \u2014 last stage: running"}))
            << sections[run].toStdString();
        EXPECT_TRUE(sections[run].contains(
            QStringLiteral("\n--- NEBRIK killed by signal 15 (external quit, not a crash) at stage: running\n")));
        // A real X11 screen of the test desktop.
        EXPECT_TRUE(lines.contains(QStringLiteral("[env] accessibilityTrusted = true")));
        EXPECT_GE(lines.indexOf(QRegularExpression(QStringLiteral("\\[env\\] screens = \\d+x\\d+@1\\.0x"))), 0);
    }
    EXPECT_TRUE(messagesOf(sections[0])
                    .contains(QStringLiteral("lastSession: none (first run with diagnostics, or logs were cleared)")));
    EXPECT_GE(messagesOf(sections[1])
                  .indexOf(
                      QRegularExpression(QStringLiteral("lastSession: phase=exited stage=terminated startedAt=.*"))),
              0);

    const QJsonObject state = QJsonDocument::fromJson(TestSupport::readFile(logs + "/launch-state.json")).object();
    EXPECT_EQ(state.value("phase").toString(), QStringLiteral("exited"));
    EXPECT_EQ(state.value("stage").toString(), QStringLiteral("terminated"));
    EXPECT_EQ(state.value("failedLaunches").toInt(-1), 0);
}

TEST(LaunchLogScenario, ARunThatGoesWellPrintsNothingOnTheTerminalAndTheLogKeepsEverything)
{
    TestSupport::ScopedHome home;
    const QString logs = home.stateHome() + QStringLiteral("/app.nebrik.stikto/Logs");
    QProcess stikto;
    stikto.start(TestSupport::stiktoExecutable(), {});
    ASSERT_TRUE(stikto.waitForStarted(5000));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return TestSupport::readFile(logs + "/launch.log").contains("ms] [env] screens = "); }, 20000));
    ::kill(pid_t(stikto.processId()), SIGTERM);
    ASSERT_TRUE(stikto.waitForFinished(10000));
    EXPECT_EQ(stikto.exitCode(), 0);

    const QString log = QString::fromUtf8(TestSupport::readFile(logs + "/launch.log"));
    for (const char* kept : {"Nebrik launch \u2014 ", "stage: stikto: launch complete",
                             "[env] screens = ", "applicationWillTerminate", "killed by signal 15"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(kept))) << kept;
    // Only what tells of a failure may reach the terminal: Qt's warnings (the
    // test desktop's peers may raise some) and failed steps.
    const QString terminal = QString::fromUtf8(stikto.readAllStandardError() + stikto.readAllStandardOutput());
    for (const QString& line : terminal.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        EXPECT_TRUE(line.contains(QStringLiteral("] warning: ")) || line.contains(QStringLiteral("] critical: ")) ||
                    line.contains(QStringLiteral("  FAIL ")))
            << line.toStdString();
    EXPECT_FALSE(terminal.contains(QStringLiteral("stage: "))) << terminal.toStdString();
}

}  // namespace
