// The presentation controller on fake screens and windows: starting and
// stopping with their announcements, which screens are presented as screens
// come and go, modes and interactivity, the toolbar's actions, the menus and
// snapshots.
#include "PresentationControllerFakes.h"

#include "NebrikAnnotation/ElementBounds.h"
#include "NebrikShared/Presentation/PresentationToolbarPorts.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using namespace PresentationFakes;
namespace Prefs = PresentationPreferences;
using Mode = PresentationInputMode;
using NebrikAnnotation::RGBAColor;

TEST(PresentationController, AStartWithoutADisplayNumberStaysInactiveAndSilent)
{
    Rig rig;
    rig.screens = {screen(std::nullopt, {0, 0, 1920, 1080})};
    rig.controller.start(true);
    EXPECT_FALSE(rig.controller.isActive());
    EXPECT_EQ(rig.controller.mode(), Mode::passthrough);
    EXPECT_TRUE(rig.announcements.isEmpty());
    EXPECT_EQ(rig.toolbarsMade, 0);
    // The model keeps what the start loaded.
    EXPECT_EQ(rig.controller.toolbarModel().mode(), Mode::annotate);
}

TEST(PresentationController, WithoutACompositorNothingIsPresentedAndItSaysWhy)
{
    Rig rig;
    rig.compositor = false;
    rig.controller.start(true);
    EXPECT_FALSE(rig.controller.isActive());
    EXPECT_TRUE(rig.surfaces.empty());
    EXPECT_TRUE(rig.announcements.isEmpty());
    EXPECT_EQ(rig.toasts, QStringList{L(QStringLiteral("present.toast.needsCompositor"))});
    ASSERT_EQ(rig.logs.size(), 1);
    EXPECT_TRUE(rig.logs.first().contains(QStringLiteral("no compositor")));
}

TEST(PresentationController, StartAndStopAnnounceTheirWindows)
{
    Rig rig;
    rig.controller.start(true);
    ASSERT_TRUE(rig.controller.isActive());
    EXPECT_EQ(rig.controller.mode(), Mode::annotate);
    EXPECT_EQ(rig.announcements, (QList<std::pair<bool, QList<uint32_t>>>{{true, {0x1001}}}));
    EXPECT_EQ(rig.toolbarsMade, 1);
    EXPECT_TRUE(rig.frames.at(1)->visible);
    EXPECT_TRUE(rig.surface(1)->takesPointer);

    // Starting again only switches drawing on.
    rig.controller.setMode(Mode::passthrough);
    rig.announcements.clear();
    rig.controller.start(false);
    rig.controller.start();
    EXPECT_TRUE(rig.announcements.isEmpty());
    rig.controller.start(true);
    EXPECT_EQ(rig.controller.mode(), Mode::annotate);
    EXPECT_EQ(rig.announcements.size(), 1);

    // A stop tells twice: first with the windows still there, then empty.
    rig.announcements.clear();
    const std::shared_ptr<bool> torn = rig.surfaces.at(1)->tornDown;
    const std::shared_ptr<bool> toolbarClosed = rig.toolbar->closed;
    rig.controller.stop();
    EXPECT_EQ(rig.announcements, (QList<std::pair<bool, QList<uint32_t>>>{{false, {0x1001}}, {false, {}}}));
    EXPECT_TRUE(*torn);
    EXPECT_TRUE(*toolbarClosed);
    EXPECT_FALSE(rig.controller.toolbar());
    EXPECT_EQ(rig.controller.mode(), Mode::passthrough);
    rig.controller.stop();
    EXPECT_EQ(rig.announcements.size(), 2);
}

TEST(PresentationController, AStoredLensAnnouncesFirstAndIsListedLast)
{
    Rig rig;
    Prefs::setMagnifierEnabled(true, rig.defaults);
    rig.controller.start(false);
    ASSERT_EQ(rig.announcements.size(), 2);
    EXPECT_EQ(rig.announcements.last().second, (QList<uint32_t>{0x1001, 0x9000}));
    // A stop does not forget the lens: the next start brings it back.
    rig.controller.stop();
    EXPECT_TRUE(Prefs::magnifierEnabled(rig.defaults));
    rig.controller.start(false);
    EXPECT_TRUE(rig.controller.magnifier());
}

