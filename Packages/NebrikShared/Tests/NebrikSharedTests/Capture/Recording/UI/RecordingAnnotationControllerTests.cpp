// The drawing layer of a recording on a manual clock: the draw key, the
// keys of each mode, the tool memory, suspension, the menu and the toolbar.
// The monitors' handlers are called as the monitors would call them.
#include "../../../Shared/Hotkeys/KeyboardFakes.h"
#include "NebrikShared/Capture/Annotation/Live/UI/KeyableOverlayPanel.h"
#include "NebrikShared/Capture/Annotation/Live/UI/LiveAnnotationCanvasView.h"
#include "NebrikShared/Capture/Annotation/Live/UI/LiveContextMenuPresenter.h"
#include "NebrikShared/Capture/Annotation/UI/BarButton.h"
#include "NebrikShared/Capture/Recording/UI/RecordingAnnotationController.h"
#include "NebrikShared/Capture/Recording/UI/RecordingAnnotationToolbar.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Input/KeyCodes.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/WindowStack.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace NebrikShared;
using Mode = RecordingDrawingMode;
namespace Flag = Platform::ModifierFlag;

namespace {

constexpr quint32 keyE = 14, keyZ = 6, keyA = 0, keyP = 35, key1 = 18, keyTab = 48;

struct Fixture {
    Platform::ManualScheduler clock;
    Platform::FixedScreenList screens{{{"screen", QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875), 1}}};
    RecordingAnnotationController layer{clock, screens, Platform::Pasteboard::general(),
                                        NebrikAnnotation::PixelBufferPool::shared(), Platform::WindowStack::shared()};
    int modeChanges = 0;
    QList<int> toggled;
    double time = 1;

    Fixture()
    {
        layer.setInstallsMonitors(false);
        layer.setDrawModifier(Flag::control);
        layer.onModeChange = [this] { ++modeChanges; };
        layer.onToggleEffect = [this](int id) { toggled.append(id); };
        layer.effectRowsProvider = [] {
            return QList<LiveContextMenuEffectRow>{{0, "Spotlight", false, LiveContextMenuEffectRow::digitKey(0)},
                                                   {1, "Ripple", true, LiveContextMenuEffectRow::digitKey(1)}};
        };
        layer.hudFrameProvider = [] { return std::optional(QRectF(200, 300, 400, 44)); };
        layer.prepare(QRectF(100, 400, 800, 400));
    }
    ~Fixture() { LiveContextMenuPresenter::isMenuTracking = false; }

    LiveCanvasLogic& canvas() { return layer.canvas()->logic(); }
    // Each event gets a time of its own unless it repeats one.
    void flags(quint64 held, std::optional<double> at = std::nullopt)
    {
        Platform::KeyboardEvent event;
        event.type = Platform::KeyboardEvent::Type::flagsChanged;
        event.modifierFlags = held;
        event.timestamp = at.value_or(time += 0.01);
        layer.flagsChanged(event);
    }
    bool key(quint32 code, const QString& characters, quint64 held = 0, std::optional<double> at = std::nullopt)
    {
        Platform::KeyboardEvent event;
        event.keyCode = code;
        event.modifierFlags = held;
        event.timestamp = at.value_or(time += 0.01);
        return layer.keyDown(event, characters);
    }
    void stroke(QPointF from, QPointF to)
    {
        canvas().press(from, 1, {});
        canvas().drag((from + to) / 2, {});
        canvas().drag(to, {});
        canvas().release();
    }
    // A drag over the canvas widget with these modifiers held, as the window system delivers it.
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers)
    {
        QWidget* canvas = layer.canvas();
        const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, canvas->mapToGlobal(at), Qt::LeftButton, buttons, modifiers);
            QApplication::sendEvent(canvas, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    bool takesPointer() { return layer.overlay()->floating().inputRegion() == Platform::InputRegion::whole(); }
};

}  // namespace

