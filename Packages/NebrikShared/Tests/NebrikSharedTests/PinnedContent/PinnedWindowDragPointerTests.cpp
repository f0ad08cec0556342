// What a press that drags a sticker's window becomes (audio and note cards, the
// chrome's drag strip, the video's click to pause): a move that follows every
// step or only beyond the click slop, an edge resize, and a click.
#include "NebrikShared/Capture/PinnedContent/Interaction/PinnedWindowDragPointer.h"
#include "PointerEventLog.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using NebrikSharedTests::PointerEventLog;
using Edge = PinnedImageResizeEdge;
using Follow = PinnedWindowDragPointer::Follow;

TEST(PinnedWindowDragPointer, PressesBecomeMovesResizesOrClicks)
{
    const QRectF frame(500, 300, 200, 100);
    struct Step {
        enum class Kind { press, drag, release, cancel } kind;
        QPointF screen = {};
        std::optional<Edge> edge = {};
    };
    using K = Step::Kind;
    const struct {
        const char* name;
        Follow follow;
        QList<Step> steps;
        QStringList expected;
    } cases[] = {
        {"the window follows every step; a press that stays within the slop is a click",
         Follow::everyStep,
         {{K::press, {600, 350}}, {K::drag, {601, 351}}, {K::release}},
         {"move 501,301", "click"}},
        {"a drag beyond the slop is no click",
         Follow::everyStep,
         {{K::press, {600, 350}}, {K::drag, {610, 345}}, {K::drag, {600, 350}}, {K::release}},
         {"move 510,295", "move 500,300"}},
        {"following beyond the slop, a click never nudges the window",
         Follow::beyondSlop,
         {{K::press, {600, 350}}, {K::drag, {601, 351}}, {K::release}},
         {"click"}},
        {"following beyond the slop, the window moves only while the pointer is beyond it",
         Follow::beyondSlop,
         {{K::press, {600, 350}}, {K::drag, {605, 350}}, {K::drag, {601, 350}}, {K::release}},
         {"move 505,300"}},
        {"a press with an edge resizes from the frame and pointer of the press, and is no click",
         Follow::everyStep,
         {{K::press, {698, 350}, Edge::right}, {K::drag, {720, 350}}, {K::drag, {698, 350}}, {K::release}},
         {"resize right 500,300 698,350 -> 720,350", "resize right 500,300 698,350 -> 698,350"}},
        {"a cancelled press neither moves nor clicks",
         Follow::everyStep,
         {{K::press, {600, 350}}, {K::cancel}, {K::drag, {650, 350}}, {K::release}},
         {}},
        {"steps and releases without a press do nothing", Follow::everyStep, {{K::drag, {650, 350}}, {K::release}}, {}},
    };
    for (const auto& c : cases) {
        PointerEventLog log;
        PinnedWindowDragPointer pointer({[&](QPointF o) { log.move(o); },
                                         [&](const QRectF& f, Edge e, QPointF a, QPointF b) { log.resize(f, e, a, b); },
                                         [&] { log.note(QStringLiteral("click")); }},
                                        c.follow);
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case K::press: pointer.press(step.screen, frame, step.edge); break;
            case K::drag: pointer.drag(step.screen); break;
            case K::release: pointer.release(); break;
            case K::cancel: pointer.cancel(); break;
            }
        }
        EXPECT_EQ(log.lines, c.expected) << c.name;
        EXPECT_FALSE(pointer.isPressed()) << c.name;
    }
}

TEST(PinnedWindowDragPointer, ReportsWhetherAPressIsUnderWayAndWhetherItResizes)
{
    PinnedWindowDragPointer pointer({});
    pointer.press({600, 350}, QRectF(500, 300, 200, 100));
    EXPECT_TRUE(pointer.isPressed());
    EXPECT_FALSE(pointer.isResizing());
    pointer.press({698, 350}, QRectF(500, 300, 200, 100), Edge::right);
    EXPECT_TRUE(pointer.isResizing());
    pointer.release();
    EXPECT_FALSE(pointer.isPressed());
}
