// Where the notices go: never one over another, all on the screen, side by
// side while there is room and in rows under each other after, clear of the
// main window where there is room, one alone in the middle, and a cascade
// step off the one before only when the screen cannot hold them all.
#include "StiktoApp/AppLifecycle/NoticePlaces.h"

#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

QList<QRect> placed(const QRect& area, const QList<QSize>& sizes, const QList<QRect>& others = {})
{
    const QList<QPoint> places = NoticePlaces::arrange(area, sizes, others);
    QList<QRect> rects;
    for (qsizetype i = 0; i < places.size(); ++i)
        rects.append(QRect(places[i], sizes[i]));
    return rects;
}

TEST(NoticePlaces, NoNoticeCoversAnotherOrTheMainWindowWhereThereIsRoom)
{
    // The test desktop's screen with a panel, and a small laptop's.
    const QRect desktop(0, 0, 1280, 800);
    const QRect laptop(0, 24, 1366, 744);
    const QSize notice(509, 316);
    const QSize list(528, 412);
    const struct Row {
        const char* name;
        QRect area;
        QList<QSize> sizes;
        QList<QRect> others;
    } rows[] = {
        {"a notice and the list beside it", desktop, {notice, list}, {}},
        {"three of odd sizes, in two rows", desktop, {QSize(451, 201), QSize(301, 97), QSize(521, 381)}, {}},
        {"four small ones", laptop, {QSize(333, 151), QSize(333, 151), QSize(333, 151), QSize(333, 151)}, {}},
        {"a notice beside the main window", laptop, {notice}, {QRect(200, 170, 600, 400)}},
        {"two notices and the main window", desktop, {QSize(301, 151), QSize(301, 151)}, {QRect(340, 200, 600, 400)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QList<QRect> rects = placed(row.area, row.sizes, row.others);
        for (qsizetype i = 0; i < rects.size(); ++i) {
            EXPECT_TRUE(row.area.contains(rects[i])) << i;
            for (qsizetype j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(rects[i].intersects(rects[j])) << i << " covers " << j;
            for (const QRect& other : row.others)
                EXPECT_FALSE(rects[i].intersects(other)) << i << " covers the main window";
        }
    }
}

TEST(NoticePlaces, OneAloneIsInTheMiddleAndWithoutRoomTheyCascade)
{
    const QRect screen(0, 0, 1024, 768);
    EXPECT_EQ(placed(screen, {QSize(300, 200)}), QList<QRect>{QRect(362, 284, 300, 200)});
    // The main window fills the screen: the notice goes over it, in the middle.
    EXPECT_EQ(placed(screen, {QSize(300, 200)}, {screen}), QList<QRect>{QRect(362, 284, 300, 200)});
    // Too many for the screen: each a step off the one before, on the screen.
    const QList<QRect> cascade = placed(QRect(0, 0, 640, 480), {QSize(500, 400), QSize(500, 400), QSize(500, 400)});
    EXPECT_EQ(cascade[1].topLeft() - cascade[0].topLeft(), QPoint(28, 28));
    EXPECT_TRUE(QRect(0, 0, 640, 480).contains(cascade[2]));
}

}  // namespace
}  // namespace StiktoApp
