// The plain pointer layer: which side a press resizes, what a press, drag and
// release do to the window and the cursor stack, and where the wheel goes.
#include "NebrikShared/Capture/PinnedContent/Interaction/PinnedContentInteraction.h"
#include "NebrikShared/Capture/PinnedContent/Interaction/UI/PinnedContentInteractionView.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace NebrikShared;
using Edge = PinnedImageResizeEdge;

namespace {

struct Log {
    QList<QPointF> origins;
    QList<Qt::CursorShape> cursorStack;
    QList<Qt::CursorShape> setCursors;
    int keys = 0;
    int resizes = 0;
    QRectF resizeFrame;
    std::optional<Edge> resizeEdge;
    QPointF resizeStart, resizeCurrent;
    int doubleClicks = 0;
    int pointerMoves = 0;
    QList<bool> hovers;
    QList<QPoint> rightClicks;
    QList<std::tuple<double, bool, QPointF>> scrolls;

    PinnedContentInteraction::Callbacks callbacks(bool withScroll = true)
    {
        PinnedContentInteraction::Callbacks c;
        if (withScroll)
            c.onScroll = [this](double d, bool precise, QPointF p) { scrolls.append({d, precise, p}); };
        c.onResizeEdge = [this](const QRectF& frame, Edge edge, QPointF start, QPointF current) {
            ++resizes;
            resizeFrame = frame;
            resizeEdge = edge;
            resizeStart = start;
            resizeCurrent = current;
        };
        c.onDoubleClick = [this] { ++doubleClicks; };
        c.onHoverChanged = [this](bool inside) { hovers.append(inside); };
        c.onPointerMoved = [this] { ++pointerMoves; };
        c.onRightClick = [this](const QPoint& p) { rightClicks.append(p); };
        return c;
    }
    PinnedContentInteraction::Host host()
    {
        return {[this] { ++keys; }, [this](QPointF o) { origins.append(o); },
                [this](Qt::CursorShape s) { cursorStack.append(s); },
                [this] {
                    ASSERT_FALSE(cursorStack.isEmpty()) << "popped a cursor that was never pushed";
                    cursorStack.removeLast();
                },
                [this](Qt::CursorShape s) { setCursors.append(s); }};
    }
};

const QSizeF viewSize(200, 100);
const QRectF windowFrame(500, 300, 200, 100);

}  // namespace

TEST(PinnedContentInteraction, EdgeUnderPointHasSidesOnlyInFixedOrder)
{
    struct Case {
        const char* name;
        QPointF point;  // view coordinates, y down
        QSizeF size;
        std::optional<Edge> edge;
    };
    const Case cases[] = {
        {"left side", {3, 50}, viewSize, Edge::left},
        {"right side", {197, 50}, viewSize, Edge::right},
        {"top is the small y of the view", {100, 2}, viewSize, Edge::top},
        {"bottom is the large y of the view", {100, 95}, viewSize, Edge::bottom},
        {"exactly 8 from the side", {8, 50}, viewSize, Edge::left},
        {"just past 8 from the side", {8.5, 50}, viewSize, std::nullopt},
        {"middle", {100, 50}, viewSize, std::nullopt},
        {"top-left corner is left", {2, 2}, viewSize, Edge::left},
        {"bottom-right corner is right", {198, 98}, viewSize, Edge::right},
        {"top-right corner is right", {198, 1}, viewSize, Edge::right},
        {"10 from two sides is nothing: no corner zones", {10, 10}, viewSize, std::nullopt},
        {"outside within 8", {-6, 50}, viewSize, Edge::left},
        {"outside by more than 8", {-9, 50}, viewSize, std::nullopt},
        {"below the view within 8", {100, 107}, viewSize, Edge::bottom},
        {"narrow view: near both sides is left", {7, 50}, {12, 100}, Edge::left},
        {"narrow view, nearer the right yet left", {8, 50}, {14, 100}, Edge::left},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PinnedContentInteraction::edgeAt(c.point, c.size), c.edge);
    }
}

