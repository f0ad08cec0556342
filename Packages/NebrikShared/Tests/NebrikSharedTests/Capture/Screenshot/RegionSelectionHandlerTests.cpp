// The overlay's pointer handling on points (y up), without widgets: hover,
// drags, clicks on windows and on the bare display, and the gestures on a
// committed region.
#include "NebrikShared/Capture/Screenshot/RegionSelectionHandler.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace NebrikShared;
using Handler = RegionSelectionHandler;
using Mode = Handler::Mode;
using Phase = Handler::Phase;
using Mods = Handler::Modifiers;
using NebrikAnnotation::RectHandle;
using Cursor = AnnotationCanvasCursor;

namespace {

const QSizeF view(640, 400);

// Two overlapping windows, the front one first, and one 12 points wide.
QList<PickableWindow> desk()
{
    return {
        {11, 100, QRectF(100, 100, 200, 150), QRectF(100, 100, 200, 150)},
        {22, 200, QRectF(150, 50, 300, 300), QRectF(150, 50, 300, 300)},
    };
}

struct Recorder {
    QStringList calls;
    QList<std::pair<QRectF, std::optional<uint32_t>>> completions;
    QList<QRectF> resizes;
    QList<QRectF> invalidated;

    Handler::Hooks hooks()
    {
        Handler::Hooks h;
        h.commitSelection = [this](QRectF r) {
            calls << "commit";
            completions.append({r, std::nullopt});
        };
        h.completeSelection = [this](QRectF r, std::optional<uint32_t> w) {
            calls << "complete";
            completions.append({r, w});
        };
        h.commitRegionResize = [this](QRectF r) {
            calls << "resize";
            resizes << r;
        };
        h.finishCopy = [this] { calls << "finishCopy"; };
        h.startRecording = [this] { calls << "startRecording"; };
        h.removeWindow = [this](uint32_t id) { calls << QStringLiteral("remove %1").arg(id); };
        h.appendOfferedWindow = [this] { calls << "append"; };
        h.abandonCommittedRegion = [this] { calls << "abandon"; };
        h.scheduleChromeHide = [this] { calls << "scheduleHide"; };
        h.hideChrome = [this] { calls << "hide"; };
        h.showChrome = [this] { calls << "show"; };
        h.invalidate = [this](QRectF r) { invalidated << r; };
        return h;
    }
};

struct Session {
    explicit Session(Mode mode = Mode::translate, double scale = 2) : handler(mode, view, scale)
    {
        handler.setHooks(recorder.hooks());
        handler.setWindows(desk());
        handler.attachFrozen();
    }
    void click(QPointF p, Mods m = {}, int count = 1)
    {
        handler.press(p, m, count);
        handler.release(p, m);
    }
    void dragFromTo(QPointF a, QPointF b, Mods m = {})
    {
        handler.press(a, m, 1);
        handler.drag(b, m);
        handler.release(b, m);
    }
    Handler handler;
    Recorder recorder;
};

TEST(RegionSelectionHandler, HoverLightsTheFrontWindowAndRedrawsOnlyWhatChanged)
{
    Session s;
    s.handler.hover({200, 200}, {});  // inside both: the front one wins
    EXPECT_EQ(s.handler.hoveredWindowId(), 11u);
    EXPECT_EQ(s.handler.hoveredWindowRect(), QRectF(100, 100, 200, 150));
    EXPECT_EQ(s.handler.cursor(), Cursor::of(Cursor::Kind::crosshair));
    EXPECT_EQ(s.handler.loupePoint(), QPointF(200, 200));
    EXPECT_TRUE(s.recorder.invalidated.contains(QRectF(44, 44, 312, 262)));  // grown by 56

    s.recorder.invalidated.clear();
    s.handler.hover({400, 300}, {});
    EXPECT_EQ(s.handler.hoveredWindowId(), 22u);
    EXPECT_TRUE(s.recorder.invalidated.contains(QRectF(44, 44, 312, 262)));
    EXPECT_TRUE(s.recorder.invalidated.contains(QRectF(94, -6, 412, 412)));

    s.handler.hover({600, 380}, {});  // the bare desktop
    EXPECT_EQ(s.handler.hoveredWindowId(), std::nullopt);
    EXPECT_EQ(s.handler.hoveredWindowRect(), std::nullopt);

    s.handler.hover({200, 200}, {});
    s.handler.clearHover();  // the pointer went to another display
    EXPECT_EQ(s.handler.hoveredWindowId(), std::nullopt);
    EXPECT_EQ(s.handler.loupePoint(), std::nullopt);
}

TEST(RegionSelectionHandler, ACandidateOfTwelvePointsIsHoveredLikeAnyWindow)
{
    Session s;
    s.handler.setWindows({{5, 1, QRectF(500, 10, 12, 12), QRectF(500, 10, 12, 12)}});
    s.handler.hover({511, 21}, {});
    EXPECT_EQ(s.handler.hoveredWindowId(), 5u);
    s.handler.hover({512.5, 21}, {});
    EXPECT_EQ(s.handler.hoveredWindowId(), std::nullopt);
}

TEST(RegionSelectionHandler, AKeyboardCandidateSurvivesATrembleOfTwelvePointsAndAPressInItTakesIt)
{
    Session s;
    const QRectF candidate(20, 20, 60, 40);
    s.handler.setKeyboardCandidate(candidate, QPointF(500, 300));
    s.handler.hover({512, 300}, {});
    EXPECT_EQ(s.handler.keyboardCandidate(), candidate);
    EXPECT_EQ(s.handler.hoveredWindowId(), std::nullopt);
    s.click({50, 30});
    EXPECT_EQ(s.recorder.calls, QStringList{"commit"});
    EXPECT_EQ(s.recorder.completions[0].first, candidate);

    // Farther than 12 points: the hover takes over again.
    s.handler.setKeyboardCandidate(candidate, QPointF(500, 300));
    s.handler.hover({200, 200}, {});
    EXPECT_EQ(s.handler.keyboardCandidate(), std::nullopt);
    EXPECT_EQ(s.handler.hoveredWindowId(), 11u);
    // A press outside it drops it and starts a drag.
    s.handler.setKeyboardCandidate(candidate, QPointF(200, 200));
    s.handler.press({300, 300}, {}, 1);
    EXPECT_EQ(s.handler.keyboardCandidate(), std::nullopt);
    EXPECT_TRUE(s.handler.isDragging());
}

struct ReleaseCase {
    const char* name;
    QPointF press, release;
    Mods mods;
    QRectF rect;
    std::optional<uint32_t> window;
};

class Release : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(Release, CompletesWithTheDragTheWindowOrTheDisplay)
{
    const ReleaseCase& c = GetParam();
    Session s;
    s.handler.hover(c.press, {});
    s.dragFromTo(c.press, c.release, c.mods);
    ASSERT_EQ(s.recorder.completions.size(), 1);
    EXPECT_EQ(s.recorder.completions[0].first, c.rect);
    EXPECT_EQ(s.recorder.completions[0].second, c.window);
    EXPECT_EQ(s.handler.hoveredWindowRect(), std::nullopt);
    EXPECT_FALSE(s.handler.isDragging());
}

INSTANTIATE_TEST_SUITE_P(Cases, Release,
                         ::testing::Values(
                             // Pixel-snapped at scale 2: 10.3 → 10.5, 30.2 → 30.
                             ReleaseCase{.name = "aDragGivesItsRectangle",
                                         .press = {10.3, 10.3},
                                         .release = {30.2, 40.2},
                                         .mods = {},
                                         .rect = QRectF(10.5, 10.5, 19.5, 29.5),
                                         .window = {}},
                             ReleaseCase{.name = "aDragOverAWindowDropsTheWindow",
                                         .press = {120, 120},
                                         .release = {160, 180},
                                         .mods = {},
                                         .rect = QRectF(120, 120, 40, 60),
                                         .window = {}},
                             ReleaseCase{.name = "aClickOnAWindowGivesTheWindow",
                                         .press = {200, 200},
                                         .release = {200, 200},
                                         .mods = {},
                                         .rect = QRectF(100, 100, 200, 150),
                                         .window = 11u},
                             ReleaseCase{.name = "aOnePointDragIsAClick",
                                         .press = {200, 200},
                                         .release = {201, 230},
                                         .mods = {},
                                         .rect = QRectF(100, 100, 200, 150),
                                         .window = 11u},
                             ReleaseCase{.name = "aClickOnTheBareDisplayGivesTheDisplay",
                                         .press = {600, 380},
                                         .release = {600, 380},
                                         .mods = {},
                                         .rect = QRectF(0, 0, 640, 400),
                                         .window = {}},
                             ReleaseCase{.name = "shiftDragsASquare",
                                         .press = {10, 10},
                                         .release = {30, 15},
                                         .mods = {true, false, false},
                                         .rect = QRectF(10, 10, 20, 20),
                                         .window = {}},
                             ReleaseCase{.name = "optionDragsFromTheCentre",
                                         .press = {100, 300},
                                         .release = {110, 310},
                                         .mods = {false, true, false},
                                         .rect = QRectF(90, 290, 20, 20),
                                         .window = {}},
                             ReleaseCase{.name = "aDragIsKeptInTheView",
                                         .press = {600, 380},
                                         .release = {700, 500},
                                         .mods = {},
                                         .rect = QRectF(600, 380, 40, 20),
                                         .window = {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RegionSelectionHandler, AChoiceBeforeTheFrozenPictureWaitsForItAndRunsOnce)
{
    Recorder recorder;
    Handler handler(Mode::translate, view, 1);
    handler.setHooks(recorder.hooks());
    handler.setWindows(desk());
    handler.hover({200, 200}, {});
    handler.press({10, 10}, {}, 1);
    handler.drag({50, 60}, {});
    handler.release({50, 60}, {});
    EXPECT_TRUE(recorder.completions.isEmpty());
    EXPECT_EQ(handler.pendingCaptureRect(), QRectF(10, 10, 40, 50));
    // While it waits, presses do nothing.
    handler.press({300, 300}, {}, 1);
    EXPECT_FALSE(handler.isDragging());

    handler.attachFrozen();
    handler.attachFrozen();
    ASSERT_EQ(recorder.completions.size(), 1);
    EXPECT_EQ(recorder.completions[0].first, QRectF(10, 10, 40, 50));
}

TEST(RegionSelectionHandler, SnapsADraggedCornerOnlyWithASourceAndWithoutShiftOrOption)
{
    Session s;
    int queries = 0;
    s.handler.setSnapCandidateSource([&](QPointF) {
        ++queries;
        return QList<QRectF>{QRectF(100, 100, 200, 150)};
    });
    s.handler.press({10, 10}, {}, 1);
    s.handler.drag({296, 245}, {});
    EXPECT_EQ(s.handler.current(), QPointF(300, 250));
    s.handler.drag({297, 246}, {});  // under 6 points: no new query
    EXPECT_EQ(queries, 1);
    s.handler.drag({296, 245}, {true, false, false});
    EXPECT_EQ(s.handler.current(), QPointF(296, 245));
    s.handler.release({296, 245}, {true, false, false});
    ASSERT_EQ(s.recorder.completions.size(), 1);
}

// The committed region (an inline stage or an armed recording).
struct Committed : Session {
    explicit Committed(Mode mode = Mode::annotate) : Session(mode, 1)
    {
        handler.enterAnnotating(region);
        handler.setCornerRadius(8);
    }
    const QRectF region{100, 100, 200, 100};
};

TEST(RegionSelectionHandler, HandleResizeFlipsAcrossTheOppositeEdgeAndCommitsOnRelease)
{
    Committed c;
    // The right edge bar.
    c.handler.press({300, 150}, {}, 1);
    EXPECT_EQ(c.handler.activeHandle(), RectHandle::right);
    EXPECT_EQ(c.recorder.calls, QStringList{"scheduleHide"});
    c.handler.drag({350, 150}, {});
    EXPECT_EQ(c.recorder.calls.last(), "hide");  // more than 2 points
    EXPECT_EQ(c.handler.pendingRegion(), QRectF(100, 100, 250, 100));
    // Across the left edge: the left handle moves now, and its cursor shows.
    c.handler.drag({60, 150}, {});
    EXPECT_EQ(c.handler.pendingRegion(), QRectF(60, 100, 40, 100));
    EXPECT_EQ(c.handler.hoveredRegionHandle(), RectHandle::left);
    c.handler.release({60, 150}, {});
    EXPECT_EQ(c.recorder.resizes, QList<QRectF>{QRectF(60, 100, 40, 100)});
    EXPECT_EQ(c.recorder.calls.last(), "show");
    EXPECT_EQ(c.handler.pendingRegion(), std::nullopt);
}

TEST(RegionSelectionHandler, ARegionUnderFourPointsIsNotCommittedAndMovesStayInTheView)
{
    Committed c;
    c.handler.press({300, 150}, {}, 1);
    c.handler.drag({103, 150}, {});
    c.handler.release({103, 150}, {});
    EXPECT_TRUE(c.recorder.resizes.isEmpty());
    EXPECT_EQ(c.recorder.calls.last(), "show");

    c.handler.press({200, 150}, {}, 1);  // inside: a move
    c.handler.drag({900, 150}, {});      // limited to the view, then clamped
    EXPECT_EQ(c.handler.pendingRegion(), QRectF(440, 100, 200, 100));
    c.handler.release({900, 150}, {});
    EXPECT_EQ(c.recorder.resizes, QList<QRectF>{QRectF(440, 100, 200, 100)});
}

TEST(RegionSelectionHandler, AQuickClickInTheRegionNeitherHidesNorResizes)
{
    Committed c;
    c.handler.press({200, 150}, {}, 1);
    c.handler.release({200, 150}, {});
    EXPECT_EQ(c.recorder.calls, (QStringList{"scheduleHide", "show"}));
    EXPECT_EQ(c.handler.cursor(), std::nullopt);  // inside: left to the canvas
}

TEST(RegionSelectionHandler, DoubleClickFinishesOrStartsTheRecording)
{
    Committed annotate;
    annotate.handler.press({200, 150}, {}, 2);
    EXPECT_EQ(annotate.recorder.calls, QStringList{"finishCopy"});
    Committed record(Mode::record);
    record.handler.press({200, 150}, {}, 2);
    EXPECT_EQ(record.recorder.calls, QStringList{"startRecording"});
}

TEST(RegionSelectionHandler, TheRadiusGripAdjustsTheRadiusExceptInARecording)
{
    Committed c;
    c.handler.hover({114, 186}, {});
    EXPECT_TRUE(c.handler.radiusGripHovered());
    EXPECT_EQ(c.handler.cursor()->kind, Cursor::Kind::cornerRadius);
    c.handler.press({114, 186}, {}, 1);
    EXPECT_TRUE(c.handler.adjustingRadius());
    c.handler.drag({124, 176}, {});
    EXPECT_EQ(c.handler.cornerRadius(), 18);
    c.handler.drag({400, -100}, {});
    EXPECT_EQ(c.handler.cornerRadius(), 50);
    c.handler.release({400, -100}, {});
    EXPECT_FALSE(c.handler.adjustingRadius());
    EXPECT_TRUE(c.recorder.resizes.isEmpty());

    Committed record(Mode::record);
    record.handler.hover({114, 186}, {});
    EXPECT_FALSE(record.handler.radiusGripHovered());
}

TEST(RegionSelectionHandler, HandleCursorsAreMirroredInTheYUpView)
{
    Committed c;
    c.handler.hover({105, 95}, {});  // the bottom-left corner on screen
    EXPECT_EQ(c.handler.hoveredRegionHandle(), RectHandle::topLeft);
    EXPECT_EQ(
        c.handler.cursor(),
        (Cursor{Cursor::Kind::resize, *AnnotationCanvasCursorKeys::resizeKey(RectHandle::bottomLeft, 0), {}, {}}));
    c.handler.hover({500, 350}, {});
    EXPECT_EQ(c.handler.cursor(), Cursor::of(Cursor::Kind::arrow));
}

TEST(RegionSelectionHandler, CommandOutsideTheRegionOffersAWindowAndStartsOver)
{
    // A 3-point drag keeps the region; a 4-point one starts a new region at the press.
    Committed c;
    c.handler.hover({420, 300}, {false, false, true});
    EXPECT_EQ(c.handler.reselectHoverRect(), QRectF(150, 50, 300, 300));
    EXPECT_EQ(c.handler.cursor(), Cursor::of(Cursor::Kind::crosshair));
    c.handler.press({420, 300}, {true, false, true}, 1);
    c.handler.drag({423, 300}, {});
    EXPECT_EQ(c.handler.phase(), Phase::annotating);
    c.handler.drag({424, 300}, {});
    EXPECT_EQ(c.handler.phase(), Phase::drawing);
    EXPECT_TRUE(c.recorder.calls.contains("abandon"));
    c.handler.drag({440, 310}, {true, false, false});
    c.handler.release({440, 310}, {true, false, false});
    ASSERT_EQ(c.recorder.completions.size(), 1);
    EXPECT_EQ(c.recorder.completions[0].first, QRectF(420, 300, 20, 20));

    // A Command-click adds the offered window in annotate mode…
    Committed add;
    add.handler.hover({420, 300}, {false, false, true});
    add.click({420, 300}, {false, false, true});
    EXPECT_EQ(add.recorder.calls, QStringList{"append"});
    EXPECT_EQ(add.handler.phase(), Phase::annotating);
    // …and re-arms a recording on it.
    Committed record(Mode::record);
    record.handler.hover({420, 300}, {false, false, true});
    record.click({420, 300}, {false, false, true});
    EXPECT_EQ(record.recorder.calls, (QStringList{"abandon", "complete"}));
    EXPECT_EQ(record.recorder.completions[0], (std::pair{QRectF(150, 50, 300, 300), std::optional<uint32_t>(22)}));
    // Releasing Command or moving into the region drops the offer.
    Committed off;
    off.handler.hover({420, 300}, {false, false, true});
    off.handler.hover({420, 300}, {});
    EXPECT_EQ(off.handler.reselectHoverRect(), std::nullopt);
    // Without an offer, a Command-click changes nothing.
    Committed none;
    none.click({600, 380}, {false, false, true});
    EXPECT_TRUE(none.recorder.calls.isEmpty());
}

TEST(RegionSelectionHandler, RemoveBadgesTakeAPressOnlyWithCommandInAnnotateMode)
{
    Committed c;
    QImage image(10, 10, QImage::Format_ARGB32);
    c.handler.setRemovableLayers({CaptureComposition::Layer{22u, image, QRectF(150, 50, 300, 300), 1}});
    c.handler.press({162, 338}, {}, 1);  // without Command: the region's outside, nothing
    EXPECT_TRUE(c.recorder.calls.isEmpty());
    c.handler.press({162, 338}, {false, false, true}, 1);
    EXPECT_EQ(c.recorder.calls, QStringList{"remove 22"});
}

}  // namespace

namespace {

struct HitCase {
    const char* name;
    Handler::HitQuery query;
    Handler::HitTarget expected;
};

class HitRouting : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitRouting, SendsAPressToTheOverlayOrTheCanvasBeneath)
{
    Committed c;  // region (100, 100, 200, 100), radius 8: grip at (114, 186)
    QImage image(10, 10, QImage::Format_ARGB32);
    c.handler.setRemovableLayers({CaptureComposition::Layer{22u, image, QRectF(400, 50, 100, 100), 1}});
    EXPECT_EQ(c.handler.hitTarget(GetParam().query), GetParam().expected);
}

using Target = Handler::HitTarget;
Handler::HitQuery at(QPointF p, bool selectionTool = true)
{
    Handler::HitQuery q;
    q.point = p;
    q.selectionTool = selectionTool;
    return q;
}
Handler::HitQuery with(Handler::HitQuery q, bool Handler::HitQuery::*flag)
{
    q.*flag = true;
    return q;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HitRouting,
    ::testing::Values(
        HitCase{"bareImageMovesTheRegion", at({200, 150}), Target::overlay},
        HitCase{"anArrowGoesToTheCanvas", with(at({200, 150}), &Handler::HitQuery::annotationUnderPoint),
                Target::ordinary},
        HitCase{"withCommandTheCanvas", with(at({200, 150}), &Handler::HitQuery::commandHeld), Target::ordinary},
        HitCase{"anotherToolTheCanvas", at({200, 150}, false), Target::ordinary},
        HitCase{"whileRecognisingTheCanvas", with(at({200, 150}), &Handler::HitQuery::recognizingText),
                Target::ordinary},
        HitCase{"aSelectedAnnotationTheCanvas", with(at({200, 150}), &Handler::HitQuery::annotationSelected),
                Target::ordinary},
        HitCase{"aHandleEvenWithAnotherTool", at({300, 150}, false), Target::overlay},
        HitCase{"theGripEvenWithAnotherTool", at({114, 186}, false), Target::overlay},
        HitCase{"spacePanningWithNothingSelected", with(at({500, 350}, false), &Handler::HitQuery::spacePanning),
                Target::overlay},
        HitCase{"theToolbarFirst", with(at({300, 150}), &Handler::HitQuery::toolbarContains), Target::toolbar},
        HitCase{"thenTheBadge", with(at({300, 150}), &Handler::HitQuery::badgeContains), Target::badge},
        HitCase{"outsideTheCanvasBeneath", at({500, 350}), Target::ordinary}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegionSelectionHandler, RemoveBadgesRouteToTheOverlayOnlyWithCommand)
{
    Committed c;
    QImage image(10, 10, QImage::Format_ARGB32);
    c.handler.setRemovableLayers({CaptureComposition::Layer{22u, image, QRectF(400, 50, 100, 100), 1}});
    EXPECT_EQ(c.handler.hitTarget(at({412, 138}, false)), Handler::HitTarget::ordinary);
    c.handler.hover({412, 138}, {false, false, true});  // Command now held
    EXPECT_EQ(c.handler.hitTarget(at({412, 138}, false)), Handler::HitTarget::overlay);
}

}  // namespace