TEST(PresentationController, EachStartReloadsTheStoredToolColourAndBackdrop)
{
    Rig rig;
    rig.controller.start(true);
    rig.controller.selectTool(LiveAnnotationTool::arrow);
    rig.clock.advance(0.5);
    rig.controller.selectTool(LiveAnnotationTool::rectangle);
    rig.clock.advance(0.5);
    rig.controller.stop();
    Prefs::setLastTool(LiveAnnotationTool::highlighter, rig.defaults);
    Prefs::setLastColor(RGBAColor::blueColor(), rig.defaults);
    Prefs::setBackdrop(LiveAnnotationBackdrop::whiteboard, rig.defaults);
    rig.controller.start(true);
    EXPECT_EQ(rig.controller.toolbarModel().tool(), LiveAnnotationTool::highlighter);
    EXPECT_EQ(rig.surface(1)->logic.tool, LiveAnnotationTool::highlighter);
    EXPECT_EQ(rig.surface(1)->logic.currentColor(), RGBAColor::blueColor());
    EXPECT_EQ(rig.surface(1)->backdrop, LiveAnnotationBackdrop::whiteboard);
    EXPECT_EQ(rig.controller.toolMemory().previous(), LiveAnnotationTool::arrow);
}

TEST(PresentationController, AllScreensGetASurfaceEachAndUnpluggingRetiresOne)
{
    Rig rig;
    Prefs::setScope(PresentationScope::allScreens, rig.defaults);
    // The system lists the higher number first; the loops go by number.
    rig.screens = {screen(7, {1920, 0, 1280, 1024}), screen(3, {0, 0, 1920, 1080})};
    rig.controller.start(true);
    ASSERT_EQ(rig.controller.surfaces().ordered().size(), 2);
    EXPECT_EQ(rig.controller.surfaces().ordered()[0]->displayID(), 3u);
    EXPECT_EQ(rig.controller.overlayWindowIDs(), (QList<uint32_t>{0x1003, 0x1007}));
    EXPECT_EQ(rig.effects->adopted, 2);
    rig.surface(3)->drawStroke();
    rig.surface(7)->drawStroke();

    const std::shared_ptr<bool> torn = rig.surfaces.at(7)->tornDown;
    const std::shared_ptr<bool> frameClosed = rig.frames.at(7)->closed;
    rig.screens.removeFirst();
    rig.announcements.clear();
    rig.controller.screensDidChange();
    EXPECT_TRUE(*torn);
    EXPECT_TRUE(*frameClosed);
    EXPECT_FALSE(rig.controller.surfaces().frame(7));
    EXPECT_EQ(rig.controller.overlayWindowIDs(), QList<uint32_t>{0x1003});
    EXPECT_TRUE(rig.surface(3)->logic.hasStrokes());
    EXPECT_EQ(rig.announcements.size(), 1);
}

TEST(PresentationController, ThePinnedScreenStaysAgainstThePointerAndComesBackWhenPluggedIn)
{
    Rig rig;
    const RecordingScreen a = screen(1, {0, 0, 1920, 1080});
    const RecordingScreen b = screen(2, {1920, 0, 1920, 1080});
    rig.screens = {a, b};
    rig.pointer = {2500, 500};
    rig.controller.start(true);
    EXPECT_EQ(rig.controller.surfaces().presentedDisplayID(), 2u);
    EXPECT_EQ(rig.controller.overlayWindowIDs(), QList<uint32_t>{0x1002});

    rig.pointer = {500, 500};
    rig.controller.screensDidChange();
    EXPECT_EQ(rig.controller.overlayWindowIDs(), QList<uint32_t>{0x1002});

    rig.screens = {a};
    rig.controller.screensDidChange();
    EXPECT_EQ(rig.controller.overlayWindowIDs(), QList<uint32_t>{0x1001});
    EXPECT_EQ(rig.controller.surfaces().presentedDisplayID(), 2u);

    rig.screens = {a, b};
    rig.controller.screensDidChange();
    EXPECT_EQ(rig.controller.overlayWindowIDs(), QList<uint32_t>{0x1002});
}

TEST(PresentationController, AResolutionChangeKeepsTheInkRescaled)
{
    Rig rig;
    rig.controller.start(true);
    FakeSurface* surface = rig.surface(1);
    surface->drawStroke();
    const QRectF before = NebrikAnnotation::ElementBounds::visualBox(surface->logic.document().elements.first());
    rig.screens = {screen(1, {0, 0, 960, 540})};
    rig.controller.screensDidChange();
    ASSERT_EQ(rig.surface(1), surface);
    EXPECT_EQ(surface->frameChanges, 1);
    EXPECT_EQ(rig.frames.at(1)->rect, QRectF(0, 0, 960, 540));
    ASSERT_TRUE(surface->logic.hasStrokes());
    EXPECT_NEAR(NebrikAnnotation::ElementBounds::visualBox(surface->logic.document().elements.first()).width(),
                before.width() / 2, 4);
}

