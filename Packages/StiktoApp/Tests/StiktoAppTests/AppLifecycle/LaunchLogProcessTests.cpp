// The stikto executable's launch log as its runs leave it: crash blocks for each
// crash-test mode, the next run's verdict on a launch that died, signals, and a
// second copy running beside the first.
#include "Platform/Files/DataFolderLock.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>
#include <string_view>
#include <sys/resource.h>

namespace {

class StiktoRuns : public ::testing::Test {
protected:
    // How long a copy asked to end by a signal may take to be gone. These
    // tests time nothing: the bound only has to hold on a loaded two-core
    // machine, where 5 s once fell short.
    static constexpr int endTimeoutMs = 30000;

    QString logsFolder() const { return m_home.stateHome() + QStringLiteral("/app.nebrik.stikto/Logs"); }
    // Reads only regular files: opening a FIFO that stikto has not yet moved
    // aside would block the test for good.
    static QByteArray readRegular(const QString& path)
    {
        return TestSupport::entryKind(path) == QStringLiteral("file") ? TestSupport::readFile(path) : QByteArray();
    }
    QString log() const { return QString::fromUtf8(readRegular(logsFolder() + "/launch.log")); }
    QJsonObject state() const
    {
        return QJsonDocument::fromJson(readRegular(logsFolder() + "/launch-state.json")).object();
    }

    // Starts stikto on the offscreen platform in the private home. `ignoreHangup`
    // starts it the way nohup does. The session signals the tests send take
    // their default otherwise, whatever the suite was started with: a shell's
    // `nohup ... &` hands every child SIGHUP, SIGINT and SIGQUIT ignored.
    void start(QProcess& process, const QStringList& extraEnvironment = {}, bool ignoreHangup = false)
    {
        QStringList environment = m_home.environment();
        // A session bus of nobody's: each copy runs on its own, as in a session
        // of its own, and none meets a Stikto the desktop may be running.
        environment << QStringLiteral("QT_QPA_PLATFORM=offscreen")
                    << QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=") + m_home.path() + QStringLiteral("/no-bus")
                    << extraEnvironment;
        process.setEnvironment(environment);
        process.setChildProcessModifier([ignoreHangup] {
            // Crashes on purpose must not leave core files behind.
            const rlimit none{0, 0};
            ::setrlimit(RLIMIT_CORE, &none);
            ::signal(SIGHUP, ignoreHangup ? SIG_IGN : SIG_DFL);
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGQUIT, SIG_DFL);
        });
        process.start(TestSupport::stiktoExecutable(), {});
        ASSERT_TRUE(process.waitForStarted(5000));
    }

    // The section of the log that the run with this process id wrote.
    QString sectionOf(qint64 pid) const
    {
        const QString text = log();
        const QString rule(78, QLatin1Char('='));
        const qsizetype pidLine = text.indexOf(QStringLiteral("ms] pid        : ") + QString::number(pid) + "  ");
        if (pidLine < 0)
            return {};
        const qsizetype start = text.lastIndexOf(rule, pidLine);
        const qsizetype next = text.indexOf(rule, pidLine);
        return text.mid(start, next < 0 ? -1 : next - start);
    }

    // Launched, and the environment inventory has written its last line.
    bool waitUntilSettled(const QProcess& process)
    {
        return TestSupport::waitUntil(
            [&] { return sectionOf(process.processId()).contains(QStringLiteral("ms] [env] screens = ")); }, 10000);
    }

