// The snapshot undo stack: its limit, the future dropped on record, and
// snapshot equality over standardised crops.
#include "NebrikAnnotation/AnnotationDocument.h"
#include "NebrikAnnotation/UndoStack.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace NebrikAnnotation;

namespace {

// Snapshot number n: one element whose point is (n, 0).
AnnotationSnapshot numbered(int n)
{
    static const QUuid id = QUuid::createUuid();
    return {{AnnotationElement{id, AnnotationKindCase::stepBadge, Geometry::point({double(n), 0}), {}}}, std::nullopt};
}

int numberOf(const std::optional<AnnotationSnapshot>& snapshot)
{
    return snapshot ? int(snapshot->elements.first().geometry.asPoint()->point.x()) : -1;
}

}  // namespace

TEST(UndoStack, LimitIsAtLeastOne)
{
    for (const int limit : {0, -5, 1}) {
        UndoStack stack(limit);
        EXPECT_EQ(stack.limit(), 1) << limit;
        stack.record(numbered(1));
        stack.record(numbered(2));
        EXPECT_EQ(numberOf(stack.undo(numbered(3))), 2) << limit;
        EXPECT_EQ(numberOf(stack.undo(numbered(2))), -1) << limit;
    }
}

TEST(UndoStack, HundredAndOneRecordsKeepTheNewestHundred)
{
    UndoStack stack(100);
    for (int n = 1; n <= 101; ++n)
        stack.record(numbered(n));
    EXPECT_EQ(stack.pastCount(), 100);
    for (int expected = 101; expected >= 2; --expected)
        ASSERT_EQ(numberOf(stack.undo(numbered(0))), expected);
    EXPECT_FALSE(stack.undo(numbered(0)).has_value());
    EXPECT_FALSE(stack.canUndo());
    EXPECT_EQ(stack.futureCount(), 100);
}

TEST(UndoStack, UndoRedoAndTheFuture)
{
    UndoStack stack;
    // Nothing to undo: the future is left as it was.
    EXPECT_FALSE(stack.undo(numbered(9)).has_value());
    EXPECT_FALSE(stack.canRedo());

    stack.record(numbered(1));
    EXPECT_EQ(numberOf(stack.undo(numbered(2))), 1);
    EXPECT_TRUE(stack.canRedo());
    EXPECT_EQ(numberOf(stack.redo(numbered(1))), 2);  // exactly the current passed to undo
    EXPECT_TRUE(stack.canUndo());
    EXPECT_FALSE(stack.redo(numbered(2)).has_value());

    EXPECT_EQ(numberOf(stack.undo(numbered(2))), 1);
    EXPECT_FALSE(stack.undo(numbered(1)).has_value());
    EXPECT_TRUE(stack.canRedo());  // an empty undo leaves the future alone
    stack.record(numbered(5));
    EXPECT_FALSE(stack.canRedo());
    EXPECT_FALSE(stack.redo(numbered(6)).has_value());

    // Redo does not trim the past to the limit.
    UndoStack small(1);
    small.record(numbered(1));
    small.undo(numbered(2));
    small.record(numbered(3));
    small.undo(numbered(4));
    small.redo(numbered(3));
    EXPECT_EQ(small.pastCount(), 1);
}

TEST(UndoStack, TransformAllVisitsPastThenFuture)
{
    UndoStack empty;
    int calls = 0;
    empty.transformAll([&](AnnotationSnapshot&) { ++calls; });
    EXPECT_EQ(calls, 0);

    UndoStack stack;
    stack.record(numbered(1));
    stack.record(numbered(2));
    stack.record(numbered(3));
    stack.undo(numbered(4));  // past 1, 2; future 4
    QList<int> order;
    stack.transformAll([&](AnnotationSnapshot& snapshot) {
        order.append(numberOf(snapshot));
        snapshot.cropRect = QRectF(0, 0, 1, 1);
    });
    EXPECT_EQ(order, (QList<int>{1, 2, 4}));
    EXPECT_EQ(stack.pastCount(), 2);
    EXPECT_EQ(stack.redo(numbered(3))->cropRect, QRectF(0, 0, 1, 1));
}

TEST(UndoStack, SnapshotEqualityStandardisesCrops)
{
    AnnotationSnapshot a = numbered(1);
    AnnotationSnapshot b = numbered(1);
    a.cropRect = QRectF(10, 10, -5, -5);
    b.cropRect = QRectF(5, 5, 5, 5);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.cropRect.reset();
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(numbered(1) == numbered(2));
    EXPECT_TRUE(numbered(1) == numbered(1));
}

TEST(UndoStack, SnapshotsShareTheElements)
{
    AnnotationDocument document;
    for (int n = 0; n < 50; ++n)
        document.elements.append(numbered(n).elements);
    UndoStack stack(100);
    for (int n = 0; n < 100; ++n)
        stack.record(document.snapshot());
    // Every stored snapshot still refers to the document's one element array.
    EXPECT_EQ(stack.undo(document.snapshot())->elements.constData(), document.elements.constData());
}
