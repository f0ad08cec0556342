// Which hint a region session shows and where: the state from the overlay and
// the inline editor, the rectangles the panel keeps clear of, and the corner
// it takes (view points, y up).
#include "NebrikShared/Capture/Screenshot/ScreenshotHintPlacement.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using namespace NebrikShared::ScreenshotHintPlacement;
using NebrikAnnotation::AnnotationKindCase;
using Tool = NebrikAnnotation::AnnotationTool;
using Mode = RegionSelectionHandler::Mode;
using Phase = RegionSelectionHandler::Phase;

namespace {

Inputs selecting()
{
    Inputs in;
    in.phase = Phase::drawing;
    in.isKey = true;
    return in;
}

Inputs annotating(std::optional<Editor> editor)
{
    Inputs in;
    in.phase = Phase::annotating;
    in.committedSelection = QRectF(100, 100, 200, 150);
    in.editor = editor;
    return in;
}

template <typename F>
Inputs with(Inputs in, F change)
{
    change(in);
    return in;
}

}  // namespace

TEST(HintPlacement, TheStateFollowsThePhaseTheKeyboardAndTheEditor)
{
    using S = HintPanelState;
    Editor text;
    text.editingText = true;
    text.ocrMode = true;
    Editor ocr;
    ocr.ocrMode = true;
    ocr.tool = Tool::arrow;
    Editor pen;
    pen.tool = Tool::freehand;
    Editor one;
    one.hasSelection = true;
    one.selectedKind = AnnotationKindCase::stepBadge;
    Editor several = one;
    several.coSelected = true;
    Editor gone;
    gone.hasSelection = true;  // its element is not in the document

    struct Case {
        std::string name;
        Inputs inputs;
        std::optional<HintPanelState> state;
    };
    const QList<Case> cases{
        {"idle", with(selecting(), [](Inputs& i) { i.mode = Mode::translate; }), S::idle(Mode::translate)},
        {"switched off", with(selecting(), [](Inputs& i) { i.hiddenByPreference = true; }), std::nullopt},
        {"switched off while annotating", with(annotating(Editor{}), [](Inputs& i) { i.hiddenByPreference = true; }),
         std::nullopt},
        {"another display has the keyboard", with(selecting(), [](Inputs& i) { i.isKey = false; }), std::nullopt},
        {"element picking beats a drag",
         with(selecting(),
              [](Inputs& i) {
                  i.elementModeActive = true;
                  i.liveSelection = QRectF(1, 1, 5, 5);
              }),
         S::elementPick()},
        {"dragging", with(selecting(), [](Inputs& i) { i.liveSelection = QRectF(1, 1, 5, 5); }), S::dragging()},
        {"waiting for the frozen picture",
         with(selecting(), [](Inputs& i) { i.pendingCaptureRect = QRectF(1, 1, 5, 5); }), std::nullopt},
        {"armed recording, editor or not", with(annotating(std::nullopt), [](Inputs& i) { i.mode = Mode::record; }),
         S::recordArmed()},
        {"no editor yet", annotating(std::nullopt), std::nullopt},
        {"typing beats recognition", annotating(text), S::textEditing()},
        {"recognition beats the tool", annotating(ocr), S::ocr()},
        {"a drawing tool", annotating(pen), S::tool(Tool::freehand)},
        {"pointer", annotating(Editor{}), S::pointer(false)},
        {"pointer with removable windows", with(annotating(Editor{}), [](Inputs& i) { i.hasRemovableWindows = true; }),
         S::pointer(true)},
        {"removable windows count only when taking a screenshot",
         with(annotating(Editor{}),
              [](Inputs& i) {
                  i.hasRemovableWindows = true;
                  i.mode = Mode::translate;
              }),
         S::pointer(false)},
        {"annotating does not ask for the keyboard", with(annotating(Editor{}), [](Inputs& i) { i.isKey = false; }),
         S::pointer(false)},
        {"one element", annotating(one), S::selected(S::SelectedHint::of(AnnotationKindCase::stepBadge))},
        {"several elements", annotating(several), S::selected(S::SelectedHint::generic())},
        {"an element not in the document", annotating(gone), S::selected(S::SelectedHint::generic())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(desiredState(c.inputs), c.state);
    }
}

TEST(HintPlacement, ObstaclesAreTheSelectionWithRoomBelowTheToolbarAndTheLoupe)
{
    const QRectF region(100, 200, 50, 40);
    // Selecting: drag, candidate and waiting commit, each grown by 20 and 30 more downwards.
    Inputs in = selecting();
    in.liveSelection = region;
    in.keyboardCandidate = region.translated(300, 0);
    in.pendingCaptureRect = region.translated(0, 300);
    in.committedSelection = QRectF(0, 0, 9, 9);  // not a drawing-phase obstacle
    in.toolbar = QRectF(10, 10, 100, 30);
    in.loupePoint = QPointF(500, 400);
    EXPECT_EQ(obstacles(in),
              (QList<QRectF>{QRectF(80, 150, 90, 110), QRectF(380, 150, 90, 110), QRectF(80, 450, 90, 110),
                             QRectF(2, 2, 116, 46), QRectF(370, 270, 260, 260)}));

    // Annotating: the region being resized wins over the committed one.
    Inputs a = annotating(Editor{});
    a.committedSelection = region;
    EXPECT_EQ(obstacles(a), QList<QRectF>{QRectF(80, 150, 90, 110)});
    a.pendingRegion = region.translated(10, 0);
    a.liveSelection = region;  // not an annotating-phase obstacle
    EXPECT_EQ(obstacles(a), QList<QRectF>{QRectF(90, 150, 90, 110)});
}

TEST(HintPlacement, TheFirstFreeCornerIsTakenAndKeptWhileItStaysFree)
{
    const QSizeF panel(200, 100), bounds(1000, 800);
    EXPECT_EQ(frameAt(Corner::bottomLeft, panel, bounds), QRectF(24, 24, 200, 100));
    EXPECT_EQ(frameAt(Corner::bottomRight, panel, bounds), QRectF(776, 24, 200, 100));
    EXPECT_EQ(frameAt(Corner::topLeft, panel, bounds), QRectF(24, 676, 200, 100));
    EXPECT_EQ(frameAt(Corner::topRight, panel, bounds), QRectF(776, 676, 200, 100));

    const QRectF nearBottomLeft(0, 0, 300, 200), nearBottomRight(700, 0, 300, 200), leftHalf(0, 0, 500, 800);
    const QRectF touching(224, 0, 10, 10);  // meets the bottom-left frame only at its edge
    struct Case {
        std::string name;
        QSizeF panel;
        QSizeF bounds;
        QList<QRectF> obstacles;
        std::optional<Corner> current;
        std::optional<Corner> chosen;
    };
    const QList<Case> cases{
        {"free display", panel, bounds, {}, std::nullopt, Corner::bottomLeft},
        {"a selection at the bottom left", panel, bounds, {nearBottomLeft}, std::nullopt, Corner::bottomRight},
        {"kept at the bottom right once the bottom left is free",
         panel,
         bounds,
         {},
         Corner::bottomRight,
         Corner::bottomRight},
        {"pushed from its corner, the first free one in order",
         panel,
         bounds,
         {nearBottomRight},
         Corner::bottomRight,
         Corner::bottomLeft},
        {"the left half and the bottom right",
         panel,
         bounds,
         {leftHalf, nearBottomRight},
         std::nullopt,
         Corner::topRight},
        {"every corner covered", panel, bounds, {QRectF(0, 0, 1000, 800)}, Corner::topLeft, std::nullopt},
        {"touching is not covering", panel, bounds, {touching}, std::nullopt, Corner::bottomLeft},
        {"too narrow: 48 points must stay free", panel, QSizeF(248, 800), {}, std::nullopt, std::nullopt},
        {"just wide enough", panel, QSizeF(248.5, 800), {}, std::nullopt, Corner::bottomLeft},
        {"too low", panel, QSizeF(1000, 148), {}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chooseCorner(c.panel, c.bounds, c.obstacles, c.current), c.chosen);
    }
}
