// What a right click on the live canvas selects and summarises, and what the
// menu's actions do to the canvas.
#include "LiveCanvasFixture.h"

using namespace LiveCanvasTesting;
using namespace NebrikAnnotation;
using namespace NebrikShared;
using Kind = LiveContextMenuAction::Kind;
using Selection = LiveContextMenuContext::Selection;

namespace {

class LiveMenuTest : public LiveCanvasTest {
protected:
    LiveContextMenuContext rightClick(QPointF at) { return canvas.commands().contextMenuContext(at, {}); }
    void select(const QList<QPointF>& points)
    {
        canvas.clearSelection();
        for (QPointF point : points) {
            canvas.press(point, 1, command());
            canvas.release();
        }
    }
    static std::optional<Selection> selectionOf(const LiveContextMenuContext& context)
    {
        if (const auto* selection = std::get_if<Selection>(&context.target))
            return *selection;
        return std::nullopt;
    }
};

}  // namespace

TEST_F(LiveMenuTest, EmptyCanvasClearsTheSelectionAndMatchesTheToolsSize)
{
    rectangle({100, 100, 40, 40});
    rectangle({300, 100, 40, 40});
    select({{100, 120}, {300, 120}});
    LiveContextMenuContext context = rightClick({600, 500});
    EXPECT_FALSE(canvas.hasSelection());
    EXPECT_TRUE(std::holds_alternative<LiveContextMenuContext::Canvas>(context.target));
    EXPECT_TRUE(context.hasInk);
    EXPECT_TRUE(context.canUndo);

    struct Case {
        LiveAnnotationTool tool;
        std::optional<double> pending;
        std::optional<LiveSizePreset> preset;
    };
    const Case cases[] = {
        {LiveAnnotationTool::pen, std::nullopt, LiveSizePreset::regular},
        {LiveAnnotationTool::pen, 5, std::nullopt},
        {LiveAnnotationTool::pen, 4.9, LiveSizePreset::regular},
        {LiveAnnotationTool::laser, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        LiveCanvasLogic fresh(QSizeF(800, 600), clock, NebrikAnnotation::PixelBufferPool::shared());
        fresh.tool = c.tool;
        if (c.pending)
            fresh.sizes().setPending(c.tool, *c.pending);
        context = fresh.commands().contextMenuContext({10, 10}, {});
        EXPECT_EQ(context.sizePreset, c.preset) << c.pending.value_or(0);
        EXPECT_FALSE(context.canUndo);  // given, never the ink fallback
    }
}

TEST_F(LiveMenuTest, ElementClicksSelectAndSummarise)
{
    const QUuid a = rectangle({100, 100, 40, 40});
    const QUuid b = rectangle({300, 100, 40, 40});
    const QUuid c = rectangle({500, 100, 40, 40});
    // An unselected element while two others are selected: it alone.
    select({{100, 120}, {300, 120}});
    std::optional<Selection> summary = selectionOf(rightClick({500, 120}));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->count, 1);
    EXPECT_EQ(canvas.selection().primary(), c);
    // One of three selected: the selection stays.
    select({{100, 120}, {300, 120}, {500, 120}});
    summary = selectionOf(rightClick({300, 120}));
    EXPECT_EQ(summary->count, 3);
    EXPECT_FALSE(summary->hasEditableLabel);
    EXPECT_TRUE(summary->hasSizeableStroke);
    Q_UNUSED(a)
    Q_UNUSED(b)

    // Texts by their font size against the canvas's.
    canvas.typedText = [] { return QStringLiteral("Big"); };
    canvas.sizes().setPending(LiveAnnotationTool::text, 36);
    stroke(LiveAnnotationTool::text, {{100, 400}});
    canvas.commitTextEditing();
    canvas.clearSelection();
    for (const auto& [font, preset] :
         {std::pair{18.0, std::optional(LiveSizePreset::bold)}, std::pair{28.0, std::optional<LiveSizePreset>()}}) {
        canvas.fontSize = font;
        const LiveContextMenuContext context = rightClick({105, 405});
        EXPECT_EQ(context.sizePreset, preset) << font;
        EXPECT_TRUE(selectionOf(context)->hasEditableLabel);
    }
}

