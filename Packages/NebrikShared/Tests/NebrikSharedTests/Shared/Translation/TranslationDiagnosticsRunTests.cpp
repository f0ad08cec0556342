// Numbered runs in translation.log: BEGIN, stage and TOTAL lines as they reach
// the file, the lines of what went wrong that also reach the terminal, the
// current run carried to other threads, and runs begun at once from many
// threads.
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/System/SystemInfo.h"
#include "Shared/System/LaunchLogFixture.h"
#include "TestSupport/TestSupport.h"

#include <QRegularExpression>
#include <QSet>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace NebrikShared;
namespace Diagnostics = NebrikShared::TranslationDiagnostics;

namespace {

class TranslationRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Diagnostics::Testing::reset();
        Platform::Scheduler::setSharedForTesting(&m_clock);
        Platform::UserDefaults::setStandardForTesting(&m_defaults);
        TranslationPreferences::Testing::resetOrderMigration();
        m_defaults.set(TranslationPreferences::targetLanguageKey, "de");
        m_defaults.set(TranslationPreferences::secondaryLanguageKey, "ask");
    }
    void TearDown() override
    {
        Diagnostics::Testing::reset();
        Platform::Scheduler::setSharedForTesting(nullptr);
        Platform::UserDefaults::setStandardForTesting(nullptr);
        TranslationPreferences::Testing::resetOrderMigration();
    }

    // The file's lines without their time stamps and headers.
    QStringList lines() const
    {
        const QString path = m_home.stateHome() + QStringLiteral("/app.nebrik.stikto/Logs/translation.log");
        QStringList result;
        for (const QString& line : QString::fromUtf8(TestSupport::readFile(path)).split(QLatin1Char('\n'))) {
            if (line.isEmpty() || line.startsWith(QLatin1String("=== session ")))
                continue;
            result.append(line.mid(13));
        }
        return result;
    }

    TestSupport::ScopedHome m_home;
    StandardErrorCapture m_stderr;
    Platform::UserDefaults m_defaults;
    // The log's time stamps.
    Platform::ManualScheduler m_clock;
    // What the runs time their stages by; the log's clock stands still.
    Platform::ManualScheduler m_runClock;
};

QString osVersion()
{
    const auto os = Platform::SystemInfo::operatingSystemVersion();
    return QStringLiteral("%1.%2.%3").arg(os.major).arg(os.minor).arg(os.patch);
}

}  // namespace

