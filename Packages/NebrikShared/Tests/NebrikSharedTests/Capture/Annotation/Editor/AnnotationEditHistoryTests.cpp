// The editor's undo history on its own: steps recorded from the state before a
// change, gestures and runs that record one step or none, and what it publishes.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationEditHistory.h"

#include "Platform/Concurrency/Scheduler.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

using NebrikShared::AnnotationEditHistory;
using NebrikShared::AnnotationEditorField;
using Snapshot = AnnotationEditHistory::Snapshot;

class EditHistoryTest : public ::testing::Test {
protected:
    // The "document" is only its crop: enough to tell states apart.
    static Snapshot state(double x) { return Snapshot{{}, QRectF(x, 0, 10, 10)}; }

    Platform::ManualScheduler scheduler;
    Snapshot document = state(0);
    QList<AnnotationEditorField> announced;
    AnnotationEditHistory history{scheduler, [this] { return document; },
                                  [this](AnnotationEditorField field) { announced.append(field); }};
};

TEST_F(EditHistoryTest, UndoAndRedoWalkTheRecordedStatesAndPublishBothFlags)
{
    EXPECT_FALSE(history.canUndo());
    history.record(document);
    document = state(1);
    EXPECT_TRUE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(announced, (QList{AnnotationEditorField::canUndo, AnnotationEditorField::canRedo}));

    const std::optional<Snapshot> back = history.undo();
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, state(0));
    document = *back;
    history.publish();
    EXPECT_FALSE(history.canUndo());
    EXPECT_TRUE(history.canRedo());
    EXPECT_FALSE(history.undo()) << "nothing further back";

    const std::optional<Snapshot> again = history.redo();
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, state(1));
}

TEST_F(EditHistoryTest, AGestureRecordsOneStepOnlyWhenTheDocumentChanged)
{
    struct Case {
        const char* name;
        bool takes;       // the gesture takes a baseline
        bool changes;     // the document changes during it
        qsizetype steps;  // steps recorded at its end
    };
    const Case cases[] = {
        {"a change", true, true, 1},
        {"no change", true, false, 0},
        {"no baseline", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnnotationEditHistory fresh(
            scheduler, [this] { return document; }, [](AnnotationEditorField) {});
        document = state(0);
        fresh.beginStyleGesture(c.takes);
        EXPECT_EQ(fresh.hasOpenStep(), c.takes);
        if (c.changes)
            document = state(5);
        fresh.endStyleGesture();
        EXPECT_EQ(fresh.stack().pastCount(), c.steps);
        EXPECT_FALSE(fresh.hasOpenStep());
    }
}

TEST_F(EditHistoryTest, ARunOfSmallChangesIsOneStepClosedByItsTimerOrAtOnce)
{
    for (int i = 1; i <= 3; ++i) {
        history.runChange([&] { document = state(i); });
        scheduler.advance(AnnotationEditHistory::runCloseDelay / 2);
    }
    EXPECT_TRUE(history.isRunOpen()) << "each change keeps the run open";
    EXPECT_EQ(history.stack().pastCount(), 0);
    scheduler.advance(AnnotationEditHistory::runCloseDelay);
    EXPECT_FALSE(history.isRunOpen());
    ASSERT_EQ(history.stack().pastCount(), 1);
    EXPECT_EQ(*history.undo(), state(0)) << "the step goes back to before the first change";

    // Closed early (an undo is coming), its timer adds nothing later.
    history.runChange([&] { document = state(9); });
    history.closeRun();
    EXPECT_EQ(history.stack().pastCount(), 1);
    scheduler.advance(AnnotationEditHistory::runCloseDelay * 2);
    EXPECT_EQ(history.stack().pastCount(), 1);
}

TEST_F(EditHistoryTest, ClosingABaselineClearsItAndRecordsOnlyADifference)
{
    std::optional<Snapshot> baseline = document;
    history.close(baseline);
    EXPECT_FALSE(baseline);
    EXPECT_FALSE(history.canUndo());
    baseline = document;
    document = state(2);
    history.close(baseline);
    EXPECT_FALSE(baseline);
    EXPECT_TRUE(history.canUndo());
}

TEST_F(EditHistoryTest, ATimerDueAfterTheHistoryIsGoneDoesNothing)
{
    {
        AnnotationEditHistory shortLived(
            scheduler, [this] { return document; }, [](AnnotationEditorField) {});
        shortLived.runChange([&] { document = state(3); });
    }
    scheduler.advance(AnnotationEditHistory::runCloseDelay * 2);
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

}  // namespace