TEST(PinnedContentInteraction, PressElsewhereMovesTheWindowFromTheFirstStep)
{
    Log log;
    PinnedContentInteraction layer(log.callbacks(), log.host());
    layer.press({100, 50}, viewSize, {600, 350}, windowFrame, 1);
    EXPECT_EQ(log.keys, 1);
    EXPECT_EQ(log.cursorStack, (QList<Qt::CursorShape>{Qt::ClosedHandCursor}));
    EXPECT_TRUE(layer.isMoving());
    layer.drag({600.5, 350.25});  // no threshold, fractional
    layer.drag({650, 320});
    EXPECT_EQ(log.origins, (QList<QPointF>{{500.5, 300.25}, {550, 270}}));
    EXPECT_EQ(log.resizes, 0);
    layer.release();
    EXPECT_TRUE(log.cursorStack.isEmpty());
    EXPECT_FALSE(layer.isMoving());
    layer.drag({700, 400});  // after the release nothing follows
    EXPECT_EQ(log.origins.size(), 2);
}

TEST(PinnedContentInteraction, PressOnASideHandsTheResizeToTheOwner)
{
    Log log;
    PinnedContentInteraction layer(log.callbacks(), log.host());
    layer.press({100, 2}, viewSize, {600, 398}, windowFrame, 1);
    EXPECT_TRUE(layer.isResizing());
    EXPECT_EQ(log.cursorStack, (QList<Qt::CursorShape>{PinnedImageResizeCursors::upDown}));
    layer.drag({610, 420});
    EXPECT_EQ(log.resizes, 1);
    EXPECT_EQ(log.resizeFrame, windowFrame);
    EXPECT_EQ(log.resizeEdge, Edge::top);
    EXPECT_EQ(log.resizeStart, QPointF(600, 398));
    EXPECT_EQ(log.resizeCurrent, QPointF(610, 420));
    EXPECT_TRUE(log.origins.isEmpty()) << "a resize never moves the window itself";
    layer.release();
    EXPECT_TRUE(log.cursorStack.isEmpty());
    EXPECT_FALSE(layer.isResizing());
}

TEST(PinnedContentInteraction, DoubleClickAndWindowlessPressesLeaveNothingInProgress)
{
    {
        SCOPED_TRACE("double click: press, release, second press, release");
        Log log;
        PinnedContentInteraction layer(log.callbacks(), log.host());
        layer.press({100, 50}, viewSize, {600, 350}, windowFrame, 1);
        layer.release();
        layer.press({100, 50}, viewSize, {600, 350}, windowFrame, 2);
        EXPECT_EQ(log.doubleClicks, 1);
        EXPECT_FALSE(layer.isMoving());
        EXPECT_FALSE(layer.isResizing());
        layer.drag({650, 350});
        layer.release();
        EXPECT_TRUE(log.origins.isEmpty());
        EXPECT_TRUE(log.cursorStack.isEmpty());
        EXPECT_EQ(log.keys, 1) << "only the first press makes the window key";
    }
    {
        SCOPED_TRACE("double press on a side is a double click, not a resize");
        Log log;
        PinnedContentInteraction layer(log.callbacks(), log.host());
        layer.press({2, 50}, viewSize, {502, 350}, windowFrame, 2);
        layer.drag({520, 350});
        EXPECT_EQ(log.doubleClicks, 1);
        EXPECT_EQ(log.resizes, 0);
    }
    {
        SCOPED_TRACE("second press without a release in between pops the first cursor");
        Log log;
        PinnedContentInteraction layer(log.callbacks(), log.host());
        layer.press({100, 50}, viewSize, {600, 350}, windowFrame, 1);
        layer.press({100, 50}, viewSize, {600, 350}, windowFrame, 2);
        EXPECT_TRUE(log.cursorStack.isEmpty());
    }
    {
        SCOPED_TRACE("no window: nothing starts, the release pops nothing");
        Log log;
        PinnedContentInteraction layer(log.callbacks(), log.host());
        layer.press({100, 50}, viewSize, {600, 350}, std::nullopt, 1);
        layer.drag({650, 350});
        layer.release();
        EXPECT_EQ(log.keys, 0);
        EXPECT_TRUE(log.origins.isEmpty());
        EXPECT_TRUE(log.cursorStack.isEmpty());
    }
    {
        SCOPED_TRACE("destroyed mid-drag: its cursor is popped");
        Log log;
        {
            PinnedContentInteraction layer(log.callbacks(), log.host());
            layer.press({100, 50}, viewSize, {600, 350}, windowFrame, 1);
        }
        EXPECT_TRUE(log.cursorStack.isEmpty());
    }
}

