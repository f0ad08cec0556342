// A card's per-engine records: what changes count as changes, the views the
// card publishes, and the jobs — one current job per engine, generations never
// reused, retired jobs stopped with their diagnostics run ended "cancelled".
#include "NebrikShared/Capture/Translation/TranslationEngineRuns.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "Shared/Translation/TranslationLogFixture.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using Runs = TranslationEngineRuns;
namespace Status = TranslationEngineStatus;

namespace {

TEST(TranslationEngineRunsTest, AValueNeverSetDiffersFromAnEmptiedOne)
{
    Runs runs;
    EXPECT_EQ(runs.draft("apple"), QString());
    EXPECT_TRUE(runs.drafts().isEmpty());
    // The first empty draft is news (the engine's editor appears), the second is not.
    EXPECT_TRUE(runs.setDraft("apple", QString()));
    EXPECT_FALSE(runs.setDraft("apple", QString()));
    EXPECT_EQ(runs.drafts(), (QHash<QString, QString>{{"apple", QString()}}));
    EXPECT_TRUE(runs.setDraft("apple", "Hello"));

    EXPECT_FALSE(runs.status("apple"));
    EXPECT_TRUE(runs.setStatus("apple", Status::Running{}));
    EXPECT_FALSE(runs.setStatus("apple", Status::Running{}));
    EXPECT_TRUE(runs.setStatus("apple", Status::Failed{"down"}));
    EXPECT_TRUE(runs.setStatus("apple", Status::Failed{"still down"}));

    EXPECT_FALSE(runs.setExpanded("second", false));
    EXPECT_TRUE(runs.setExpanded("second", true));
    EXPECT_FALSE(runs.setExpanded("second", true));
}

TEST(TranslationEngineRunsTest, ViewsListOnlyTheEnginesThatHaveTheValue)
{
    Runs runs;
    runs.setExpanded("apple", true);
    runs.setExpanded("second", true);
    runs.setExpanded("second", false);
    runs.setStatus("third", Status::Running{});
    TranslationPipeline::Output output;
    output.engineName = "Engine apple";
    runs.setOutput("apple", output);

    EXPECT_EQ(runs.expanded(), QSet<QString>{"apple"});
    EXPECT_EQ(runs.statuses().keys(), QList<QString>{"third"});
    ASSERT_EQ(runs.outputs().size(), 1u);
    EXPECT_EQ(runs.outputs().begin()->first, "apple");
    ASSERT_NE(runs.output("apple"), nullptr);
    EXPECT_EQ(runs.output("third"), nullptr);
    EXPECT_TRUE(runs.isAnyRunning());
    EXPECT_TRUE(runs.isRunning("third"));
    EXPECT_FALSE(runs.isRunning("apple"));

    // Dropping outputs keeps the rest of each record.
    EXPECT_TRUE(runs.clearOutputs());
    EXPECT_FALSE(runs.clearOutputs());
    EXPECT_TRUE(runs.outputs().empty());
    EXPECT_EQ(runs.expanded(), QSet<QString>{"apple"});
}

TEST(TranslationEngineRunsTest, ANewJobRetiresTheEngineOneBeforeAndNoOtherEngines)
{
    TranslationLogFixture log;
    Platform::ManualScheduler clock;
    Runs runs;
    const auto firstRun = TranslationDiagnostics::begin("region.engine", clock);
    const quint64 first = runs.begin("apple", firstRun).generation;
    const std::stop_token firstStop = runs.stopToken("apple");
    const quint64 other = runs.begin("second", nullptr).generation;
    const quint64 second = runs.begin("apple", nullptr).generation;

    // Generations are the card's, never the engine's alone.
    EXPECT_NE(first, other);
    EXPECT_NE(second, other);
    EXPECT_NE(first, second);
    EXPECT_TRUE(firstStop.stop_requested());
    EXPECT_FALSE(runs.isCurrent("apple", first));
    EXPECT_TRUE(runs.isCurrent("apple", second));
    EXPECT_TRUE(runs.isCurrent("second", other));
    EXPECT_FALSE(runs.isCurrent("second", second));
    EXPECT_TRUE(log.lines().join('\n').contains("cancelled")) << log.lines().join('\n').toStdString();
}

TEST(TranslationEngineRunsTest, AFinishedJobHandsBackItsRunUnstopped)
{
    TranslationLogFixture log;
    Platform::ManualScheduler clock;
    Runs runs;
    const auto run = TranslationDiagnostics::begin("region", clock);
    const quint64 generation = runs.begin("apple", run).generation;
    const std::stop_token stop = runs.stopToken("apple");

    EXPECT_EQ(runs.finish("apple"), run);
    EXPECT_FALSE(stop.stop_requested());
    EXPECT_FALSE(runs.isCurrent("apple", generation));
    EXPECT_FALSE(log.lines().join('\n').contains("cancelled"));
    // Nothing left to finish or retire.
    EXPECT_EQ(runs.finish("apple"), nullptr);
    runs.retire("apple");
    EXPECT_FALSE(runs.stopToken("apple").stop_possible());
    run->end("ok");
}

TEST(TranslationEngineRunsTest, RetiringAllStopsEveryJobAndLeavesTheRecords)
{
    Runs runs;
    runs.setDraft("apple", "Hel");
    runs.begin("apple", nullptr);
    runs.begin("second", nullptr);
    const std::stop_token apple = runs.stopToken("apple");
    const std::stop_token second = runs.stopToken("second");
    runs.retireAll();
    EXPECT_TRUE(apple.stop_requested());
    EXPECT_TRUE(second.stop_requested());
    EXPECT_EQ(runs.draft("apple"), "Hel");
}

}  // namespace