TEST(PresentationController, PassthroughMidDragClearsTheSelectionThenCommitsTheStroke)
{
    Rig rig;
    rig.controller.start(true);
    LiveCanvasLogic& canvas = rig.surface(1)->logic;
    rig.surface(1)->drawStroke();
    canvas.selectAllElements();
    ASSERT_TRUE(canvas.hasSelection());
    canvas.press({10, 10}, 1, {});
    canvas.drag({200, 120}, {});
    ASSERT_TRUE(canvas.pointer().isInGesture());
    rig.controller.setMode(Mode::passthrough);
    EXPECT_FALSE(canvas.hasSelection());
    EXPECT_FALSE(canvas.pointer().isInGesture());
    EXPECT_EQ(canvas.document().elements.size(), 2);
    EXPECT_FALSE(canvas.drawingEnabled);
    EXPECT_FALSE(rig.surface(1)->takesPointer);
    EXPECT_FALSE(rig.surface(1)->allowsKey);
    EXPECT_FALSE(rig.frames.at(1)->visible);
    // The same mode again tells nothing.
    const qsizetype told = rig.announcements.size();
    rig.controller.setMode(Mode::passthrough);
    EXPECT_EQ(rig.announcements.size(), told);
}

TEST(PresentationController, ToolsAreRememberedOnlyWhenTheyStay)
{
    Rig rig;
    rig.controller.start(true);
    // The eraser, kept, then clearing: back to the tool before it.
    rig.controller.selectTool(LiveAnnotationTool::arrow);
    rig.clock.advance(0.31);
    rig.controller.selectTool(LiveAnnotationTool::eraser);
    rig.clock.advance(0.31);
    EXPECT_EQ(rig.controller.toolMemory().saved(), LiveAnnotationTool::eraser);
    rig.controller.clearAll();
    EXPECT_EQ(rig.controller.toolbarModel().tool(), LiveAnnotationTool::arrow);
    EXPECT_EQ(Prefs::lastTool(rig.defaults), LiveAnnotationTool::arrow);

    // Three within 0.3 s: only the third is kept.
    rig.clock.advance(0.31);
    rig.controller.selectTool(LiveAnnotationTool::line);
    rig.clock.advance(0.1);
    rig.controller.selectTool(LiveAnnotationTool::ellipse);
    rig.clock.advance(0.1);
    rig.controller.selectTool(LiveAnnotationTool::text);
    rig.clock.advance(0.31);
    EXPECT_EQ(rig.controller.toolMemory().saved(), LiveAnnotationTool::text);
    EXPECT_EQ(rig.controller.toolMemory().previous(), LiveAnnotationTool::arrow);
    EXPECT_EQ(Prefs::lastTool(rig.defaults), LiveAnnotationTool::text);

    // A stop within the delay keeps nothing.
    rig.controller.selectTool(LiveAnnotationTool::step);
    rig.controller.stop();
    rig.clock.advance(1);
    EXPECT_EQ(Prefs::lastTool(rig.defaults), LiveAnnotationTool::text);
}

TEST(PresentationController, ColoursAndBackdropsCycle)
{
    Rig rig;
    rig.controller.start(true);
    rig.controller.selectColor(RGBAColor::redColor());
    rig.controller.cycleColor(true);
    EXPECT_EQ(rig.controller.toolbarModel().color(), RGBAColor::blackColor());
    EXPECT_EQ(rig.surface(1)->logic.currentColor(), RGBAColor::blackColor());
    rig.controller.cycleColor(false);
    EXPECT_EQ(rig.controller.toolbarModel().color(), RGBAColor::redColor());
    EXPECT_EQ(Prefs::lastColor(rig.defaults), RGBAColor::redColor());

    rig.controller.setBackdrop(LiveAnnotationBackdrop::dim);
    rig.controller.cycleBackdrop();
    EXPECT_EQ(rig.controller.toolbarModel().backdrop(), LiveAnnotationBackdrop::whiteboard);
    rig.controller.setBackdrop(LiveAnnotationBackdrop::none);
    QList<LiveAnnotationBackdrop> seen;
    for (int i = 0; i < 3; ++i) {
        rig.controller.cycleBackdrop();
        seen.append(rig.surface(1)->backdrop);
    }
    EXPECT_EQ(seen, (QList<LiveAnnotationBackdrop>{LiveAnnotationBackdrop::whiteboard,
                                                   LiveAnnotationBackdrop::blackboard, LiveAnnotationBackdrop::none}));
    EXPECT_EQ(Prefs::backdrop(rig.defaults), LiveAnnotationBackdrop::none);
}