    // A run that launches and is ended by SIGTERM, as a logout ends it.
    void runAndTerminate(const QStringList& extraEnvironment = {})
    {
        QProcess stikto;
        start(stikto, extraEnvironment);
        ASSERT_TRUE(waitUntilSettled(stikto)) << log().toStdString();
        ::kill(pid_t(stikto.processId()), SIGTERM);
        ASSERT_TRUE(stikto.waitForFinished(endTimeoutMs));
        EXPECT_EQ(stikto.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(stikto.exitCode(), 0);
    }

    // The text of the last run's section of the log.
    QString lastSection() const
    {
        const QString text = log();
        return text.mid(text.lastIndexOf(QString(78, QLatin1Char('='))));
    }

    TestSupport::ScopedHome m_home;
};

struct CrashCase {
    const char* mode;
    QList<int> signals;  // the signal that ends the process (a fault may come as either)
    QStringList before;  // blocks expected between the crash-test line and the crash block
};
void PrintTo(const CrashCase& c, std::ostream* os)
{
    *os << c.mode;
}

class StiktoCrashTest : public StiktoRuns, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(StiktoCrashTest, LeavesACrashBlockAndALaunchingState)
{
    QProcess stikto;
    start(stikto, {QStringLiteral("NEBRIK_CRASH_TEST=") + GetParam().mode});
    ASSERT_TRUE(stikto.waitForFinished(10000));
#ifdef STIKTO_SANITIZED
    // The sanitizer build reports the deliberate null store itself, before any
    // signal, and ends the run with an error status; the launch still counts as
    // one that died.
    if (std::string_view(GetParam().mode) == "segv") {
        EXPECT_EQ(stikto.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(stikto.exitCode(), 0);
        EXPECT_TRUE(stikto.readAllStandardError().contains("runtime error: store to null pointer"));
        EXPECT_TRUE(lastSection().contains(QStringLiteral("ms] NEBRIK_CRASH_TEST=segv \u2014 crashing on purpose\n")));
        EXPECT_EQ(state().value("phase").toString(), QStringLiteral("launching"));
        return;
    }
#endif
    EXPECT_EQ(stikto.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(GetParam().signals.contains(stikto.exitCode())) << "ended by signal " << stikto.exitCode();

    const QString section = lastSection();
    const QString testLine =
        QStringLiteral("ms] NEBRIK_CRASH_TEST=") + GetParam().mode + QStringLiteral(" \u2014 crashing on purpose\n");
    const qsizetype testAt = section.indexOf(testLine);
    ASSERT_GE(testAt, 0) << section.toStdString();
    const QRegularExpression block(QStringLiteral("\n=== NEBRIK CRASH ===\nsignal : (\\d+)\nstage  : crash test: ") +
                                   GetParam().mode +
                                   QStringLiteral("\nthread : \\d+\nbacktrace:\n(.+\n)+=== END CRASH ===\n$"));
    const QRegularExpressionMatch match = block.match(section);
    ASSERT_TRUE(match.hasMatch()) << section.toStdString();
    EXPECT_EQ(match.captured(1).toInt(), stikto.exitCode());
    const QString between = section.mid(testAt + testLine.size(), match.capturedStart() - testAt - testLine.size());
    QStringList found;
    for (const QString& line : between.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.contains(QStringLiteral("ms]   ")))
            found << (line.contains(QStringLiteral("ms] ")) ? line.mid(line.indexOf(QStringLiteral("ms] ")) + 4)
                                                            : line);
    EXPECT_EQ(found, GetParam().before);

    // Standard error got the same block.
    EXPECT_TRUE(stikto.readAllStandardError().contains(
        (QStringLiteral("=== NEBRIK CRASH ===\nsignal : ") + QString::number(stikto.exitCode())).toUtf8()));
    EXPECT_EQ(state().value("phase").toString(), QStringLiteral("launching"));
    EXPECT_EQ(state().value("stage").toString(), QStringLiteral("NSApplication.run"));
    // The next start reads the signal as this run's own.
    const QList<QByteArray> record = readRegular(logsFolder() + "/launch-signal").split('\n');
    EXPECT_EQ(record.value(0), state().value("run").toString().toLatin1());
    EXPECT_EQ(record.value(1).toInt(), stikto.exitCode());
}

INSTANTIATE_TEST_SUITE_P(Modes, StiktoCrashTest,
                         ::testing::Values(CrashCase{"segv", {SIGSEGV, SIGBUS}, {}}, CrashCase{"abort", {SIGABRT}, {}},
                                           CrashCase{"overflow", {SIGSEGV, SIGBUS}, {}},
                                           CrashCase{"exception",
                                                     {SIGABRT},
                                                     {"=== UNCAUGHT EXCEPTION ===", "name   : std::runtime_error",
                                                      "reason : crash test", "=== END EXCEPTION ==="}},
                                           CrashCase{"fatal", {SIGILL, SIGTRAP}, {"Fatal error: crash test"}}),
                         [](const auto& info) { return std::string(info.param.mode); });

// A picture whose decoding overflows the stack of the worker decoding it is a
// crash like any other: the handler runs on that worker's own signal stack,
// writes the crash block naming the picture, and records the signal.
TEST_F(StiktoRuns, AStackOverflowOnADecodingWorkerIsRecordedAsACrash)
{
    const QByteArray sick = TestSupport::filledPng({37, 1}, Qt::red) + "NEBRIK-CRASH-ON-DECODE";
    const QString asset =
        QString::fromLatin1(QCryptographicHash::hash(sick, QCryptographicHash::Sha256).toHex().left(32)) +
        QStringLiteral(".png");
    const QString board = m_home.dataHome() + QStringLiteral("/app.nebrik.stikto/Board");
    ASSERT_TRUE(QDir().mkpath(board + QStringLiteral("/assets")));
    ASSERT_TRUE(TestSupport::writeFile(board + QStringLiteral("/assets/") + asset, sick));
    ASSERT_TRUE(
        TestSupport::writeFile(board + QStringLiteral("/board.json"), QStringLiteral(R"({"version": 1, "stickers": [
  {"kind": "image", "asset": "%1", "title": "deep", "frame": {"x": 20, "y": 300, "width": 37, "height": 1}, "opacity": 1}
]})")
                                                                          .arg(asset)
                                                                          .toUtf8()));
    QProcess stikto;
    start(stikto, {QStringLiteral("NEBRIK_CRASH_TEST=decode-overflow"), QStringLiteral("NEBRIK_TEST_MODE=1")});
    ASSERT_TRUE(stikto.waitForFinished(endTimeoutMs));
    ASSERT_EQ(stikto.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(stikto.exitCode() == SIGSEGV || stikto.exitCode() == SIGBUS) << stikto.exitCode();
    const QString section = lastSection();
    EXPECT_TRUE(section.contains(QStringLiteral("\n=== NEBRIK CRASH ===\nsignal : ") +
                                 QString::number(stikto.exitCode()) +
                                 QStringLiteral("\nstage  : restoring picture: \"deep\" (asset ") + asset))
        << section.toStdString();
    const QList<QByteArray> record = readRegular(logsFolder() + "/launch-signal").split('\n');
    EXPECT_EQ(record.value(0), state().value("run").toString().toLatin1());
    EXPECT_EQ(record.value(1).toInt(), stikto.exitCode());
    EXPECT_TRUE(state().value("stage").toString().startsWith(QStringLiteral("restoring picture: ")));
}

// SIGSEGV from another process is a kill: reported, but recorded as no crash
// of the program's own; kill -9 leaves only the run's line.
TEST_F(StiktoRuns, AFaultSignalSentFromOutsideIsNotRecordedAsACrash)
{
    for (const int signal : {SIGSEGV, SIGKILL}) {
        SCOPED_TRACE(signal);
        QProcess stikto;
        start(stikto);
        ASSERT_TRUE(waitUntilSettled(stikto)) << log().toStdString();
        const QString run = state().value("run").toString();
        EXPECT_FALSE(run.isEmpty());
        ::kill(pid_t(stikto.processId()), signal);
        ASSERT_TRUE(stikto.waitForFinished(endTimeoutMs));
        EXPECT_EQ(stikto.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(stikto.exitCode(), signal);
        EXPECT_EQ(readRegular(logsFolder() + "/launch-signal"), run.toLatin1() + '\n');
    }
}

TEST_F(StiktoRuns, UnknownCrashModeOnlyLogsAndRunsOn)
{
    runAndTerminate({QStringLiteral("NEBRIK_CRASH_TEST=Segv")});
    const QString section = lastSection();
    EXPECT_TRUE(section.contains(QStringLiteral("ms] unknown NEBRIK_CRASH_TEST mode: Segv\n")));
    EXPECT_FALSE(section.contains(QStringLiteral("NEBRIK CRASH")));
    EXPECT_EQ(state().value("phase").toString(), QStringLiteral("exited"));
}

TEST_F(StiktoRuns, NextRunsCountLaunchesThatDied)
{
    for (int i = 0; i < 2; ++i) {
        QProcess crashing;
        start(crashing, {QStringLiteral("NEBRIK_CRASH_TEST=abort")});
        ASSERT_TRUE(crashing.waitForFinished(10000));
    }
    EXPECT_EQ(state().value("failedLaunches").toInt(), 1);
    EXPECT_TRUE(lastSection().contains(QStringLiteral(
        "ms] CRITICAL   : the previous LAUNCH never completed \u2014 it died during stage 'NSApplication.run'\n")));

    runAndTerminate();
    QString section = lastSection();
    EXPECT_TRUE(section.contains(QStringLiteral("ms] CRITICAL   : the previous LAUNCH never completed")));
    EXPECT_TRUE(section.contains(QStringLiteral("ms] failedRuns : 2 consecutive launches never finished\n")));
    EXPECT_EQ(state().value("failedLaunches").toInt(), 0);

    runAndTerminate();
    section = lastSection();
    EXPECT_TRUE(section.contains(QStringLiteral("ms] lastSession: phase=exited stage=terminated startedAt=")));
    EXPECT_TRUE(section.contains(QStringLiteral("ms] upgrade    : none (same version as last run)\n")));
    EXPECT_TRUE(section.contains(QStringLiteral("ms] failedRuns : 0 consecutive launches never finished\n")));
    EXPECT_FALSE(section.contains(QStringLiteral("CRITICAL")));
}

TEST_F(StiktoRuns, CrashBlockReachesStandardErrorWhenTheLogCannotBeWritten)
{
    ASSERT_TRUE(TestSupport::writeFile(m_home.stateHome() + "/app.nebrik.stikto", "a file, not a folder"));
    QProcess stikto;
    start(stikto, {QStringLiteral("NEBRIK_CRASH_TEST=abort")});
    ASSERT_TRUE(stikto.waitForFinished(10000));
    EXPECT_EQ(stikto.exitCode(), SIGABRT);
    const QByteArray err = stikto.readAllStandardError();
    EXPECT_TRUE(err.contains("=== NEBRIK CRASH ===\nsignal : 6\nstage  : crash test: abort\nthread : ")) << err.data();
    EXPECT_TRUE(err.contains("=== END CRASH ===\n"));
}

TEST_F(StiktoRuns, QtsOwnWarningsReachTheLaunchLogOnOneLineEach)
{
    // The style name comes from outside the program, and Qt repeats it in a
    // warning of its own while the application is made.
    runAndTerminate({QStringLiteral("QT_STYLE_OVERRIDE=no\x1b[2Jsuch\nstyle")});
    const QString section = lastSection();
    const qsizetype warning = section.indexOf(
        QStringLiteral("ms] [default] warning: QApplication: invalid style override 'no\\x1b[2Jsuch\\nstyle' passed, "
                       "ignoring it.\\n\\tAvailable styles: "));
    ASSERT_GE(warning, 0) << section.toStdString();
    // Between the stages that make the application, and nothing of it unescaped.
    EXPECT_GT(warning, section.indexOf(QStringLiteral("ms] stage: NSApplication.shared  (")));
    EXPECT_LT(warning, section.indexOf(QStringLiteral("ms] stage: StiktoAppDelegate.init  (")));
    EXPECT_FALSE(section.contains(QLatin1Char('\x1b')));
    EXPECT_FALSE(section.contains(QStringLiteral("\nstyle")));
}

TEST_F(StiktoRuns, TerminationLogsTheSignalThenEndsCleanly)
{
    runAndTerminate();
    const QString section = lastSection();
    const qsizetype killed = section.indexOf(
        QStringLiteral("\n--- NEBRIK killed by signal 15 (external quit, not a crash) at stage: running\n"));
    const qsizetype clean = section.indexOf(QStringLiteral("ms] applicationWillTerminate \u2014 clean exit\n"));
    const qsizetype exiting =
        section.indexOf(QStringLiteral("ms] process exiting (atexit) \u2014 last stage: running\n"));
    ASSERT_GE(killed, 0) << section.toStdString();
    EXPECT_GT(clean, killed);
    EXPECT_GT(exiting, clean);
    EXPECT_EQ(state().value("phase").toString(), QStringLiteral("exited"));
    EXPECT_EQ(state().value("stage").toString(), QStringLiteral("terminated"));
}

TEST_F(StiktoRuns, QuitSignalIsLoggedAndEndsTheProcessBySignal)
{
    QProcess stikto;
    start(stikto);
    ASSERT_TRUE(waitUntilSettled(stikto));
    ::kill(pid_t(stikto.processId()), SIGQUIT);
    ASSERT_TRUE(stikto.waitForFinished(endTimeoutMs));
    EXPECT_EQ(stikto.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(stikto.exitCode(), SIGQUIT);
    EXPECT_TRUE(log().endsWith(QStringLiteral("\n--- NEBRIK killed by signal ") + QString::number(SIGQUIT) +
                               QStringLiteral(" (external quit, not a crash) at stage: running\n")));
    EXPECT_EQ(state().value("phase").toString(), QStringLiteral("running"));
}

TEST_F(StiktoRuns, HangupIgnoredByTheParentStaysIgnored)
{
    QProcess stikto;
    start(stikto, {}, /*ignoreHangup=*/true);
    ASSERT_TRUE(waitUntilSettled(stikto));
    ::kill(pid_t(stikto.processId()), SIGHUP);
    EXPECT_FALSE(stikto.waitForFinished(700)) << "stikto quit on an ignored SIGHUP";
    EXPECT_FALSE(log().contains(QStringLiteral("killed by signal")));
    ::kill(pid_t(stikto.processId()), SIGTERM);
    ASSERT_TRUE(stikto.waitForFinished(endTimeoutMs));
    EXPECT_EQ(stikto.exitCode(), 0);
}

TEST_F(StiktoRuns, SecondCopyNamesTheFirstInItsHeader)
{
    QProcess first;
    start(first);
    ASSERT_TRUE(waitUntilSettled(first));
    runAndTerminate();
    // Other tests may run copies of their own at the same time: find ours in the list.
    const QString section = lastSection();
    const qsizetype line = section.indexOf(QStringLiteral("ms] otherInstances: "));
    ASSERT_GE(line, 0);
    const QString instances = section.mid(line).section(QLatin1Char('\n'), 0, 0);
    const QString expected = QStringLiteral("pid=") + QString::number(first.processId()) + QStringLiteral(" path=") +
                             QFileInfo(TestSupport::stiktoExecutable()).canonicalFilePath();
    EXPECT_TRUE(instances.contains(expected)) << instances.toStdString();
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(endTimeoutMs));
    EXPECT_EQ(first.exitCode(), 0);
}

// A quit waits, bounded, for the work still on its way to the disk; a second
// Ctrl+C, SIGTERM or SIGHUP meanwhile (a logout that repeats it, a terminal
// closed) does not cut that work short.
TEST_F(StiktoRuns, ASecondSignalDuringTheQuitsWaitIsLetGo)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        QProcess stikto;
        start(stikto, {QStringLiteral("NEBRIK_TEST_MODE=1"), QStringLiteral("NEBRIK_TEST_QUIT_WORK=3000")});
        ASSERT_TRUE(waitUntilSettled(stikto)) << log().toStdString();
        ::kill(pid_t(stikto.processId()), signal);
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return sectionOf(stikto.processId()).contains(QStringLiteral("ms] quit: waiting for test work\n")); },
            endTimeoutMs))
            << log().toStdString();
        ::kill(pid_t(stikto.processId()), signal);
        ASSERT_TRUE(stikto.waitForFinished(endTimeoutMs));
        EXPECT_EQ(stikto.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(stikto.exitCode(), 0);
    }
}