TEST(PinnedContentInteraction, HoverMotionAndRightClickReachTheOwner)
{
    Log log;
    PinnedContentInteraction layer(log.callbacks(), log.host());
    layer.hoverChanged(true);
    layer.pointerMoved({100, 50}, viewSize, true);  // off the sides: cursor untouched
    layer.pointerMoved({198, 50}, viewSize, true);
    layer.pointerMoved({100, 99}, viewSize, false);  // pointer not on the window
    layer.hoverChanged(false);
    layer.rightPress({640, 220});
    EXPECT_EQ(log.hovers, (QList<bool>{true, false}));
    EXPECT_EQ(log.pointerMoves, 3);
    EXPECT_EQ(log.setCursors, (QList<Qt::CursorShape>{PinnedImageResizeCursors::leftRight}));
    EXPECT_EQ(log.rightClicks, (QList<QPoint>{{640, 220}}));
    EXPECT_EQ(log.keys, 1);
}

TEST(PinnedContentInteraction, WheelGoesToTheOwnerOrTheScrollViewBelow)
{
    using Route = PinnedContentInteraction::ScrollRoute;
    struct Case {
        const char* name;
        bool withScroll;
        double fine, coarse;
        Route route;
        std::optional<double> delivered;
    };
    const Case cases[] = {
        {.name = "fine delta wins",
         .withScroll = true,
         .fine = 12.5,
         .coarse = 1,
         .route = Route::handled,
         .delivered = 12.5},
        {.name = "coarse when no fine delta",
         .withScroll = true,
         .fine = 0,
         .coarse = -2,
         .route = Route::handled,
         .delivered = -2},
        {.name = "both zero: nothing",
         .withScroll = true,
         .fine = 0,
         .coarse = 0,
         .route = Route::handled,
         .delivered = std::nullopt},
        {.name = "no owner: the scroll view below",
         .withScroll = false,
         .fine = 0,
         .coarse = 1,
         .route = Route::toScrollView,
         .delivered = std::nullopt},
        {.name = "no owner and both zero: nothing",
         .withScroll = false,
         .fine = 0,
         .coarse = 0,
         .route = Route::handled,
         .delivered = std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        PinnedContentInteraction layer(log.callbacks(c.withScroll), log.host());
        EXPECT_EQ(layer.scroll(c.fine, c.coarse, true, {10, 20}), c.route);
        if (c.delivered) {
            ASSERT_EQ(log.scrolls.size(), 1);
            EXPECT_EQ(log.scrolls[0], std::make_tuple(*c.delivered, true, QPointF(10, 20)));
        } else {
            EXPECT_TRUE(log.scrolls.isEmpty());
        }
    }
}

TEST(PinnedContentInteractionView, MouseMovesItsWindowAndWheelScrollsTheTextBelow)
{
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    auto* text = new QPlainTextEdit(&window);
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QString::number(i);
    text->setPlainText(lines.join('\n'));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
    int doubleClicks = 0;
    PinnedContentInteraction::Callbacks callbacks;
    callbacks.onDoubleClick = [&] { ++doubleClicks; };
    auto* layer = new PinnedContentInteractionView(callbacks, &window);
    window.setGeometry(100, 100, 200, 150);
    window.show();
    layer->setGeometry(window.rect());
    layer->raise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QPoint start = window.pos();
    QTest::mousePress(layer, Qt::LeftButton, {}, QPoint(100, 75));
    EXPECT_EQ(QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor,
              Qt::ClosedHandCursor);
    QTest::mouseMove(layer, QPoint(130, 95));
    QTest::mouseRelease(layer, Qt::LeftButton, {}, QPoint(130, 95));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.pos() == start + QPoint(30, 20); }, 5000))
        << "window at " << window.pos().x() << "," << window.pos().y();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    QTest::mouseDClick(layer, Qt::LeftButton, {}, QPoint(100, 75));
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // No wheel owner: the text under the layer scrolls.
    const QPointF at(100, 75);
    QWheelEvent wheel(at, layer->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(layer, &wheel);
    EXPECT_GT(text->verticalScrollBar()->value(), 0);
}
