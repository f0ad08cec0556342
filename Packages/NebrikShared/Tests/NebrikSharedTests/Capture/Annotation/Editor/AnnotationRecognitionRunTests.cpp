// The recognition and translation run on its own: which run is current, the
// result held over an edit, and the elapsed-seconds counter.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationRecognitionRun.h"

#include "NebrikShared/Shared/Translation/TranslationDiagnosticsRun.h"
#include "Platform/Concurrency/Scheduler.h"

#include <gtest/gtest.h>

namespace {

using NebrikShared::AnnotationEditorField;
using NebrikShared::AnnotationRecognitionRun;
using DiagnosticsRun = NebrikShared::TranslationDiagnostics::Run;

class RecognitionRunPart : public ::testing::Test {
protected:
    std::shared_ptr<DiagnosticsRun> diagnostics()
    {
        return std::make_shared<DiagnosticsRun>(++runs, QStringLiteral("test"), QHash<QString, double>{}, scheduler);
    }

    Platform::ManualScheduler scheduler;
    int runs = 0;
    QList<AnnotationEditorField> announced;
    AnnotationRecognitionRun run{scheduler, QStringLiteral("provider"),
                                 [this](AnnotationEditorField field) { announced.append(field); }};
};

TEST_F(RecognitionRunPart, OnlyTheLatestRunIsCurrentAndACancelStopsIt)
{
    const auto first = run.begin(diagnostics());
    EXPECT_TRUE(run.isCurrent(first));
    const auto second = run.begin(diagnostics());
    EXPECT_FALSE(run.isCurrent(first)) << "replaced";
    EXPECT_TRUE(run.isCurrent(second));
    run.cancel();
    EXPECT_TRUE(second->stop_requested()) << "the run is told to stop";
    EXPECT_FALSE(run.isCurrent(second));
    const auto third = run.begin(diagnostics());
    run.finish();
    EXPECT_FALSE(run.isCurrent(third)) << "an ended run's late result is not current";
    EXPECT_FALSE(third->stop_requested()) << "ending is no stop";
}

TEST_F(RecognitionRunPart, AHeldResultIsTakenOnceAndACancelDropsIt)
{
    AnnotationRecognitionRun::Output output;
    output.engineName = QStringLiteral("engine");
    run.hold(output, diagnostics());
    ASSERT_TRUE(run.holdsResult());
    const auto [taken, diagnosticsRun] = run.takeHeld();
    EXPECT_EQ(taken.engineName, QStringLiteral("engine"));
    EXPECT_TRUE(diagnosticsRun);
    EXPECT_FALSE(run.holdsResult());

    run.hold(output, diagnostics());
    int checks = 0;
    run.heldCheck = scheduler.after(0, [&] { ++checks; });
    run.cancel();
    EXPECT_FALSE(run.holdsResult());
    scheduler.advance(1);
    EXPECT_EQ(checks, 0) << "the pending check went with it";
}

TEST_F(RecognitionRunPart, TheCounterCountsSecondsOnlyWhileARunIsOn)
{
    run.setTranslateState(AnnotationRecognitionRun::TranslateRunning{});
    run.setElapsedSeconds(7);
    run.startTicker();
    EXPECT_EQ(run.elapsedSeconds(), 0) << "a new run counts from 0";
    scheduler.advance(3 * AnnotationRecognitionRun::tickInterval);
    EXPECT_EQ(run.elapsedSeconds(), 3);
    run.setTranslateState(AnnotationRecognitionRun::TranslateNeedsLanguagePack{std::nullopt, QStringLiteral("de")});
    scheduler.advance(2 * AnnotationRecognitionRun::tickInterval);
    EXPECT_EQ(run.elapsedSeconds(), 3) << "it stands still while nothing runs";
    run.stopTicker();
    run.setTranslateState(AnnotationRecognitionRun::TranslateRunning{});
    scheduler.advance(5 * AnnotationRecognitionRun::tickInterval);
    EXPECT_EQ(run.elapsedSeconds(), 3);
    EXPECT_EQ(announced.count(AnnotationEditorField::translateElapsedSeconds), 5);
}

}  // namespace