// A second copy in another session sharing the home (here: no bus between
// them) is locked out of the data folder while the first runs: it must leave
// the first one's launch-state.json and launch-signal alone, so that the
// first one's crash or kill is still read at the next start.
TEST_F(StiktoRuns, ACopyLockedOutOfTheDataFolderLeavesTheHoldersEvidenceAlone)
{
    QProcess holder;
    start(holder);
    ASSERT_TRUE(waitUntilSettled(holder));
    const QString run = state().value("run").toString();
    ASSERT_FALSE(run.isEmpty());

    QProcess other;
    start(other);
    ASSERT_TRUE(waitUntilSettled(other)) << log().toStdString();
    EXPECT_TRUE(
        sectionOf(other.processId())
            .contains(QStringLiteral(
                "ms] another copy holds the data folder: launch-state.json and launch-signal are left to it\n")));
    ::kill(pid_t(other.processId()), SIGTERM);
    ASSERT_TRUE(other.waitForFinished(endTimeoutMs));
    EXPECT_EQ(other.exitCode(), 0);
    EXPECT_EQ(state().value("run").toString(), run);
    EXPECT_EQ(state().value("phase").toString(), QStringLiteral("running"));
    EXPECT_EQ(readRegular(logsFolder() + "/launch-signal"), run.toLatin1() + '\n');

    ::kill(pid_t(holder.processId()), SIGKILL);
    ASSERT_TRUE(holder.waitForFinished(endTimeoutMs));
    runAndTerminate();
    EXPECT_TRUE(lastSection().contains(QStringLiteral("ms] lastSession: phase=running ")))
        << lastSection().toStdString();
}