TEST(TranslationRunLines, StageNamesArePaddedTo26AndNeverCut)
{
    struct Case {
        int length;
        QString expected;
    };
    const Case cases[] = {
        {25, QStringLiteral("run#3 %1  +     12ms  \u0394      2ms  d").arg(QString(25, 'n'))},
        {26, QStringLiteral("run#3 %1 +     12ms  \u0394      2ms  d").arg(QString(26, 'n'))},
        {27, QStringLiteral("run#3 %1 +     12ms  \u0394      2ms  d").arg(QString(27, 'n'))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Diagnostics::Run::stageLine(3, QString(c.length, 'n'), 12.4, 1.6, "d"), c.expected) << c.length;
    // Large and fractional times keep their width or grow, never wrap.
    EXPECT_EQ(Diagnostics::Run::stageLine(1, "x", 12345678.4, 0, ""),
              QStringLiteral("run#1 x                          +12345678ms  \u0394      0ms  "));
}

TEST(TranslationRunLines, TotalPartsListTimersCountersAndGrownTotalsInNameOrder)
{
    const std::map<QString, double> timers{{"layout", 12.6}, {"draw", 3.2}};
    const std::map<QString, qint64> counters{{"segments", 4}, {"blocks", 2}};
    const QHash<QString, double> atStart{{"availabilityChecks", 3}, {"keychainMs", 10.2}, {"still", 5}};
    const QHash<QString, double> now{
        {"availabilityChecks", 5}, {"keychainMs", 34.6}, {"keychainReads", 2.9}, {"still", 5}, {"shrunk", -1}};
    EXPECT_EQ(Diagnostics::Run::totalParts(timers, counters, atStart, now),
              "[draw=3ms layout=13ms blocks=2 segments=4 availabilityChecks=2 keychainMs=24ms keychainReads=2]");
    EXPECT_EQ(Diagnostics::Run::totalParts({}, {}, atStart, atStart), QString());
}

TEST_F(TranslationRunTest, ARunWritesBeginStagesAndTotal)
{
    Diagnostics::global("keychainReads", 1);
    const std::shared_ptr<Diagnostics::Run> run = Diagnostics::begin("editor", m_runClock);
    EXPECT_EQ(run->id(), 1);
    m_runClock.advance(0.0421);
    run->stage("service.enter", "segments=2 userInitiated=true");
    m_runClock.advance(0.010);
    run->stage("cache", "0 hit(s), 2 miss(es)");
    run->addTime("layout", 0.0125);
    run->count("blocks", 2);
    run->count("blocks", 1);
    Diagnostics::global("keychainReads", 2);
    Diagnostics::global("keychainMs", 7.4);
    run->end("ok");
    const std::shared_ptr<Diagnostics::Run> empty = Diagnostics::begin("region", m_runClock);
    empty->end("cancelled");

    const QStringList expected{
        "run#1 BEGIN editor  provider=apple (appleOnDevice) target=de secondary=nil os=" + osVersion(),
        "run#1 service.enter              +     42ms  \u0394     42ms  segments=2 userInitiated=true",
        "run#1 cache                      +     52ms  \u0394     10ms  0 hit(s), 2 miss(es)",
        "run#1 END                        +     52ms  TOTAL      ok [layout=13ms blocks=3 keychainMs=7ms "
        "keychainReads=2]",
        "run#2 BEGIN region  provider=apple (appleOnDevice) target=de secondary=nil os=" + osVersion(),
        "run#2 END                        +      0ms  TOTAL      cancelled ",
    };
    EXPECT_EQ(lines(), expected);
}

TEST_F(TranslationRunTest, FreeCallsWriteIntoTheBoundRunOnlyAndJobsCarryIt)
{
    Diagnostics::stage("lost", "");
    Diagnostics::count("lost", 1);
    Diagnostics::addTime("lost", 1);
    EXPECT_EQ(Diagnostics::current(), nullptr);
    EXPECT_TRUE(lines().isEmpty());

    const std::shared_ptr<Diagnostics::Run> run = Diagnostics::begin("region", m_runClock);
    {
        const Diagnostics::CurrentRunBinding binding(run);
        EXPECT_EQ(Diagnostics::current(), run);
        Diagnostics::count("segments", 2);
        EXPECT_EQ(Diagnostics::measure("ocr", "3 lines", [] { return 7; }), 7);
        m_runClock.advance(0.00123);
        Diagnostics::measure("empty", "", [] {});
        EXPECT_THROW(Diagnostics::measure("thrown", "", []() -> int { throw std::runtime_error("no"); }),
                     std::runtime_error);

        // A job posted to the pool writes into this run, not into none.
        QThreadPool pool;
        pool.start(Diagnostics::carryingCurrentRun([] { Diagnostics::stage("pool.job", "carried"); }));
        pool.start([] { Diagnostics::stage("pool.uncarried", ""); });
        pool.waitForDone();
        {
            const Diagnostics::CurrentRunBinding none(nullptr);
            EXPECT_EQ(Diagnostics::current(), nullptr);
        }
        EXPECT_EQ(Diagnostics::current(), run);
    }
    EXPECT_EQ(Diagnostics::current(), nullptr);
    run->end("ok");

    const QStringList written = lines();
    ASSERT_EQ(written.size(), 5) << written.join('\n').toStdString();
    EXPECT_TRUE(written[1].startsWith("run#1 ocr  ") && written[1].endsWith("  3 lines"));
    EXPECT_TRUE(written[2].startsWith("run#1 empty  ") && written[2].endsWith("  0.0ms"));
    EXPECT_TRUE(written[3].startsWith("run#1 pool.job  ") && written[3].endsWith("  carried"));
    EXPECT_TRUE(written[4].endsWith("TOTAL      ok [segments=2]"));
}

TEST_F(TranslationRunTest, RunsBegunFromEightThreadsGetDistinctNumbersAndWholeLines)
{
    constexpr int threads = 8;
    constexpr int stagesPerRun = 200;
    std::vector<std::thread> workers;
    QList<int> ids(threads);
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([this, t, &ids] {
            const std::shared_ptr<Diagnostics::Run> run =
                Diagnostics::begin(QStringLiteral("thread%1").arg(t), m_runClock);
            ids[t] = run->id();
            const Diagnostics::CurrentRunBinding binding(run);
            for (int i = 0; i < stagesPerRun; ++i)
                Diagnostics::stage("step", QStringLiteral("thread%1 step%2 ").arg(t).arg(i) + QString(80, 'x'));
            run->end("ok");
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(QSet<int>(ids.begin(), ids.end()).size(), threads);
    EXPECT_EQ(*std::max_element(ids.begin(), ids.end()), threads);

    const QStringList written = lines();
    EXPECT_EQ(written.size(), threads * (stagesPerRun + 2));
    const QRegularExpression stageLine(
        QStringLiteral("^run#(\\d) step {22} \\+ +\\d+ms  \u0394 +\\d+ms  thread(\\d) step\\d+ x{80}$"));
    QHash<int, int> threadOfRun;
    for (int t = 0; t < threads; ++t)
        threadOfRun[ids[t]] = t;
    int stages = 0;
    for (const QString& line : written) {
        if (line.contains(" BEGIN ") || line.contains(" TOTAL "))
            continue;
        const QRegularExpressionMatch match = stageLine.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        EXPECT_EQ(threadOfRun.value(match.captured(1).toInt()), match.captured(2).toInt());
        ++stages;
    }
    EXPECT_EQ(stages, threads * stagesPerRun);
}

TEST_F(TranslationRunTest, TheFileKeepsEveryLineAndTheTerminalHearsOnlyWhatWentWrong)
{
    // A run as the editor writes one, with a failure and a warning note.
    const std::shared_ptr<Diagnostics::Run> run = Diagnostics::begin(QStringLiteral("editor"), m_runClock);
    run->stage(QStringLiteral("ocr.begin"), QStringLiteral("640x180"));
    run->stage(QStringLiteral("engine.call"), QStringLiteral("apertium 2 segment(s)"));
    run->stage(QStringLiteral("engine.failed"), QStringLiteral("apertium es\u2192en after 20ms: provider(\"x\")"));
    run->stage(QStringLiteral("service.unavailable"), QStringLiteral("apertium is not installed"));
    Diagnostics::note(QStringLiteral("slow redraw"));
    Diagnostics::warn(QStringLiteral("history append failed: disk full"));
    run->end(QStringLiteral("ok 2 block(s)"));
    run->end(QStringLiteral("failed: provider(\"x\")"));

    const QString file = lines().join(QLatin1Char('\n'));
    for (const char* line :
         {"BEGIN editor", "ocr.begin", "engine.call", "engine.failed", "service.unavailable", "note  slow redraw",
          "note  history append failed", "TOTAL      ok 2 block(s)", "TOTAL      failed: "})
        EXPECT_TRUE(file.contains(line)) << line << "\n" << file.toStdString();
    const QList<QByteArray> terminal = m_stderr.text().trimmed().split('\n');
    ASSERT_EQ(terminal.size(), 4) << m_stderr.text().toStdString();
    EXPECT_TRUE(terminal[0].contains("engine.failed"));
    EXPECT_TRUE(terminal[1].contains("service.unavailable"));
    EXPECT_TRUE(terminal[2].endsWith("note  history append failed: disk full"));
    EXPECT_TRUE(terminal[3].contains("TOTAL      failed: "));
    for (const QByteArray& line : terminal)
        EXPECT_TRUE(line.startsWith("[Nebrik][Translate] run#1 ") || line.startsWith("[Nebrik][Translate] note  "));
}