TEST(RecordingAnnotationControllerTest, TheLayerCoversTheRegionAndLetsClicksThroughWhileOff)
{
    Fixture f;
    ASSERT_NE(f.layer.overlay(), nullptr);
    EXPECT_EQ(f.layer.overlay()->windowTitle(), "drawing layer");
    EXPECT_EQ(f.layer.overlay()->geometry(),
              Platform::ScreenGeometry::toQt(QRectF(100, 400, 800, 400)).toAlignedRect());
    EXPECT_EQ(f.layer.overlay()->floating().level(), Platform::WindowLevel::camera);
    EXPECT_EQ(f.layer.overlay()->floating().inputRegion(), Platform::InputRegion::none());
    EXPECT_TRUE(f.layer.overlayWindowID().has_value());
    EXPECT_FALSE(f.canvas().drawingEnabled);
    KeyableOverlayPanel* first = f.layer.overlay();
    f.layer.prepare(QRectF(0, 0, 10, 10));
    EXPECT_EQ(f.layer.overlay(), first) << "a second prepare keeps the first";

    f.layer.toggleLocked();
    EXPECT_EQ(f.layer.mode(), Mode::locked);
    EXPECT_TRUE(f.takesPointer());
    EXPECT_TRUE(f.canvas().drawingEnabled);
    ASSERT_NE(f.layer.toolbar(), nullptr);
    ASSERT_NE(f.layer.toolbar()->panel(), nullptr);
    EXPECT_TRUE(f.layer.toolbar()->panel()->isVisible());
    EXPECT_EQ(f.layer.toolbar()->panel()->windowTitle(), "drawing toolbar");
    // Below the bar (200, 300, 400, 44), left-aligned with it.
    const QRectF toolbar = Platform::ScreenGeometry::fromQt(QRectF(f.layer.toolbar()->panel()->geometry()));
    EXPECT_EQ(toolbar.x(), 200);
    EXPECT_EQ(toolbar.y() + toolbar.height(), 300 - 8);

    f.layer.follow(QRectF(150, 380, 800, 400));
    EXPECT_EQ(f.layer.overlay()->geometry(),
              Platform::ScreenGeometry::toQt(QRectF(150, 380, 800, 400)).toAlignedRect());
    f.layer.toggleLocked();
    EXPECT_EQ(f.layer.mode(), Mode::off);
    EXPECT_FALSE(f.takesPointer());
    EXPECT_FALSE(f.layer.toolbar()->panel()->isVisible());
    EXPECT_EQ(f.modeChanges, 2);
}

