// The presentation's keyboard, its draw modifier held and tapped, its
// right-click menus and its snapshots, on fake windows. Command is Ctrl.
#include "PresentationControllerFakes.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Input/KeyCodes.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using namespace PresentationFakes;
namespace Prefs = PresentationPreferences;
namespace Flag = Platform::ModifierFlag;
using Mode = PresentationInputMode;

namespace {

double now = 100;

Platform::KeyboardEvent key(quint32 code, quint64 flags = 0)
{
    now += 0.01;
    return {Platform::KeyboardEvent::Type::keyDown, code, flags, now, false};
}

Platform::KeyboardEvent flagsAt(quint64 flags, double time)
{
    return {Platform::KeyboardEvent::Type::flagsChanged, 0, flags, time, false};
}

// A key whose characters are a letter, with some code of its own.
bool press(Rig& rig, const QString& characters, quint64 flags = 0)
{
    return rig.controller.keyDown(key(characters.isEmpty() ? 0 : 200 + characters.at(0).unicode() % 50, flags),
                                  characters);
}

}  // namespace

TEST(PresentationInput, TheKeyTableWhileDrawing)
{
    struct Case {
        const char* name;
        QString characters;
        quint64 flags;
        bool handled;
        std::function<bool(Rig&)> check;
    };
    const auto strokes = [](Rig& rig) { return rig.surface(1)->logic.document().elements.size(); };
    const QList<Case> cases{
        {"Ctrl+Z undoes", "z", Flag::control, true, [&](Rig& r) { return strokes(r) == 1; }},
        {"Shift+Z does nothing", "z", Flag::shift, false,
         [&](Rig& r) { return strokes(r) == 2 && !r.controller.magnifier(); }},
        {"Ctrl+Alt+Z does nothing", "z", Flag::control | Flag::option, false, [&](Rig& r) { return strokes(r) == 2; }},
        {"z switches the lens", "z", 0, true, [](Rig& r) { return r.controller.magnifier() != nullptr; }},
        {"Shift+E clears", "e", Flag::shift, true, [&](Rig& r) { return strokes(r) == 0; }},
        {"e picks the eraser", "e", 0, true,
         [](Rig& r) { return r.controller.toolbarModel().tool() == LiveAnnotationTool::eraser; }},
        {"b gives the whiteboard", "b", 0, true,
         [](Rig& r) { return r.surface(1)->backdrop == LiveAnnotationBackdrop::whiteboard; }},
        {"1 switches the cursor effect", "1", 0, true,
         [](Rig& r) { return Prefs::effect(PresentationEffect::cursor, r.defaults); }},
        {"Ctrl+C without a selection passes on", "c", Flag::control, false, [&](Rig& r) { return strokes(r) == 2; }},
        {"Ctrl+A selects all", "a", Flag::control, true,
         [](Rig& r) { return r.surface(1)->logic.allSelectedIDs().size() == 2; }},
        {"an unknown letter passes on", "j", 0, false, [&](Rig& r) { return strokes(r) == 2; }},
        {"a tool with a modifier passes on", "r", Flag::option, false,
         [](Rig& r) { return r.controller.toolbarModel().tool() == LiveAnnotationTool::pen; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.controller.start(true);
        rig.surface(1)->drawStroke();
        rig.surface(1)->drawStroke();
        EXPECT_EQ(press(rig, c.characters, c.flags), c.handled);
        EXPECT_TRUE(c.check(rig));
    }
}

TEST(PresentationInput, RedoAndSnapshotsByKey)
{
    Rig rig;
    QList<QByteArray> pictures;
    rig.controller.setOnSnapshot([&](const QByteArray& png) { pictures.append(png); });
    rig.controller.start(true);
    rig.surface(1)->drawStroke();
    EXPECT_TRUE(press(rig, "z", Flag::control));
    EXPECT_TRUE(press(rig, "z", Flag::control | Flag::shift));
    EXPECT_TRUE(rig.surface(1)->logic.hasStrokes());
    EXPECT_TRUE(rig.controller.toolbarModel().hasInk());

    // Ctrl+S: the screen behind the ink, asked of the capture with our overlays kept.
    EXPECT_TRUE(press(rig, "s", Flag::control));
    ASSERT_TRUE(rig.pendingCapture);
    EXPECT_EQ(rig.captureKeep, QList<uint32_t>{0x1001});
    rig.pendingCapture(QImage(1920, 1080, QImage::Format_ARGB32_Premultiplied));
    // Ctrl+Shift+S: the ink alone, at once.
    EXPECT_TRUE(press(rig, "s", Flag::control | Flag::shift));
    EXPECT_EQ(pictures, (QList<QByteArray>{"PNG 1920x1080", "PNG 1920x1080"}));
    EXPECT_EQ(rig.toasts.size(), 2);
    EXPECT_EQ(rig.toasts.last(), L(QStringLiteral("present.toast.snapshotSaved")));
}

TEST(PresentationInput, EscapeTabAndPassthrough)
{
    Rig rig;
    rig.controller.start(true);
    LiveCanvasLogic& canvas = rig.surface(1)->logic;
    rig.surface(1)->drawStroke();
    canvas.selectAllElements();
    // The first Escape clears the selection, the second stops drawing.
    EXPECT_TRUE(rig.controller.keyDown(key(Platform::KeyCodes::escape), {}));
    EXPECT_FALSE(canvas.hasSelection());
    EXPECT_EQ(rig.controller.mode(), Mode::annotate);
    EXPECT_TRUE(rig.controller.keyDown(key(Platform::KeyCodes::escape), {}));
    EXPECT_EQ(rig.controller.mode(), Mode::passthrough);
    // In passthrough every key belongs to the programs below.
    EXPECT_FALSE(rig.controller.keyDown(key(Platform::KeyCodes::escape), {}));
    EXPECT_FALSE(rig.controller.keyDown(key(48), {}));
    EXPECT_FALSE(press(rig, "p"));
    EXPECT_FALSE(press(rig, "z", Flag::control));

    rig.controller.toggleAnnotate();
    rig.controller.selectColor(NebrikAnnotation::RGBAColor::redColor());
    EXPECT_TRUE(rig.controller.keyDown(key(48), {}));
    EXPECT_EQ(rig.controller.toolbarModel().color(), NebrikAnnotation::RGBAColor::yellowColor());
    EXPECT_TRUE(rig.controller.keyDown(key(48, Flag::shift), {}));
    EXPECT_TRUE(rig.controller.keyDown(key(48, Flag::shift), {}));
    EXPECT_EQ(rig.controller.toolbarModel().color(), NebrikAnnotation::RGBAColor::blackColor());
}

TEST(PresentationInput, TheSameKeyFromBothMonitorsIsHandledOnce)
{
    Rig rig;
    rig.controller.start(true);
    const Platform::KeyboardEvent b = key(11);
    EXPECT_TRUE(rig.controller.keyDown(b, QStringLiteral("b")));
    EXPECT_TRUE(rig.controller.keyDown(b, QStringLiteral("b")));
    EXPECT_EQ(rig.controller.toolbarModel().backdrop(), LiveAnnotationBackdrop::whiteboard);
}

TEST(PresentationInput, AnOpenMenuOrTextFieldTakesTheKeys)
{
    Rig rig;
    rig.controller.drawModifier = Flag::control;
    rig.controller.start(false);
    rig.menuOpen = true;
    rig.controller.flagsChanged(flagsAt(Flag::control, 1));
    EXPECT_EQ(rig.controller.mode(), Mode::passthrough);
    rig.controller.toggleAnnotate();
    EXPECT_FALSE(press(rig, "b"));
    rig.menuOpen = false;

    LiveCanvasLogic& canvas = rig.surface(1)->logic;
    canvas.tool = LiveAnnotationTool::text;
    canvas.press({300, 300}, 1, {});
    canvas.release();
    ASSERT_TRUE(canvas.isEditingText());
    EXPECT_FALSE(press(rig, "b"));
    EXPECT_FALSE(rig.controller.keyDown(key(Platform::KeyCodes::escape), {}));
    EXPECT_TRUE(canvas.isEditingText());
}

TEST(PresentationInput, HoldingTheDrawModifierDrawsUntilItsRelease)
{
    Rig rig;
    rig.controller.drawModifier = Flag::control;
    rig.controller.start(false);
    // With another modifier it does not start.
    rig.controller.flagsChanged(flagsAt(Flag::control | Flag::shift, 1));
    EXPECT_EQ(rig.controller.mode(), Mode::passthrough);
    rig.controller.flagsChanged(flagsAt(0, 1.1));
    // Alone it does; the global and local copies are one event.
    rig.controller.flagsChanged(flagsAt(Flag::control, 2));
    rig.controller.flagsChanged(flagsAt(Flag::control, 2));
    EXPECT_EQ(rig.controller.mode(), Mode::transient);
    EXPECT_TRUE(rig.surface(1)->takesPointer);
    // Held Ctrl draws rather than selects.
    EXPECT_EQ(rig.surface(1)->ignored, Qt::ControlModifier);
    LiveCanvasLogic& canvas = rig.surface(1)->logic;
    canvas.press({100, 100}, 1, {});
    canvas.drag({200, 150}, {});
    // Shift added keeps drawing.
    rig.controller.flagsChanged(flagsAt(Flag::control | Flag::shift, 2.5));
    EXPECT_EQ(rig.controller.mode(), Mode::transient);
    // The release, long after the press, finishes the stroke and lets clicks through.
    rig.controller.flagsChanged(flagsAt(0, 3));
    EXPECT_EQ(rig.controller.mode(), Mode::passthrough);
    EXPECT_EQ(rig.surface(1)->ignored, Qt::KeyboardModifiers());
    EXPECT_FALSE(canvas.pointer().isInGesture());
    EXPECT_EQ(canvas.document().elements.size(), 1);

    // Held in annotate changes nothing, nor does a slow release.
    rig.controller.toggleAnnotate();
    rig.controller.flagsChanged(flagsAt(Flag::control, 4));
    rig.controller.flagsChanged(flagsAt(0, 5));
    EXPECT_EQ(rig.controller.mode(), Mode::annotate);
}

TEST(PresentationInput, DrawingHoldsTheKeyboardOnThePointersScreenAndPointerModeGivesItBack)
{
    Rig rig;
    rig.screens = {screen(1, {0, 0, 1920, 1080}), screen(2, {1920, 0, 1280, 800})};
    Prefs::setScope(PresentationScope::allScreens, rig.defaults);
    rig.pointer = {2200, 400};
    rig.controller.drawModifier = Flag::command;  // Super
    rig.controller.start(false);
    const auto keyOn = [&] {
        QList<uint32_t> key;
        for (uint32_t id : {1u, 2u})
            if (rig.surface(id)->key)
                key << id;
        return key;
    };
    EXPECT_EQ(keyOn(), QList<uint32_t>());
    // Ctrl is no draw key: in pointer mode Ctrl+S stays the program's.
    rig.controller.flagsChanged(flagsAt(Flag::control, 1));
    EXPECT_FALSE(press(rig, "s", Flag::control));
    rig.controller.flagsChanged(flagsAt(0, 1.1));
    EXPECT_EQ(rig.controller.mode(), Mode::passthrough);
    EXPECT_FALSE(rig.pendingCapture);
    EXPECT_EQ(keyOn(), QList<uint32_t>());

    struct Step {
        const char* name;
        std::function<void()> act;
        Mode mode;
        QList<uint32_t> key;
    };
    const QList<Step> steps{
        {"drawing switched on", [&] { rig.controller.toggleAnnotate(); }, Mode::annotate, {2}},
        {"Escape", [&] { rig.controller.keyDown(key(Platform::KeyCodes::escape), {}); }, Mode::passthrough, {}},
        {"the draw key held", [&] { rig.controller.flagsChanged(flagsAt(Flag::command, 2)); }, Mode::transient, {2}},
        {"and let go", [&] { rig.controller.flagsChanged(flagsAt(0, 3)); }, Mode::passthrough, {}},
        {"a tap",
         [&] {
             rig.controller.flagsChanged(flagsAt(Flag::command, 4));
             rig.controller.flagsChanged(flagsAt(0, 4.1));
         },
         Mode::annotate,
         {2}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(rig.controller.mode(), step.mode);
        EXPECT_EQ(keyOn(), step.key);
    }
}

TEST(PresentationInput, AQuickTapSwitchesDrawingUnlessSomethingHappenedMeanwhile)
{
    struct Case {
        const char* name;
        Mode from;
        double heldFor;
        std::function<void(Rig&)> during;
        Mode expected;
    };
    const auto nothing = [](Rig&) {};
    const QList<Case> cases{
        {"a tap from passthrough draws", Mode::passthrough, 0.1, nothing, Mode::annotate},
        {"a tap while drawing stops", Mode::annotate, 0.1, nothing, Mode::passthrough},
        {"0.3 s is no tap", Mode::passthrough, 0.3, nothing, Mode::passthrough},
        {"a click spoils it", Mode::passthrough, 0.1, [](Rig& r) { r.controller.noteTapSpoilingEvent(); },
         Mode::passthrough},
        {"a key spoils it", Mode::passthrough, 0.1, [](Rig& r) { press(r, "x"); }, Mode::passthrough},
        // Ctrl+Shift+S: the Shift joining is seen in order, even when the S
        // press reaches us only after the release.
        {"another modifier spoils it", Mode::annotate, 0.1,
         [](Rig& r) { r.controller.flagsChanged(flagsAt(Flag::control | Flag::shift, 10.05)); }, Mode::annotate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.controller.drawModifier = Flag::control;
        rig.controller.start(c.from == Mode::annotate);
        rig.controller.flagsChanged(flagsAt(Flag::control, 10));
        EXPECT_TRUE(rig.controller.keyboard().drawKey().isWatching());
        c.during(rig);
        rig.controller.flagsChanged(flagsAt(0, 10 + c.heldFor));
        EXPECT_FALSE(rig.controller.keyboard().drawKey().isWatching());
        EXPECT_EQ(rig.controller.mode(), c.expected);
        EXPECT_FALSE(rig.controller.keyboard().drawKey().isHeld());
    }
}

TEST(PresentationInput, TheCanvasMenuOffersThePresentationOnlyWhileDrawing)
{
    Rig rig;
    rig.controller.start(false);
    EXPECT_FALSE(rig.controller.menus().canvasMenuEnvironment());
    const LiveContextMenuEnvironment full = rig.controller.menus().menuEnvironment();
    EXPECT_EQ(full.tools, LiveAnnotationTools::presentationTools());
    EXPECT_EQ(full.scope, PresentationScope::currentScreen);
    EXPECT_EQ(full.magnifier, false);
    ASSERT_EQ(full.effects.size(), PresentationEffects::offered().size());
    EXPECT_EQ(full.effects[1].keyEquivalent, (LiveContextMenuKey{QStringLiteral("2"), {}}));
    EXPECT_TRUE(full.offersExit && full.offersSnapshot && full.offersPassthrough && full.offersToolbarReset);

    // A tool from the menu in passthrough starts drawing.
    rig.controller.menus().performMenuAction(LiveContextMenuAction::ofTool(LiveAnnotationTool::arrow));
    EXPECT_EQ(rig.controller.mode(), Mode::annotate);
    EXPECT_TRUE(rig.controller.menus().canvasMenuEnvironment());

    // The scope flips by what is stored, not by what is presented.
    Prefs::setScope(PresentationScope::allScreens, rig.defaults);
    rig.controller.menus().performMenuAction(LiveContextMenuAction::of(LiveContextMenuAction::Kind::toggleScope));
    EXPECT_EQ(Prefs::scope(rig.defaults), PresentationScope::currentScreen);

    rig.controller.menus().performMenuAction(
        LiveContextMenuAction::of(LiveContextMenuAction::Kind::resetToolbarPosition));
    EXPECT_EQ(rig.toolbar->resets, 1);
    rig.controller.menus().performMenuAction(LiveContextMenuAction::of(LiveContextMenuAction::Kind::exitPresentation));
    EXPECT_FALSE(rig.controller.isActive());
}

TEST(PresentationInput, TheToolbarMenuRunsCanvasActionsOnThePointersCanvas)
{
    Rig rig;
    rig.controller.start(true);
    rig.surface(1)->drawStroke();
    rig.controller.menus().toolbarMenuAction(LiveContextMenuAction::of(LiveContextMenuAction::Kind::clearScreen));
    EXPECT_FALSE(rig.surface(1)->logic.hasStrokes());
    EXPECT_FALSE(rig.controller.toolbarModel().hasInk());
    rig.controller.menus().toolbarMenuAction(LiveContextMenuAction::of(LiveContextMenuAction::Kind::passthrough));
    EXPECT_EQ(rig.controller.mode(), Mode::passthrough);
}

TEST(PresentationInput, TheDrawModifierIsReadAgainWhenAMenuCloses)
{
    Rig rig;
    rig.controller.drawModifier = Flag::control;
    rig.controller.start(false);
    // Pressed during the menu, still held at its close: drawing.
    rig.menuOpen = true;
    rig.controller.flagsChanged(flagsAt(Flag::control, 1));
    rig.menuOpen = false;
    rig.heldFlags = Flag::control;
    rig.controller.menuDidClose();
    EXPECT_EQ(rig.controller.mode(), Mode::transient);
    // Let go during the next menu: the close finishes and lets clicks through.
    rig.menuOpen = true;
    rig.controller.flagsChanged(flagsAt(0, 2));
    EXPECT_EQ(rig.controller.mode(), Mode::transient);
    rig.menuOpen = false;
    rig.heldFlags = 0;
    rig.controller.menuDidClose();
    EXPECT_EQ(rig.controller.mode(), Mode::passthrough);
}

TEST(PresentationSnapshots, TheTargetIsThePointersScreenElseTheFirst)
{
    Rig rig;
    Prefs::setScope(PresentationScope::allScreens, rig.defaults);
    rig.screens = {screen(1, {0, 0, 1920, 1080}), screen(2, {1920, 0, 1280, 720})};
    rig.controller.setOnSnapshot([](const QByteArray&) {});
    rig.controller.start(true);
    rig.pointer = {2000, 100};
    rig.controller.saveSnapshot(true);
    EXPECT_EQ(rig.capturedDisplay, 2u);
    EXPECT_EQ(rig.captureKeep, (QList<uint32_t>{0x1001, 0x1002}));
    rig.pointer = {-100, -100};
    rig.controller.saveSnapshot(true);
    EXPECT_EQ(rig.capturedDisplay, 1u);
}

TEST(PresentationSnapshots, ASnapshotNobodyTakesOrThatFailedIsReportedAsFailed)
{
    const QString failed = L(QStringLiteral("present.toast.snapshotFailed"));
    Rig rig;
    rig.controller.start(true);
    // Nobody receives it.
    rig.controller.saveSnapshot(false);
    EXPECT_EQ(rig.toasts, QStringList{failed});
    // The capture failed.
    QList<QByteArray> pictures;
    rig.controller.setOnSnapshot([&](const QByteArray& png) { pictures.append(png); });
    rig.controller.saveSnapshot(true);
    rig.pendingCapture(std::nullopt);
    EXPECT_EQ(rig.toasts, (QStringList{failed, failed}));
    EXPECT_TRUE(pictures.isEmpty());
    // An empty canvas is a transparent picture of its size.
    rig.controller.saveSnapshot(false);
    EXPECT_EQ(pictures, QList<QByteArray>{"PNG 1920x1080"});
    // Not active: nothing at all.
    rig.controller.stop();
    rig.controller.saveSnapshot(false);
    EXPECT_EQ(rig.toasts.size(), 3);
}

TEST(PresentationSnapshots, EveryListenerHasWhatTheOwnerHasAndAListenerAloneTakesIt)
{
    const QString saved = L(QStringLiteral("present.toast.snapshotSaved"));
    Rig rig;
    rig.controller.start(true);
    QList<QByteArray> heard;
    QObject::connect(&rig.controller, &PresentationController::snapshotTaken,
                     [&](const QByteArray& png) { heard.append(png); });
    // A listener without an owner takes the snapshot: it is saved.
    rig.controller.saveSnapshot(false);
    EXPECT_EQ(heard, QList<QByteArray>{"PNG 1920x1080"});
    EXPECT_EQ(rig.toasts, QStringList{saved});
    // With an owner, both have it, the listeners first.
    QStringList order;
    rig.controller.setOnSnapshot([&](const QByteArray&) { order << QStringLiteral("owner"); });
    QObject::connect(&rig.controller, &PresentationController::snapshotTaken,
                     [&](const QByteArray&) { order << QStringLiteral("listener"); });
    rig.controller.saveSnapshot(false);
    EXPECT_EQ(heard.size(), 2);
    EXPECT_EQ(order, (QStringList{QStringLiteral("listener"), QStringLiteral("owner")}));
}

TEST(PresentationSnapshots, OnlyOurWindowsThatAreNotKeptAreLeftOut)
{
    using PresentationSnapshot::OwnedWindow;
    struct Case {
        QList<OwnedWindow> windows;
        QList<uint32_t> keep;
        QList<uint32_t> expected;
    };
    const QList<Case> cases{
        {{}, {1}, {}},
        {{{5, 42}, {6, 42}, {7, 99}, {8, 42}}, {6}, {5, 8}},
        {{{5, 42}, {6, 42}}, {5, 6}, {}},
        {{{5, 7}, {6, -1}}, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PresentationSnapshot::windowsToExclude(c.windows, 42, c.keep), c.expected);
}

TEST(PresentationInput, SettingsChangesApplyToARunningPresentation)
{
    Rig rig;
    rig.controller.settingsDidChange();
    rig.controller.start(true);
    Prefs::setInkLifetime(30, rig.defaults);
    Prefs::setEffect(PresentationEffect::spotlight, true, rig.defaults);
    rig.controller.settingsDidChange();
    EXPECT_EQ(rig.surface(1)->logic.elementLifetime(), 30);
    EXPECT_EQ(rig.surface(1)->logic.fontSize, 28);
    EXPECT_TRUE(rig.controller.toolbarModel().effectsOn());
}
