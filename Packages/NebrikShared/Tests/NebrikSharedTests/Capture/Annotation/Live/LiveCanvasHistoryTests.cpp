// The live canvas's history on its own: which gestures leave a step, runs of
// notches closed by a pause, and the order of a run and a step made during it.
#include "NebrikShared/Capture/Annotation/Live/LiveCanvasHistory.h"
#include "Platform/Concurrency/Scheduler.h"

#include <gtest/gtest.h>

using namespace NebrikAnnotation;
using NebrikShared::LiveCanvasHistory;

namespace {

// A state told apart by the number of its elements.
AnnotationSnapshot state(int n)
{
    AnnotationSnapshot snapshot;
    for (int i = 0; i < n; ++i)
        snapshot.elements.append({QUuid::createUuid(), AnnotationKindCase::rectangle,
                                  Geometry::rect(QRectF(i, i, 10, 10)), AnnotationStyle::defaults()});
    return snapshot;
}

}  // namespace

TEST(LiveCanvasHistory, OnlyAGestureThatChangedSomethingLeavesAStep)
{
    Platform::ManualScheduler clock;
    LiveCanvasHistory history(clock);
    const AnnotationSnapshot before = state(1);

    history.beginGesture(before);
    history.finishGesture();  // a click that moved nothing
    EXPECT_FALSE(history.stack().canUndo());

    history.beginGesture(before);
    history.markChanged();
    const std::optional<AnnotationSnapshot> abandoned = history.abandonGesture();
    history.finishGesture();  // a draft too small to keep
    EXPECT_EQ(abandoned, before);
    EXPECT_FALSE(history.stack().canUndo());

    history.beginGesture(before);
    history.markChanged();
    history.dropGesture();  // typed text records its own step later
    history.finishGesture();
    EXPECT_FALSE(history.stack().canUndo());

    history.beginGesture(before);
    history.markChanged();
    history.finishGesture();
    EXPECT_EQ(history.undo(state(2)), before);
}

TEST(LiveCanvasHistory, ARunClosesAfterAPauseAndComesBeforeAStepMadeDuringIt)
{
    Platform::ManualScheduler clock;
    const AnnotationSnapshot one = state(1);
    const AnnotationSnapshot two = state(2);
    const AnnotationSnapshot three = state(3);
    LiveCanvasHistory history(clock);
    history.continueRun(one);
    clock.advance(0.4);
    history.continueRun(two);  // the run's first state stays
    clock.advance(0.4);
    EXPECT_FALSE(history.stack().canUndo());  // still open
    clock.advance(0.2);
    ASSERT_TRUE(history.stack().canUndo());
    EXPECT_EQ(history.undo(three), one);

    LiveCanvasHistory other(clock);
    other.continueRun(one);
    other.record(two);  // recorded while the run is open
    EXPECT_EQ(other.undo(three), two);
    EXPECT_EQ(other.undo(two), one);
    EXPECT_FALSE(other.stack().canUndo());
    clock.advance(1);  // the run's close was called off with it
    EXPECT_FALSE(other.stack().canUndo());
}
