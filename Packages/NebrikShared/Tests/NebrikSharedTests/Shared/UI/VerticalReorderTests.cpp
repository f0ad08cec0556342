// Reordering rows of different heights by dragging a grip: where the dragged
// row would land, how the rows it passes make way, and when a move is committed.
#include "NebrikShared/Shared/UI/VerticalReorder.h"
#include "NebrikShared/Shared/UI/VerticalReorderGrip.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

VerticalReorder rows(QHash<int, double> heights)
{
    VerticalReorder reorder;
    reorder.heights = std::move(heights);
    return reorder;
}

}  // namespace

TEST(VerticalReorder, TheTargetPassesARowAtHalfItsHeightBeyondTheRowsPassed)
{
    struct Case {
        const char* name;
        QHash<int, double> heights;
        int count;
        int start;
        double translation;
        int target;
    };
    const QHash<int, double> mixed{{0, 40}, {1, 60}, {2, 40}};
    const Case cases[] = {
        {.name = "29 pt: not yet half of 60", .heights = mixed, .count = 3, .start = 0, .translation = 29, .target = 0},
        {.name = "30 pt: half of row 1", .heights = mixed, .count = 3, .start = 0, .translation = 30, .target = 1},
        {.name = "79 pt: short of 60 + 20", .heights = mixed, .count = 3, .start = 0, .translation = 79, .target = 1},
        {.name = "80 pt: 60 plus half of 40", .heights = mixed, .count = 3, .start = 0, .translation = 80, .target = 2},
        {.name = "far beyond the last row", .heights = mixed, .count = 3, .start = 0, .translation = 900, .target = 2},
        {.name = "upwards from row 0", .heights = mixed, .count = 3, .start = 0, .translation = -300, .target = 0},
        {.name = "upwards from the last row",
         .heights = mixed,
         .count = 3,
         .start = 2,
         .translation = -30,
         .target = 1},
        {.name = "a row never reported stops the target",
         .heights = {{0, 40}, {2, 40}},
         .count = 3,
         .start = 0,
         .translation = 200,
         .target = 0},
        {.name = "a row of height 0 stops it",
         .heights = {{0, 40}, {1, 0}, {2, 40}},
         .count = 3,
         .start = 0,
         .translation = 200,
         .target = 0},
        {.name = "a start outside the list stays",
         .heights = mixed,
         .count = 3,
         .start = 5,
         .translation = 100,
         .target = 5},
        {.name = "no heights at all", .heights = {}, .count = 3, .start = 0, .translation = 100, .target = 0},
        {.name = "a zero drag", .heights = mixed, .count = 3, .start = 1, .translation = 0, .target = 1},
    };
    for (const Case& c : cases) {
        VerticalReorder reorder = rows(c.heights);
        reorder.dragChanged(c.start, c.count, c.translation);
        ASSERT_TRUE(reorder.session) << c.name;
        EXPECT_EQ(reorder.session->targetIndex, c.target) << c.name;
        EXPECT_EQ(reorder.session->translation, c.translation) << c.name;
    }
}

TEST(VerticalReorder, PassedRowsMakeWayByTheDraggedRowsHeight)
{
    VerticalReorder reorder = rows({{0, 40}, {1, 60}, {2, 40}, {3, 50}});
    EXPECT_EQ(reorder.offset(2), 0);
    reorder.dragChanged(1, 4, 25);
    ASSERT_EQ(reorder.session->targetIndex, 2);
    EXPECT_EQ(reorder.offset(0), 0);
    EXPECT_EQ(reorder.offset(1), 25);
    EXPECT_EQ(reorder.offset(2), -60);
    EXPECT_EQ(reorder.offset(3), 0);

    reorder.dragChanged(1, 4, -20);
    ASSERT_EQ(reorder.session->targetIndex, 0);
    EXPECT_EQ(reorder.offset(0), 60);
    EXPECT_EQ(reorder.offset(1), -20);
    EXPECT_EQ(reorder.offset(2), 0);
}

TEST(VerticalReorder, ReleaseCommitsOnlyAChangedTargetAndClearsTheDrag)
{
    VerticalReorder reorder = rows({{0, 40}, {1, 60}, {2, 40}});
    QList<std::pair<int, int>> commits;
    bool sawSession = false;
    const auto commit = [&](int from, int to) {
        commits.append({from, to});
        sawSession = bool(reorder.session);
    };
    reorder.dragEnded(commit);
    reorder.dragChanged(0, 3, 10);
    reorder.dragEnded(commit);
    EXPECT_TRUE(commits.isEmpty());

    reorder.dragChanged(0, 3, 40);
    reorder.dragChanged(0, 3, 85);
    reorder.dragEnded(commit);
    EXPECT_EQ(commits, (QList<std::pair<int, int>>{{0, 2}}));
    EXPECT_TRUE(sawSession);
    EXPECT_FALSE(reorder.session);
    EXPECT_EQ(reorder.offset(0), 0);

    EXPECT_EQ(VerticalReorder::combinedHeights({{0, 10}, {1, 20}}, {{1, 25}, {2, 30}}),
              (QHash<int, double>{{0, 10}, {1, 25}, {2, 30}}));
}

TEST(VerticalReorderGrip, ADragOfTheGripMovesItsRowOnRelease)
{
    VerticalReorder reorder = rows({{0, 40}, {1, 60}, {2, 40}});
    QList<std::pair<int, int>> commits;
    int changes = 0;
    QWidget list;
    VerticalReorderGrip grip(
        0, [] { return 3; }, reorder,
        [&](int from, int to) {
            commits.append({from, to});
        },
        [&] { ++changes; }, &list);
    grip.resize(16, 24);

    // Less than 2 pt is a click, not a drag.
    QTest::mousePress(&grip, Qt::LeftButton, {}, QPoint(8, 10));
    QTest::mouseMove(&grip, QPoint(8, 11));
    QTest::mouseRelease(&grip, Qt::LeftButton, {}, QPoint(8, 11));
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(reorder.session);

    QTest::mousePress(&grip, Qt::LeftButton, {}, QPoint(8, 10));
    QTest::mouseMove(&grip, QPoint(8, 45));
    ASSERT_TRUE(reorder.session);
    EXPECT_EQ(reorder.session->targetIndex, 1);
    EXPECT_EQ(reorder.offset(0), 35);
    QTest::mouseRelease(&grip, Qt::LeftButton, {}, QPoint(8, 45));
    EXPECT_EQ(commits, (QList<std::pair<int, int>>{{0, 1}}));
    EXPECT_FALSE(reorder.session);
    EXPECT_EQ(changes, 2);
}