// The data folder's lock is tried once, before the launch's evidence is
// claimed, and held for the run: a copy that found it held claimed no
// evidence, so it stays out of the folder for the run even once the holder
// (here: this test, in another session's place) lets go.
TEST_F(StiktoRuns, ACopyThatFoundTheDataFolderHeldStaysOutOfItForTheRun)
{
    const QString dataFolder = m_home.dataHome() + QStringLiteral("/app.nebrik.stikto");
    Platform::DataFolderLock other(dataFolder);
    ASSERT_TRUE(other.tryLock());
    QProcess stikto;
    start(stikto);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            return sectionOf(stikto.processId())
                .contains(QStringLiteral("ms] another copy holds the data folder: launch-state.json and "
                                         "launch-signal are left to it\n"));
        },
        endTimeoutMs))
        << log().toStdString();
    other.unlock();
    ASSERT_TRUE(waitUntilSettled(stikto)) << log().toStdString();
    EXPECT_TRUE(sectionOf(stikto.processId()).contains(QStringLiteral("the data folder is in use by ")))
        << log().toStdString();
    Platform::DataFolderLock later(dataFolder);
    EXPECT_TRUE(later.tryLock()) << "the copy took the folder it claimed no evidence for";
    later.unlock();
    ::kill(pid_t(stikto.processId()), SIGTERM);
    ASSERT_TRUE(stikto.waitForFinished(endTimeoutMs));
    EXPECT_EQ(stikto.exitCode(), 0);
}