TEST(RecordingAnnotationControllerTest, CtrlAloneDrawsWhileHeldAndCtrlZStillUndoes)
{
    Fixture f;
    f.flags(Flag::control | Flag::option);
    EXPECT_EQ(f.layer.mode(), Mode::off) << "Ctrl+Alt starts nothing";
    f.flags(0);
    f.flags(Flag::control);
    EXPECT_EQ(f.layer.mode(), Mode::transient);
    EXPECT_EQ(f.layer.canvas()->cursor().shape(), Qt::CrossCursor);
    EXPECT_TRUE(f.takesPointer());
    // Ctrl is also the program's Command, which would select by marquee.
    f.drag({10, 10}, {200, 120}, Qt::ControlModifier);
    ASSERT_EQ(f.canvas().document().elements.size(), 1) << "the held draw key draws";
    f.flags(Flag::control | Flag::shift);
    EXPECT_EQ(f.layer.mode(), Mode::transient) << "Shift added keeps drawing";
    f.flags(Flag::control);
    EXPECT_TRUE(f.key(keyZ, "z", Flag::control)) << "Ctrl+Z with Ctrl as the draw key";
    EXPECT_TRUE(f.canvas().document().elements.isEmpty());
    f.flags(0);
    EXPECT_EQ(f.layer.mode(), Mode::off);
    EXPECT_EQ(f.layer.canvas()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(f.takesPointer());

    f.flags(Flag::control | Flag::capsLock);
    EXPECT_EQ(f.layer.mode(), Mode::off) << "Caps Lock on: the draw key never counts as held";
}

TEST(RecordingAnnotationControllerTest, AnEventSeenByBothMonitorsCountsOnce)
{
    Fixture f;
    f.layer.toggleLocked();
    const NebrikAnnotation::RGBAColor first = f.layer.toolbarModel().color();
    EXPECT_TRUE(f.key(keyTab, "\t", 0, 7.0));
    EXPECT_TRUE(f.key(keyTab, "\t", 0, 7.0)) << "the twin is swallowed as the first was";
    EXPECT_EQ(f.layer.toolbarModel().color(), LiveAnnotationToolbarModel::palette().at(1)) << "one step";
    EXPECT_TRUE(f.key(keyTab, "\t", Flag::shift, 7.5));
    EXPECT_EQ(f.layer.toolbarModel().color(), first);

    // The draw key's press reported twice, the second after drawing was locked and unlocked.
    Fixture g;
    g.flags(Flag::control, 3.0);
    g.layer.toggleLocked();
    g.layer.toggleLocked();
    ASSERT_EQ(g.layer.mode(), Mode::off);
    g.flags(Flag::control, 3.0);
    EXPECT_EQ(g.layer.mode(), Mode::off) << "the twin press changes nothing";
}

TEST(RecordingAnnotationControllerTest, TheRealMonitorsHandleAKeySeenByBothOnce)
{
    FakeGlobalKeySource global;
    Platform::ManualScheduler clock;
    Platform::FixedScreenList screens;
    RecordingAnnotationController layer(clock, screens, Platform::Pasteboard::general(),
                                        NebrikAnnotation::PixelBufferPool::shared(), Platform::WindowStack::shared());
    layer.setDrawModifier(Flag::control);
    layer.prepare(QRectF(100, 400, 800, 400));
    ASSERT_TRUE(global.running()) << "the global monitors are on";
    QWindow* window = layer.overlay()->windowHandle();
    ASSERT_NE(window, nullptr);

    // Ctrl from the X server's raw events, then its twin through our window.
    Platform::KeyboardEvent ctrl;
    ctrl.type = Platform::KeyboardEvent::Type::flagsChanged;
    ctrl.keyCode = Platform::KeyCodes::control;
    ctrl.modifierFlags = Flag::control;
    ctrl.timestamp = 4.0;
    global.send(ctrl);
    EXPECT_EQ(layer.mode(), Mode::transient);
    sendKey(*window, QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, 4000);
    EXPECT_EQ(layer.mode(), Mode::transient);

    Platform::KeyboardEvent tab;
    tab.keyCode = 48;
    tab.modifierFlags = Flag::control;
    tab.timestamp = 5.0;
    global.send(tab);
    sendKey(*window, QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier, 5000);
    EXPECT_EQ(layer.toolbarModel().color(), LiveAnnotationToolbarModel::palette().at(1)) << "one step, not two";

    sendKey(*window, QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier, 6000);
    EXPECT_EQ(layer.mode(), Mode::off) << "the release through our window";
    layer.close();
    EXPECT_FALSE(global.running()) << "the monitors go with the layer";
}

TEST(RecordingAnnotationControllerTest, AReleaseWhileTheMenuIsOpenCountsWhenItCloses)
{
    Fixture f;
    f.flags(Flag::control);
    ASSERT_EQ(f.layer.mode(), Mode::transient);
    ASSERT_TRUE(f.layer.contextMenuEnvironment(*f.layer.canvas()));
    LiveContextMenuPresenter::isMenuTracking = true;
    f.flags(0);
    EXPECT_EQ(f.layer.mode(), Mode::transient);
    EXPECT_FALSE(f.key(keyE, "e")) << "keys wait for the menu too";
    LiveContextMenuPresenter::isMenuTracking = false;
    f.layer.currentFlags = [] { return quint64(0); };
    f.layer.contextMenuDidClose(*f.layer.canvas());
    EXPECT_EQ(f.layer.mode(), Mode::off);
}

TEST(RecordingAnnotationControllerTest, SuspensionSwitchesOffAndBlocksDrawing)
{
    Fixture f;
    f.flags(Flag::control);
    f.modeChanges = 0;
    f.layer.setSuspended(true);
    EXPECT_EQ(f.layer.mode(), Mode::off);
    EXPECT_EQ(f.modeChanges, 2) << "once for the mode, once for the suspension";
    f.layer.toggleLocked();
    f.flags(0);
    f.flags(Flag::control);
    EXPECT_EQ(f.layer.mode(), Mode::off);
    f.layer.setSuspended(true);
    EXPECT_EQ(f.modeChanges, 2) << "a second suspension calls nothing";
    f.layer.setSuspended(false);
    EXPECT_EQ(f.modeChanges, 3);
    f.layer.toggleLocked();
    EXPECT_EQ(f.layer.mode(), Mode::locked);
}

TEST(RecordingAnnotationControllerTest, EscapeDeselectsThenEndsLockedDrawing)
{
    Fixture f;
    f.layer.toggleLocked();
    f.stroke({10, 10}, {100, 100});
    f.stroke({300, 10}, {400, 100});
    f.canvas().selectAllElements();
    ASSERT_TRUE(f.canvas().hasSelection());
    EXPECT_TRUE(f.key(Platform::KeyCodes::escape, "\x1b"));
    EXPECT_FALSE(f.canvas().hasSelection());
    EXPECT_EQ(f.layer.mode(), Mode::locked);
    EXPECT_TRUE(f.key(Platform::KeyCodes::escape, "\x1b"));
    EXPECT_EQ(f.layer.mode(), Mode::off);
    EXPECT_EQ(f.canvas().document().elements.size(), 2) << "the ink stays on screen";

    f.flags(Flag::control);
    EXPECT_FALSE(f.key(Platform::KeyCodes::escape, "\x1b", Flag::control)) << "not while held";
    EXPECT_EQ(f.layer.mode(), Mode::transient);
    f.flags(0);
    EXPECT_FALSE(f.key(keyTab, "\t")) << "Tab reaches the program while off";
}

TEST(RecordingAnnotationControllerTest, ToolKeysClearingAndTheToolMemory)
{
    Fixture f;
    f.layer.toggleLocked();
    f.stroke({10, 10}, {100, 100});
    EXPECT_TRUE(f.key(keyE, "e"));
    EXPECT_EQ(f.canvas().tool, LiveAnnotationTool::eraser);
    EXPECT_FALSE(f.key(keyE, "e", Flag::control | Flag::shift));
    EXPECT_EQ(f.canvas().document().elements.size(), 1);
    EXPECT_TRUE(f.key(keyE, "e", Flag::shift));
    EXPECT_TRUE(f.canvas().document().elements.isEmpty());
    EXPECT_EQ(f.canvas().tool, LiveAnnotationTool::eraser) << "Shift+E keeps the tool";
    EXPECT_FALSE(f.key(keyP, "p", Flag::capsLock)) << "Caps Lock: no tool";

    // Skipped through within 0.3 s: only the pen is remembered.
    f.key(keyP, "p");
    f.clock.advance(0.1);
    EXPECT_EQ(f.layer.savedTool(), LiveAnnotationTool::pen);
    f.layer.selectTool(LiveAnnotationTool::arrow);
    f.clock.advance(0.3);
    f.layer.selectTool(LiveAnnotationTool::eraser);
    f.clock.advance(0.1);
    f.layer.selectTool(LiveAnnotationTool::rectangle);
    f.clock.advance(0.3);
    EXPECT_EQ(f.layer.savedTool(), LiveAnnotationTool::rectangle) << "the eraser was never kept";
    f.layer.selectTool(LiveAnnotationTool::eraser);
    f.clock.advance(0.3);
    f.stroke({10, 10}, {100, 100});
    f.layer.clearAll();
    EXPECT_TRUE(f.canvas().document().elements.isEmpty());
    EXPECT_EQ(f.canvas().tool, LiveAnnotationTool::rectangle) << "back to the tool before the eraser";
    EXPECT_EQ(f.layer.toolbarModel().tool(), LiveAnnotationTool::rectangle);

    EXPECT_TRUE(f.key(keyA, "a", Flag::control));
    EXPECT_TRUE(f.key(key1, "1"));
    EXPECT_EQ(f.toggled, QList<int>{0}) << "1 toggles the first effect row";
    EXPECT_FALSE(f.key(key1, "1", Flag::capsLock));
    EXPECT_EQ(f.toggled.size(), 1);
}

TEST(RecordingAnnotationControllerTest, TheMenuOffersTheRecordingToolsAndActsOnFourActions)
{
    Fixture f;
    EXPECT_FALSE(f.layer.contextMenuEnvironment(*f.layer.canvas())) << "no menu while off";
    f.layer.toggleLocked();
    f.layer.showBackdrop(LiveAnnotationBackdrop::whiteboard);
    const auto environment = f.layer.contextMenuEnvironment(*f.layer.canvas());
    ASSERT_TRUE(environment);
    LiveContextMenuEnvironment expected;
    expected.tools = LiveAnnotationTools::recordingTools();
    expected.backdrop = LiveAnnotationBackdrop::whiteboard;
    expected.offersBackdrop = true;
    expected.effects = f.layer.effectRowsProvider();
    EXPECT_EQ(*environment, expected);

    std::optional<LiveAnnotationBackdrop> chosen;
    f.layer.onSetBackdrop = [&](LiveAnnotationBackdrop b) { chosen = b; };
    f.layer.perform(LiveContextMenuAction::ofTool(LiveAnnotationTool::laser), *f.layer.canvas());
    f.layer.perform(LiveContextMenuAction::ofColor(LiveAnnotationToolbarModel::palette().at(3)), *f.layer.canvas());
    f.layer.perform(LiveContextMenuAction::ofBackdrop(LiveAnnotationBackdrop::dim), *f.layer.canvas());
    f.layer.perform(LiveContextMenuAction::ofEffect(1), *f.layer.canvas());
    f.layer.perform(LiveContextMenuAction::of(LiveContextMenuAction::Kind::exitPresentation), *f.layer.canvas());
    EXPECT_EQ(f.canvas().tool, LiveAnnotationTool::laser);
    EXPECT_EQ(f.canvas().currentColor(), LiveAnnotationToolbarModel::palette().at(3));
    EXPECT_EQ(f.layer.toolbarModel().color(), LiveAnnotationToolbarModel::palette().at(3));
    EXPECT_EQ(chosen, LiveAnnotationBackdrop::dim);
    EXPECT_EQ(f.toggled, QList<int>{1});
    EXPECT_EQ(f.layer.mode(), Mode::locked) << "other actions are ignored";
}

TEST(RecordingAnnotationControllerTest, TheToolbarDrivesTheLayerAndADoubleClickOnTheEraserClears)
{
    Fixture f;
    int cycles = 0;
    f.layer.onCycleBackdrop = [&] { ++cycles; };
    f.layer.toggleLocked();
    QWidget* bar = f.layer.toolbar()->panel();
    ASSERT_NE(bar, nullptr);
    const auto button = [&](const char* name) { return bar->findChild<BarButton*>(QString::fromLatin1(name)); };
    ASSERT_NE(button("tool.arrow"), nullptr);
    for (const char* name :
         {"tool.pen", "tool.arrow", "tool.rectangle", "tool.text", "tool.laser", "tool.eraser", "undo", "backdrop"})
        EXPECT_EQ(button(name)->side(), 26) << name;
    QTest::mouseClick(button("tool.arrow"), Qt::LeftButton);
    EXPECT_EQ(f.canvas().tool, LiveAnnotationTool::arrow);
    EXPECT_TRUE(button("tool.arrow")->isActive());
    QTest::mouseClick(button("backdrop"), Qt::LeftButton);
    EXPECT_EQ(cycles, 1);
    EXPECT_EQ(button("backdrop")->symbol(), "square.dashed");
    f.layer.showBackdrop(LiveAnnotationBackdrop::dim);
    EXPECT_EQ(button("backdrop")->symbol(), "square.fill.on.square.fill");
    EXPECT_TRUE(button("backdrop")->isActive());

    f.stroke({10, 10}, {100, 100});
    f.stroke({300, 10}, {400, 100});
    QTest::mouseClick(button("undo"), Qt::LeftButton);
    EXPECT_EQ(f.canvas().document().elements.size(), 1);
    QTest::mouseClick(button("tool.eraser"), Qt::LeftButton);
    EXPECT_FALSE(f.canvas().document().elements.isEmpty()) << "a single click only picks the eraser";
    QTest::mouseDClick(button("tool.eraser"), Qt::LeftButton);
    EXPECT_TRUE(f.canvas().document().elements.isEmpty());
}

TEST(RecordingAnnotationControllerTest, CloseEndsEverythingQuietly)
{
    Fixture f;
    f.layer.toggleLocked();
    f.modeChanges = 0;
    f.layer.close();
    EXPECT_EQ(f.layer.mode(), Mode::off);
    EXPECT_EQ(f.modeChanges, 0);
    EXPECT_EQ(f.layer.overlay(), nullptr);
    EXPECT_EQ(f.layer.toolbar(), nullptr);
    EXPECT_FALSE(f.layer.overlayWindowID());
    f.layer.close();
    f.layer.toggleLocked();
    EXPECT_EQ(f.layer.mode(), Mode::off) << "no mode without a layer";
    EXPECT_FALSE(f.key(keyE, "e"));
}
