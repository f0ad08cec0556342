// The live canvas's commands on their own, against a stand-in canvas: each is
// at most one undo step, and what it tells the canvas.
#include "LiveCanvasAccessStandIn.h"

#include "NebrikShared/Capture/Annotation/Live/LiveCanvasCommands.h"

#include <gtest/gtest.h>

using namespace LiveCanvasTesting;
using NebrikShared::LiveCanvasCommands;
using NebrikShared::LiveContextMenuAction;
using NebrikShared::LiveContextMenuContext;
using NebrikShared::LiveSizePreset;
using Kind = LiveContextMenuAction::Kind;

namespace {

class LiveCanvasCommandsTest : public ::testing::Test {
protected:
    LiveCanvasAccessStandIn canvas;
    LiveCanvasCommands commands{canvas};
};

TEST_F(LiveCanvasCommandsTest, EachCommandIsOneStepAndUndoBringsTheDocumentBack)
{
    // Every command on two selected rectangles: the steps it leaves, whether
    // it announces a committed change, and the elements after it.
    struct Case {
        const char* name;
        std::function<void(LiveCanvasCommands&)> run;
        qsizetype steps;
        bool announces;
        qsizetype elements;
    };
    const Case cases[] = {
        {"duplicate", [](LiveCanvasCommands& c) { c.duplicateSelection(); }, 1, false, 4},
        {"delete", [](LiveCanvasCommands& c) { c.deleteSelection(); }, 1, true, 0},
        {"clear", [](LiveCanvasCommands& c) { c.clear(); }, 1, true, 0},
        {"to the back", [](LiveCanvasCommands& c) { c.changeSelectionLayer(false, true); }, 0, false, 2},
        {"bold", [](LiveCanvasCommands& c) { c.applySize(LiveSizePreset::bold); }, 1, true, 2},
        {"menu: duplicate", [](LiveCanvasCommands& c) { c.perform(LiveContextMenuAction::of(Kind::duplicate)); }, 1,
         true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveCanvasAccessStandIn canvas;
        LiveCanvasCommands commands(canvas);
        const QUuid a = canvas.addRectangle(QRectF(10, 10, 20, 20));
        const QUuid b = canvas.addRectangle(QRectF(50, 10, 20, 20));
        canvas.selection().assign({a, b});
        const NebrikAnnotation::AnnotationSnapshot before = canvas.document().snapshot();
        c.run(commands);
        EXPECT_EQ(canvas.history().stack().pastCount(), c.steps);
        EXPECT_EQ(canvas.documentChanges > 0, c.announces);
        EXPECT_EQ(canvas.document().elements.size(), c.elements);
        if (c.steps) {
            commands.undo();
            EXPECT_EQ(canvas.document().snapshot(), before);
        }
    }
}

TEST_F(LiveCanvasCommandsTest, WithAFieldOpenUndoClosesItAndRedoAndPasteDoNothing)
{
    canvas.addRectangle(QRectF(10, 10, 20, 20));
    canvas.selection().assign({canvas.document().elements.first().id});
    commands.deleteSelection();
    ASSERT_TRUE(commands.copySelection(1) == false);  // nothing selected any more
    canvas.textField().open({std::nullopt, QPointF(5, 5), std::nullopt, QString(), 18, canvas.color});
    commands.undo();
    EXPECT_FALSE(canvas.textField().isOpen());
    EXPECT_TRUE(canvas.document().elements.isEmpty());  // the field went, not the delete
    canvas.textField().open({std::nullopt, QPointF(5, 5), std::nullopt, QString(), 18, canvas.color});
    EXPECT_FALSE(commands.pasteElements());
}

TEST_F(LiveCanvasCommandsTest, NudgesAreOneRunUntilTheCanvasClosesIt)
{
    const QUuid id = canvas.addRectangle(QRectF(10, 10, 20, 20));
    canvas.selection().assign({id});
    commands.nudgeSelection(1, 0);
    commands.nudgeSelection(0, 2);
    commands.commitPendingWheelGesture();
    commands.nudgeSelection(1, 0);
    commands.commitPendingWheelGesture();
    EXPECT_EQ(canvas.history().stack().pastCount(), 2);
    EXPECT_EQ(canvas.element(id)->geometry.asRect()->rect.topLeft(), QPointF(12, 12));
}

TEST_F(LiveCanvasCommandsTest, SizesGoToTheSelectionOrTheCanvasToolsNextSize)
{
    canvas.currentTool = LiveAnnotationTool::pen;
    commands.applySize(LiveSizePreset::heavy);
    ASSERT_TRUE(canvas.sizes().pendingSize(LiveAnnotationTool::pen));
    EXPECT_EQ(canvas.history().stack().pastCount(), 0);
    // Drawing off: the wheel is not the canvas's.
    canvas.drawing = false;
    EXPECT_FALSE(commands.scrollWheel({0, 1, false, false, false}, QPointF(5, 5)));
    canvas.drawing = true;
    const QUuid id = canvas.addRectangle(QRectF(10, 10, 20, 20));
    canvas.selection().assign({id});
    EXPECT_TRUE(commands.scrollWheel({0, 2, false, false, false}, QPointF(5, 5)));
    EXPECT_EQ(canvas.element(id)->style.lineWidth, 9);
}

TEST_F(LiveCanvasCommandsTest, TheMenuSelectsForTheClickAndHandsHostActionsOn)
{
    const QUuid id = canvas.addRectangle(QRectF(10, 10, 20, 20));
    const LiveContextMenuContext onInk = commands.contextMenuContext(QPointF(10, 20), {});
    const auto* selection = std::get_if<LiveContextMenuContext::Selection>(&onInk.target);
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->count, 1);
    EXPECT_TRUE(canvas.selection().contains(id));
    const LiveContextMenuContext bare = commands.contextMenuContext(QPointF(200, 150), {});
    EXPECT_TRUE(std::holds_alternative<LiveContextMenuContext::Canvas>(bare.target));
    EXPECT_TRUE(canvas.selection().isEmpty());

    std::optional<LiveContextMenuAction> handed;
    commands.onHostAction = [&](const LiveContextMenuAction& action) { handed = action; };
    const LiveContextMenuAction snapshot = LiveContextMenuAction::of(Kind::snapshot);
    commands.perform(snapshot);
    EXPECT_EQ(handed, snapshot);
    EXPECT_EQ(canvas.document().elements.size(), 1);
    // Without a listener a host action is dropped, not run here.
    commands.onHostAction = nullptr;
    commands.perform(LiveContextMenuAction::of(Kind::exitPresentation));
    EXPECT_EQ(canvas.history().stack().pastCount(), 0);
}

}  // namespace