TEST_F(LiveMenuTest, LeadersAndLabels)
{
    stroke(LiveAnnotationTool::step, {{200, 200}, {240, 260}, {280, 320}});
    const QUuid badge = canvas.document().elements.last().id;
    const QUuid box = rectangle({400, 100, 40, 40});
    std::optional<Selection> summary = selectionOf(rightClick({200, 200}));
    EXPECT_TRUE(summary->hasLeader);
    EXPECT_TRUE(summary->hasEditableLabel);

    // removeLeader: one step for the badges that have one, nothing otherwise.
    const qsizetype steps = canvas.undoStack().pastCount();
    const int changes = documentChanges;
    canvas.commands().perform(LiveContextMenuAction::of(Kind::removeLeader));
    EXPECT_FALSE(canvas.element(badge)->style.leaderTip);
    EXPECT_EQ(canvas.element(badge)->style.curvature, 0);
    EXPECT_EQ(canvas.undoStack().pastCount(), steps + 1);
    EXPECT_EQ(documentChanges, changes + 1);
    canvas.commands().perform(LiveContextMenuAction::of(Kind::removeLeader));
    EXPECT_EQ(canvas.undoStack().pastCount(), steps + 1);
    EXPECT_EQ(documentChanges, changes + 1);

    // editLabel looks at the primary only.
    select({{200, 200}, {400, 120}});
    ASSERT_EQ(canvas.selection().primary(), box);
    canvas.commands().perform(LiveContextMenuAction::of(Kind::editLabel));
    EXPECT_FALSE(canvas.isEditingText());
    select({{400, 120}, {200, 200}});
    canvas.commands().perform(LiveContextMenuAction::of(Kind::editLabel));
    ASSERT_TRUE(canvas.isEditingText());
    EXPECT_EQ(canvas.textEditing()->elementID, badge);
}

TEST_F(LiveMenuTest, ActionsGoToTheCanvasOrTheHost)
{
    QList<LiveContextMenuAction> handed;
    canvas.commands().onHostAction = [&](const LiveContextMenuAction& action) { handed << action; };
    rectangle({100, 100, 40, 40});
    select({{100, 120}});
    int changes = documentChanges;
    canvas.commands().perform(LiveContextMenuAction::of(Kind::duplicate));
    EXPECT_EQ(canvas.document().elements.size(), 2);
    EXPECT_EQ(documentChanges, changes + 1);
    canvas.commands().perform(LiveContextMenuAction::ofSize(LiveSizePreset::heavy));
    EXPECT_EQ(canvas.document().elements[1].style.lineWidth, 12);
    canvas.commands().perform(LiveContextMenuAction::of(Kind::sendToBack));
    EXPECT_EQ(canvas.document().elements[0].style.lineWidth, 12);
    canvas.commands().perform(LiveContextMenuAction::of(Kind::deselect));
    EXPECT_FALSE(canvas.hasSelection());
    canvas.commands().perform(LiveContextMenuAction::of(Kind::undo));
    EXPECT_EQ(canvas.document().elements[1].style.lineWidth, 12);
    canvas.commands().perform(LiveContextMenuAction::of(Kind::clearScreen));
    EXPECT_TRUE(canvas.document().elements.isEmpty());
    EXPECT_TRUE(handed.isEmpty());

    for (const LiveContextMenuAction& action :
         {LiveContextMenuAction::ofColor(RGBAColor::blueColor()),
          LiveContextMenuAction::ofTool(LiveAnnotationTool::arrow), LiveContextMenuAction::ofSnapshot(false),
          LiveContextMenuAction::of(Kind::exitPresentation)})
        canvas.commands().perform(action);
    EXPECT_EQ(handed.size(), 4);
    EXPECT_EQ(handed[0], LiveContextMenuAction::ofColor(RGBAColor::blueColor()));
    EXPECT_EQ(canvas.tool, LiveAnnotationTool::rectangle);  // the host decides
}