TEST(PresentationController, UndoActsOnThePointersOverlayElseTheLowestNumber)
{
    Rig rig;
    Prefs::setScope(PresentationScope::allScreens, rig.defaults);
    rig.screens = {screen(5, {0, 0, 1920, 1080}), screen(4, {1920, 0, 1920, 1080})};
    rig.controller.start(true);
    rig.surface(4)->drawStroke();
    rig.surface(5)->drawStroke();
    rig.pointer = {500, 500};
    rig.controller.undo();
    EXPECT_FALSE(rig.surface(5)->logic.hasStrokes());
    EXPECT_TRUE(rig.surface(4)->logic.hasStrokes());
    rig.pointer = {-500, -500};
    rig.controller.undo();
    EXPECT_FALSE(rig.surface(4)->logic.hasStrokes());
    EXPECT_FALSE(rig.controller.toolbarModel().hasInk());
}

TEST(PresentationController, TheLensSwitchStoresAndAnnounces)
{
    Rig rig;
    rig.controller.start(true);
    rig.announcements.clear();
    rig.controller.toggleMagnifier();
    EXPECT_TRUE(Prefs::magnifierEnabled(rig.defaults));
    rig.controller.setMagnifier(true, true);
    EXPECT_EQ(rig.announcements.size(), 1);
    rig.controller.toggleMagnifier();
    EXPECT_FALSE(Prefs::magnifierEnabled(rig.defaults));
    EXPECT_EQ(rig.announcements.size(), 2);
    EXPECT_EQ(rig.announcements.last().second, QList<uint32_t>{0x1001});
}

TEST(PresentationController, TheToolbarsButtonsReachTheController)
{
    Rig rig;
    rig.controller.start(false);
    ASSERT_TRUE(rig.toolbar);
    rig.toolbar->actions.toggleMode();
    EXPECT_EQ(rig.controller.mode(), Mode::annotate);
    rig.toolbar->actions.selectTool(LiveAnnotationTool::laser);
    EXPECT_EQ(rig.surface(1)->logic.tool, LiveAnnotationTool::laser);
    rig.toolbar->actions.close();
    EXPECT_FALSE(rig.controller.isActive());
}

TEST(PresentationController, ExitHotkeyNameReachesTheModelAlsoWhileInactive)
{
    Rig rig;
    rig.controller.setExitHotkeyName(QStringLiteral("Ctrl+Alt+P"));
    EXPECT_EQ(rig.controller.toolbarModel().exitHotkey(), QStringLiteral("Ctrl+Alt+P"));
    EXPECT_EQ(rig.controller.menuTitleKey(), QStringLiteral("menu.present"));
    rig.controller.start(true);
    EXPECT_EQ(rig.controller.menuTitleKey(), QStringLiteral("menu.presentStop"));
}

TEST(PresentationController, MenusOpenBesideTheirButton)
{
    const QList<Platform::ScreenInfo> screens{{QStringLiteral("a"), {0, 0, 1920, 1080}, {0, 40, 1920, 1040}, 1}};
    struct Case {
        std::optional<QRectF> near;
        QPointF expected;
    };
    const QList<Case> cases{
        {std::nullopt, {300, 300}},                           // at the pointer
        {QRectF(100, 900, 40, 40), {100, 896}},               // room below
        {QRectF(100, 60, 40, 40), {100, 60 + 40 + 4 + 100}},  // near the bottom: above
        {QRectF(-500, 400, 40, 40), {-500, 396}},             // off every screen: down to 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(presentationMenuOrigin(c.near, 100, {300, 300}, screens), c.expected);
}

TEST(PresentationController, TheSnapshotMenuAndEffectsMenuListTheirEntries)
{
    Rig rig;
    rig.controller.start(true);
    rig.controller.presentSnapshotMenu(std::nullopt);
    ASSERT_EQ(rig.menus.size(), 1);
    ASSERT_EQ(rig.menus[0].size(), 2);
    EXPECT_EQ(rig.menus[0][0].title, L(QStringLiteral("present.snapshot.withBackground")));
    EXPECT_EQ(rig.menus[0][1].modifiers, Qt::ControlModifier | Qt::ShiftModifier);
    rig.controller.presentEffectsMenu(QRectF(100, 900, 40, 40));
    ASSERT_EQ(rig.menus.size(), 2);
    EXPECT_EQ(rig.menus[1].size(), PresentationEffects::offered().size());
    EXPECT_EQ(rig.menus[1][0].key, QStringLiteral("1"));
    EXPECT_EQ(rig.menus[1][0].checked, false);
    rig.menus[1][0].action();
    EXPECT_TRUE(Prefs::effect(PresentationEffect::cursor, rig.defaults));
    EXPECT_TRUE(rig.controller.toolbarModel().effectsOn());
}