// FIFOs where the log and the state file belong, in a folder left open to
// everyone: stikto starts anyway, moves each FIFO aside unopened and makes the
// folder private again.
TEST_F(StiktoRuns, FifosInPlaceOfItsFilesDoNotHoldUpTheLaunch)
{
    ASSERT_TRUE(QDir().mkpath(logsFolder()));
    const QString fifos[] = {logsFolder() + "/launch.log", logsFolder() + "/launch-state.json"};
    for (const QString& fifo : fifos)
        ASSERT_TRUE(TestSupport::makeFifo(fifo));
    ASSERT_TRUE(QFile::setPermissions(logsFolder(), QFileDevice::Permissions(0x7777)));

    QProcess stikto;
    start(stikto);
    // A run stuck on a FIFO is killed when the process object goes.
    ASSERT_TRUE(waitUntilSettled(stikto)) << "stikto did not finish launching";
    ::kill(pid_t(stikto.processId()), SIGTERM);
    ASSERT_TRUE(stikto.waitForFinished(endTimeoutMs));
    EXPECT_EQ(stikto.exitCode(), 0);

    for (const QString& fifo : fifos) {
        const QStringList aside = TestSupport::movedAside(fifo);
        ASSERT_EQ(aside.size(), 1) << qPrintable(fifo);
        EXPECT_EQ(TestSupport::entryKind(QFileInfo(fifo).absolutePath() + "/" + aside.first()), "fifo");
    }
    EXPECT_EQ(TestSupport::entryKind(logsFolder() + "/launch.log"), "file");
    EXPECT_EQ(state().value("phase").toString(), QStringLiteral("exited"));
    EXPECT_EQ(TestSupport::fileMode(logsFolder()), 0700);
}

}  // namespace
