// A region session's keys, wheel and pinch on the overlay's state, without
// widgets: which keys are taken in which phase and mode, the modifier masks,
// nudges by device pixels, remembered regions, colour and element copies, the
// loupe's zoom and the region's zoom about its centre.
#include "FakeAccessibilityTree.h"
#include "NebrikShared/Capture/Screenshot/RegionSessionKeys.h"
#include "Platform/Input/KeyCodes.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace NebrikShared;
using NebrikShared::Testing::FakeAccessibilityTree;
using Keys = RegionSessionKeys;
using Handler = RegionSelectionHandler;
using Mode = Handler::Mode;
namespace Flag = Platform::ModifierFlag;

namespace {

RegionKey key(quint32 code, quint64 flags = 0, QString characters = {})
{
    return {code, flags, std::move(characters)};
}

struct Session {
    explicit Session(Mode mode = Mode::annotate, double scale = 1, QSizeF bounds = QSizeF(1440, 900))
        : handler(mode, bounds, scale)
    {
        Handler::Hooks h;
        h.commitSelection = [this](QRectF r) {
            calls << QStringLiteral("commit %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        h.completeSelection = [this](QRectF r, std::optional<uint32_t> w) {
            calls << QStringLiteral("complete %1x%2 %3").arg(r.width()).arg(r.height()).arg(w.value_or(0));
        };
        h.commitRegionResize = [this](QRectF r) {
            resized << r;
            handler.setCommittedSelection(r);
        };
        handler.setHooks(h);
        handler.attachFrozen();
        handler.setWindows({{5, 99, QRectF(100, 100, 400, 300), QRectF(100, 100, 400, 300)}});
        tree.pid = 99;
        RegionElementMode::Environment env;
        env.tree = &tree;
        env.clock = &clock;
        env.displayFrame = QRectF(QPointF(0, 0), bounds);
        env.mainDisplayHeight = bounds.height();
        env.windows = [this] { return handler.windows(); };
        env.changed = [this](QPointF p, std::optional<PickableWindow> w) { handler.setElementHover(p, w); };
        elements = std::make_unique<RegionElementMode>(env);
        keys = std::make_unique<Keys>(handler, elements.get(), &tree, 8);
        Keys::Hooks k;
        k.beep = [this] { calls << QStringLiteral("beep"); };
        k.cancel = [this] { calls << QStringLiteral("cancel"); };
        k.finishCopy = [this] { calls << QStringLiteral("finishCopy"); };
        k.finishSave = [this] { calls << QStringLiteral("finishSave"); };
        k.startRecording = [this] { calls << QStringLiteral("startRecording"); };
        k.moveCameraToCorner = [this](int c) { calls << QStringLiteral("corner %1").arg(c); };
        k.lastRegion = [this] { return lastRegion; };
        k.pointer = [this] { return pointer; };
        k.warp = [this](QPointF p) { warps << p; };
        k.modeChanged = [this](Mode m) { calls << QStringLiteral("mode %1").arg(int(m)); };
        k.switchToAudio = [this] { calls << QStringLiteral("audio"); };
        k.switchToPresentation = [this] { calls << QStringLiteral("presentation"); };
        k.toggleHintPanel = [this] { calls << QStringLiteral("hints"); };
        k.textFieldOpen = [this] { return textFieldOpen; };
        k.armRecording = [this] { calls << QStringLiteral("arm"); };
        k.switchToScreenshot = [this] { calls << QStringLiteral("screenshot"); };
        k.switchToScrollCapture = [this] { calls << QStringLiteral("scroll"); };
        k.copyText = [this](const QString& t) { calls << QStringLiteral("copy ") + t; };
        k.colorAt = [](QPointF) { return std::optional<QColor>(QColor(255, 0, 0)); };
        k.loupeZoomChanged = [this](double z) { calls << QStringLiteral("zoom %1").arg(z); };
        k.scrollAdjustsRegion = [this] { return scrollAdjusts; };
        keys->setHooks(k);
    }

    Handler handler;
    FakeAccessibilityTree tree;
    Platform::ManualScheduler clock;
    std::unique_ptr<RegionElementMode> elements;
    std::unique_ptr<Keys> keys;
    QStringList calls;
    QList<QPointF> warps;
    QList<QRectF> resized;
    std::optional<QRectF> lastRegion;
    QPointF pointer{700, 450};
    bool textFieldOpen = false;
    bool scrollAdjusts = true;
};

}  // namespace

TEST(RegionSessionKeys, ModifierMasks)
{
    const struct {
        quint64 flags;
        bool bare, hint, command;
    } cases[] = {
        {0, true, false, false},
        {Flag::capsLock, true, false, false},
        {Flag::numericPad | Flag::function, true, false, false},
        {Flag::shift, false, false, false},
        {Flag::control, false, false, false},
        {Flag::option, false, false, false},
        {Flag::command, false, true, true},
        {Flag::command | Flag::shift, false, true, false},
        {Flag::command | Flag::capsLock, false, false, false},
        {Flag::command | Flag::option, false, false, false},
        {0x400000 /* help */, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Keys::isBareForModeShortcut(c.flags), c.bare) << std::hex << c.flags;
        EXPECT_EQ(Keys::isHintToggle(c.flags), c.hint) << std::hex << c.flags;
        EXPECT_EQ(Keys::isCommandOnly(c.flags), c.command) << std::hex << c.flags;
    }
    // Command is Ctrl, Option is Alt.
    EXPECT_EQ(RegionKey::flagsOf(Qt::ControlModifier | Qt::AltModifier, true),
              Flag::command | Flag::option | Flag::capsLock);
    EXPECT_EQ(RegionKey::flagsOf(Qt::MetaModifier | Qt::ShiftModifier, false), Flag::control | Flag::shift);
}

TEST(RegionSessionKeys, ModeLettersSwitchOnlyWhileChoosingAndBare)
{
    Session s(Mode::scrollCapture);
    EXPECT_TRUE(s.keys->keyDown(key(14)));  // e
    EXPECT_EQ(s.handler.mode(), Mode::captureText);
    EXPECT_TRUE(s.keys->keyDown(key(14)));  // already there: taken, nothing happens
    EXPECT_FALSE(s.keys->keyDown(key(14, Flag::shift)));
    EXPECT_TRUE(s.keys->keyDown(key(14, Flag::capsLock)));
    EXPECT_TRUE(s.keys->keyDown(key(0)));   // a
    EXPECT_TRUE(s.keys->keyDown(key(35)));  // p
    EXPECT_EQ(s.calls, (QStringList{QStringLiteral("mode %1").arg(int(Mode::captureText)), QStringLiteral("audio"),
                                    QStringLiteral("presentation")}));

    Session annotating;
    annotating.handler.enterAnnotating(QRectF(100, 100, 300, 200));
    EXPECT_FALSE(annotating.keys->keyDown(key(15)));  // r
    EXPECT_EQ(annotating.handler.mode(), Mode::annotate);
}

TEST(RegionSessionKeys, ReturnAndEscapeByPhaseAndMode)
{
    Session choosing;
    choosing.keys->keyDown(key(Keys::returnKey));
    Session hovering;
    hovering.handler.hover({200, 200}, {});
    hovering.keys->keyDown(key(Keys::enterKey));
    Session offered;
    offered.lastRegion = QRectF(10, 20, 30, 40);
    offered.keys->keyDown(key(Keys::dKey));
    offered.keys->keyDown(key(Keys::returnKey));
    Session copy;
    copy.handler.enterAnnotating(QRectF(100, 100, 300, 200));
    copy.keys->keyDown(key(Keys::returnKey));
    Session record(Mode::record);
    record.handler.enterAnnotating(QRectF(100, 100, 300, 200));
    record.keys->keyDown(key(Keys::returnKey));
    record.keys->keyDown(key(Keys::escapeKey));
    EXPECT_EQ(choosing.calls, QStringList{QStringLiteral("commit 0,0 1440x900")});
    EXPECT_EQ(hovering.calls, QStringList{QStringLiteral("complete 400x300 5")});
    EXPECT_EQ(offered.calls, QStringList{QStringLiteral("commit 10,20 30x40")});
    EXPECT_EQ(copy.calls, QStringList{QStringLiteral("finishCopy")});
    EXPECT_EQ(record.calls, (QStringList{QStringLiteral("startRecording"), QStringLiteral("cancel")}));
}

TEST(RegionSessionKeys, TabDAndFOfferRememberedRegionsOrBeep)
{
    Session none;
    none.keys->keyDown(key(Keys::tabKey));
    none.keys->keyDown(key(Keys::dKey));
    EXPECT_EQ(none.calls, (QStringList{QStringLiteral("beep"), QStringLiteral("beep")}));

    Session tab;
    tab.lastRegion = QRectF(50, 60, 70, 80);
    tab.keys->keyDown(key(Keys::fKey));
    tab.keys->keyDown(key(Keys::tabKey));
    EXPECT_EQ(tab.calls, QStringList{QStringLiteral("commit 50,60 70x80")});

    Session f;
    f.keys->keyDown(key(Keys::fKey));
    EXPECT_EQ(f.handler.keyboardCandidate(), QRectF(0, 0, 1440, 900));
    // While dragging D and F do nothing.
    Session dragging;
    dragging.lastRegion = QRectF(50, 60, 70, 80);
    dragging.handler.press({10, 10}, {}, 1);
    EXPECT_FALSE(dragging.keys->keyDown(key(Keys::dKey)));
    EXPECT_EQ(dragging.handler.keyboardCandidate(), std::nullopt);
}

TEST(RegionSessionKeys, ArrowsNudgeADragByDevicePixelsAndWarpThePointer)
{
    const struct {
        double scale;
        quint32 code;
        quint64 flags;
        QPointF to;
    } cases[] = {
        {2, Keys::rightKey, Flag::shift, {205, 300}},
        {2, Keys::rightKey, 0, {200.5, 300}},
        {1, Keys::leftKey, 0, {199, 300}},
        {1, Keys::upKey, Flag::shift, {200, 310}},
        {0.5, Keys::downKey, 0, {200, 299}},
    };
    for (const auto& c : cases) {
        Session s(Mode::annotate, c.scale);
        s.handler.press({100, 100}, {}, 1);
        s.handler.drag({200, 300}, {});
        EXPECT_TRUE(s.keys->keyDown(key(c.code, c.flags)));
        EXPECT_EQ(s.handler.current(), c.to) << c.scale << " " << c.code;
        EXPECT_EQ(s.warps, QList<QPointF>{c.to});
    }
    Session edge;
    edge.handler.press({100, 100}, {}, 1);
    edge.handler.drag({1440, 300}, {});
    edge.keys->keyDown(key(Keys::rightKey, Flag::shift));
    EXPECT_EQ(edge.handler.current(), QPointF(1440, 300));
    EXPECT_EQ(edge.warps, QList<QPointF>{QPointF(1440, 300)});
}

TEST(RegionSessionKeys, ArrowsMoveTheCommittedRegionOrResizeByTheHandle)
{
    Session s;
    s.handler.enterAnnotating(QRectF(100, 100, 300, 200));
    s.keys->keyDown(key(Keys::rightKey, Flag::shift));
    s.keys->keyDown(key(Keys::upKey));
    EXPECT_EQ(s.resized, (QList<QRectF>{QRectF(110, 100, 300, 200), QRectF(110, 101, 300, 200)}));

    Session edge;
    edge.handler.enterAnnotating(QRectF(1140, 100, 300, 200));
    edge.keys->keyDown(key(Keys::rightKey));
    EXPECT_TRUE(edge.resized.isEmpty());

    // A press on the right edge's handle, then Right: the region grows by one pixel.
    Session handle;
    handle.handler.enterAnnotating(QRectF(100, 100, 300, 200));
    handle.handler.press({400, 200}, {}, 1);
    handle.handler.drag({401, 200}, {});
    handle.keys->keyDown(key(Keys::rightKey));
    EXPECT_EQ(handle.handler.pendingRegion(), QRectF(100, 100, 302, 200));
    EXPECT_EQ(handle.warps, QList<QPointF>{QPointF(402, 200)});
}

TEST(RegionSessionKeys, TheLoupeZoomsByKeysWheelAndPinchOnlyWhileShown)
{
    Session hidden;
    EXPECT_FALSE(hidden.keys->keyDown(key(Keys::equalKey)));
    EXPECT_FALSE(hidden.keys->magnify(1));
    EXPECT_FALSE(hidden.keys->scrollWheel(3, false));

    Session s;
    s.handler.hover({700, 450}, {});
    s.keys->keyDown(key(Keys::equalKey));
    s.keys->keyDown(key(Keys::equalKey));
    s.keys->keyDown(key(Keys::equalKey));
    EXPECT_EQ(s.keys->loupeZoom(), 32);
    s.keys->keyDown(key(Keys::downKey));
    s.keys->keyDown(key(Keys::minusKey));
    EXPECT_EQ(s.keys->loupeZoom(), 8);
    // Left and Right with the loupe and no drag are not taken.
    EXPECT_FALSE(s.keys->keyDown(key(Keys::leftKey)));
    for (int i = 0; i < 3; ++i)
        s.keys->scrollWheel(30, true);
    EXPECT_EQ(s.keys->loupeZoom(), 8);
    s.keys->scrollWheel(30, true);
    EXPECT_EQ(s.keys->loupeZoom(), 16);
    // The 0.2 left over counts: six lines down leave -0.8, a little more steps.
    EXPECT_TRUE(s.keys->scrollWheel(-6, false));
    EXPECT_EQ(s.keys->loupeZoom(), 16);
    EXPECT_TRUE(s.keys->scrollWheel(-1.2, false));
    EXPECT_EQ(s.keys->loupeZoom(), 8);
    EXPECT_TRUE(s.keys->scrollWheel(0, false));
    EXPECT_EQ(s.calls, (QStringList{"zoom 16", "zoom 32", "zoom 16", "zoom 8", "zoom 16", "zoom 8"}));

    Session pinch;
    pinch.handler.hover({700, 450}, {});
    EXPECT_TRUE(pinch.keys->magnify(0.7));
    EXPECT_EQ(pinch.keys->loupeZoom(), 16);
    Session wheel;
    wheel.handler.hover({700, 450}, {});
    EXPECT_TRUE(wheel.keys->scrollWheel(-6, false));
    EXPECT_EQ(wheel.keys->loupeZoom(), 4);
}

TEST(RegionSessionKeys, CCopiesTheColourInThreeFormsOnlyInAScreenshotSession)
{
    const struct {
        quint64 flags;
        const char* text;
    } cases[] = {
        {0, "copy #FF0000"},
        {Flag::shift, "copy rgb(255, 0, 0)"},
        {Flag::option, "copy hsl(0, 100%, 50%)"},
        {Flag::option | Flag::shift, "copy hsl(0, 100%, 50%)"},
    };
    for (const auto& c : cases) {
        Session s;
        s.handler.hover({700, 450}, {});
        EXPECT_TRUE(s.keys->keyDown(key(Keys::cKey, c.flags)));
        EXPECT_EQ(s.calls, (QStringList{QString::fromUtf8(c.text), QStringLiteral("cancel")}));
    }
    Session text(Mode::captureText);
    text.handler.hover({700, 450}, {});
    EXPECT_FALSE(text.keys->keyDown(key(Keys::cKey)));
    Session noLoupe;
    EXPECT_FALSE(noLoupe.keys->keyDown(key(Keys::cKey)));
    EXPECT_TRUE(text.calls.isEmpty() && noLoupe.calls.isEmpty());
}

TEST(RegionSessionKeys, ElementModeStepsCopiesTextAndRefusesPasswords)
{
    Session s;
    s.tree.nodes = {
        {QStringLiteral("win"), {{}, QRectF(100, 500, 400, 300), QStringLiteral("frame"), {}}},
        {QStringLiteral("box"), {QStringLiteral("win"), QRectF(120, 520, 200, 200), QStringLiteral("panel"), {}}},
        {QStringLiteral("ok"),
         {QStringLiteral("box"), QRectF(130, 530, 80, 24), QStringLiteral("push button"), QStringLiteral("OK")}},
        {QStringLiteral("pw"),
         {QStringLiteral("box"), QRectF(130, 600, 120, 24), ElementDetector::passwordRole, QStringLiteral("hunter2")}},
    };
    s.handler.hover({140, 900 - 540}, {});
    s.keys->flagsChanged(Flag::command);
    ASSERT_TRUE(s.elements->isActive());
    EXPECT_EQ(s.elements->highlighted()->element.path, QStringLiteral("ok"));
    EXPECT_TRUE(s.keys->keyDown(key(Keys::upKey)));
    EXPECT_TRUE(s.keys->keyDown(key(Keys::rightBracketKey)));
    EXPECT_EQ(s.elements->index(), 2);
    EXPECT_TRUE(s.keys->scrollWheel(-1, false));
    EXPECT_TRUE(s.keys->keyDown(key(Keys::leftBracketKey)));
    EXPECT_EQ(s.elements->index(), 0);
    EXPECT_TRUE(s.warps.isEmpty());
    EXPECT_TRUE(s.keys->keyDown(key(Keys::cKey)));
    EXPECT_EQ(s.calls, (QStringList{QStringLiteral("copy OK"), QStringLiteral("cancel")}));

    s.calls.clear();
    s.elements->detect({140, 900 - 610});
    EXPECT_EQ(s.elements->highlighted()->element.path, QStringLiteral("pw"));
    EXPECT_TRUE(s.keys->keyDown(key(Keys::cKey)));
    EXPECT_EQ(s.calls, QStringList{QStringLiteral("beep")});
    // A field whose role does not come back may be a password field: nothing is copied.
    s.calls.clear();
    s.tree.rolesAnswer = false;
    EXPECT_TRUE(s.keys->keyDown(key(Keys::cKey)));
    EXPECT_EQ(s.calls, QStringList{QStringLiteral("beep")});
    s.tree.rolesAnswer = true;

    // Return takes the lit element; letting go of Command lights the window again.
    s.calls.clear();
    s.keys->keyDown(key(Keys::returnKey));
    EXPECT_EQ(s.calls, QStringList{QStringLiteral("commit 130,276 120x24")});
    s.keys->flagsChanged(0);
    EXPECT_FALSE(s.elements->isActive());
    EXPECT_EQ(s.handler.hoveredWindowId(), 5u);
    // Without element mode the brackets are not taken.
    EXPECT_FALSE(s.keys->keyDown(key(Keys::rightBracketKey)));
}

TEST(RegionSessionKeys, CommandShortcutsOfACommittedRegion)
{
    Session choosing;
    EXPECT_TRUE(choosing.keys->performKeyEquivalent(key(44, Flag::command, QStringLiteral("/"))));
    EXPECT_TRUE(choosing.keys->performKeyEquivalent(key(44, Flag::command | Flag::shift, QStringLiteral("?"))));
    EXPECT_FALSE(choosing.keys->performKeyEquivalent(key(15, Flag::command, QStringLiteral("r"))));
    EXPECT_FALSE(choosing.keys->performKeyEquivalent(key(1, Flag::command, QStringLiteral("s"))));
    EXPECT_EQ(choosing.calls, (QStringList{"hints", "hints"}));

    Session s;
    s.handler.enterAnnotating(QRectF(100, 100, 300, 200));
    EXPECT_FALSE(s.keys->performKeyEquivalent(key(15, Flag::command | Flag::capsLock, QStringLiteral("r"))));
    s.textFieldOpen = true;
    EXPECT_FALSE(s.keys->performKeyEquivalent(key(15, Flag::command, QStringLiteral("r"))));
    EXPECT_FALSE(s.keys->performKeyEquivalent(key(37, Flag::command, QStringLiteral("l"))));
    // Command+S saves as the toolbar's save does, an open text field too
    // (it keeps its text); Shift or caps lock make it another key.
    EXPECT_TRUE(s.keys->performKeyEquivalent(key(1, Flag::command, QStringLiteral("s"))));
    s.textFieldOpen = false;
    EXPECT_FALSE(s.keys->performKeyEquivalent(key(1, Flag::command | Flag::shift, QStringLiteral("s"))));
    EXPECT_FALSE(s.keys->performKeyEquivalent(key(1, Flag::command | Flag::capsLock, QStringLiteral("s"))));
    EXPECT_FALSE(s.keys->performKeyEquivalent(key(1, 0, QStringLiteral("s"))));
    EXPECT_TRUE(s.keys->performKeyEquivalent(key(1, Flag::command, QStringLiteral("s"))));
    EXPECT_TRUE(s.keys->performKeyEquivalent(key(15, Flag::command, QStringLiteral("r"))));
    EXPECT_TRUE(s.keys->performKeyEquivalent(key(37, Flag::command, QStringLiteral("l"))));
    EXPECT_EQ(s.calls, (QStringList{"finishSave", "finishSave", "arm", "scroll"}));

    Session record(Mode::record);
    record.handler.enterAnnotating(QRectF(100, 100, 300, 200));
    EXPECT_TRUE(record.keys->performKeyEquivalent(key(15, Flag::command, QStringLiteral("r"))));
    EXPECT_FALSE(record.keys->performKeyEquivalent(key(37, Flag::command, QStringLiteral("l"))));
    EXPECT_FALSE(record.keys->performKeyEquivalent(key(1, Flag::command, QStringLiteral("s"))));
    // Option+1…4 move the camera bubble; Option+5 and bare digits are not taken.
    EXPECT_TRUE(record.keys->keyDown(key(18, Flag::option)));
    EXPECT_TRUE(record.keys->keyDown(key(21, Flag::option)));
    EXPECT_FALSE(record.keys->keyDown(key(23, Flag::option)));
    EXPECT_FALSE(record.keys->keyDown(key(18)));
    EXPECT_EQ(record.calls, (QStringList{"screenshot", "corner 1", "corner 4"}));
    Session text(Mode::captureText);
    text.handler.enterAnnotating(QRectF(100, 100, 300, 200));
    EXPECT_FALSE(text.keys->keyDown(key(18, Flag::option)));
    EXPECT_FALSE(text.keys->performKeyEquivalent(key(15, Flag::command, QStringLiteral("r"))));
}

TEST(RegionSessionKeys, TheWheelScalesTheCommittedRegionAboutItsCentre)
{
    const struct {
        QRectF region;
        double dy;
        bool precise;
        std::optional<QRectF> to;
    } cases[] = {
        {{570, 350, 300, 200}, 5, false, QRectF(555, 340, 330, 220)},
        {{570, 350, 300, 200}, 50, true, QRectF(555, 340, 330, 220)},
        {{570, 350, 300, 200}, -50, false, QRectF(702, 438, 36, 24)},
        {{0, 0, 1440, 900}, 5, false, std::nullopt},
        {{570, 350, 300, 200}, 0.04, false, std::nullopt},
        {{100, 100, 20, 30}, -10, false, std::nullopt},
    };
    for (const auto& c : cases) {
        Session s;
        s.handler.enterAnnotating(c.region);
        EXPECT_TRUE(s.keys->scrollWheel(c.dy, c.precise));
        EXPECT_EQ(s.resized.isEmpty() ? std::nullopt : std::optional<QRectF>(s.resized.last()), c.to) << c.dy;
    }
    // Not with another tool chosen, nor while the region is being dragged.
    Session arrow;
    arrow.scrollAdjusts = false;
    arrow.handler.enterAnnotating(QRectF(570, 350, 300, 200));
    EXPECT_FALSE(arrow.keys->scrollWheel(5, false));
    Session dragging;
    dragging.handler.enterAnnotating(QRectF(570, 350, 300, 200));
    dragging.handler.press({700, 400}, {}, 1);
    EXPECT_FALSE(dragging.keys->scrollWheel(5, false));
}

TEST(RegionSessionKeys, InElementModeWithNoElementTheWheelFallsToTheLoupe)
{
    Session s;
    s.handler.hover({700, 450}, {});
    s.keys->flagsChanged(Flag::command);
    ASSERT_TRUE(s.elements->isActive());
    EXPECT_TRUE(s.elements->chain().isEmpty());
    EXPECT_TRUE(s.keys->scrollWheel(6, false));
    EXPECT_EQ(s.keys->loupeZoom(), 16);
}
