// The presentation controller's parts on their own: the remembered tool on a
// manual clock, the presented screens with their surfaces on fake windows, and
// the snapshots taken of them.
#include "PresentationControllerFakes.h"

#include "NebrikShared/Presentation/PresentationSnapshots.h"
#include "NebrikShared/Presentation/PresentationSurfaceSet.h"
#include "NebrikShared/Presentation/PresentationToolMemory.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using namespace PresentationFakes;
namespace Prefs = PresentationPreferences;
using Tool = LiveAnnotationTool;

// --- The remembered tool ---------------------------------------------------

TEST(PresentationToolMemory, OnlyAToolThatStaysForTheDelayIsRememberedAndTheEraserIsNeverStored)
{
    struct Case {
        const char* name;
        QList<std::pair<Tool, double>> picks;  // a tool, then the time that passes
        Tool saved, previous, stored;
    };
    const QList<Case> cases = {
        {"kept", {{Tool::arrow, 0.3}}, Tool::arrow, Tool::pen, Tool::arrow},
        {"changed before the delay",
         {{Tool::arrow, 0.1}, {Tool::rectangle, 0.3}},
         Tool::rectangle,
         Tool::pen,
         Tool::rectangle},
        {"not kept long enough", {{Tool::arrow, 0.29}}, Tool::pen, Tool::pen, Tool::pen},
        {"the eraser is saved, not stored",
         {{Tool::arrow, 0.3}, {Tool::eraser, 0.3}},
         Tool::eraser,
         Tool::arrow,
         Tool::arrow},
        {"the same tool again changes nothing", {{Tool::pen, 0.3}}, Tool::pen, Tool::pen, Tool::pen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::ManualScheduler clock;
        Platform::UserDefaults defaults;
        Prefs::setLastTool(Tool::pen, defaults);
        PresentationToolMemory memory;
        for (const auto& [tool, wait] : c.picks) {
            memory.picked(tool, &clock, &defaults);
            clock.advance(wait);
        }
        EXPECT_EQ(memory.saved(), c.saved);
        EXPECT_EQ(memory.previous(), c.previous);
        EXPECT_EQ(Prefs::lastTool(defaults), c.stored);
    }
}

TEST(PresentationToolMemory, ClearingAfterErasingGoesBackToTheToolBeforeTheEraser)
{
    Platform::ManualScheduler clock;
    PresentationToolMemory memory;
    memory.load(Tool::highlighter);
    EXPECT_EQ(memory.afterClearing(), Tool::highlighter);
    memory.picked(Tool::eraser, &clock, nullptr);
    clock.advance(PresentationToolMemory::delay);
    EXPECT_EQ(memory.saved(), Tool::eraser);
    EXPECT_EQ(memory.afterClearing(), Tool::highlighter);
}

TEST(PresentationToolMemory, ACancelledOrOrphanedPickIsForgottenAndNoClockRemembersNothing)
{
    Platform::ManualScheduler clock;
    {
        PresentationToolMemory memory;
        memory.picked(Tool::arrow, &clock, nullptr);
        memory.cancel();
        clock.advance(1);
        EXPECT_EQ(memory.saved(), Tool::pen);
        memory.picked(Tool::arrow, nullptr, nullptr);
        EXPECT_EQ(memory.saved(), Tool::pen);
        memory.picked(Tool::rectangle, &clock, nullptr);
    }
    // The memory is gone before its delay ends: the tick does nothing.
    clock.advance(1);
}

// --- The presented screens and their surfaces ------------------------------

namespace {

struct SurfaceRig {
    Platform::ManualScheduler clock;
    Platform::UserDefaults defaults;
    QList<RecordingScreen> screens{screen(1, {0, 0, 1920, 1080}), screen(2, {1920, 0, 1366, 768})};
    QPointF pointer{100, 100};
    std::map<uint32_t, FakeSurface*> made;
    std::map<uint32_t, FakeFrame*> frames;
    PresentationServices services;
    PresentationSurfaceSet set{services};

    SurfaceRig()
    {
        services.defaults = &defaults;
        services.screens = [this] { return screens; };
        services.pointer = [this] { return pointer; };
        services.makeSurface = [this](const RecordingScreen& s) {
            auto surface = std::make_unique<FakeSurface>(*s.displayID, s.info.frame, clock);
            made[*s.displayID] = surface.get();
            return surface;
        };
        services.makeFrame = [this](const RecordingScreen&) {
            auto frame = std::make_unique<FakeFrame>();
            frames[uint32_t(frames.size() + 1)] = frame.get();
            return frame;
        };
    }
    ~SurfaceRig() { set.tearDown(); }

    QList<uint32_t> presented() const
    {
        QList<uint32_t> ids;
        for (const RecordingScreen& s : set.presentedScreens())
            ids.append(*s.displayID);
        return ids;
    }
};

}  // namespace

TEST(PresentationSurfaceSet, TheScopeAndTheChosenScreenDecideWhatIsPresented)
{
    struct Case {
        const char* name;
        PresentationScope scope;
        QPointF chooseAt, pointerAfter;
        bool secondGone;
        QList<uint32_t> presented;
    };
    const QList<Case> cases = {
        {"all screens", PresentationScope::allScreens, {100, 100}, {100, 100}, false, {1, 2}},
        {"the chosen screen stays while the pointer moves",
         PresentationScope::currentScreen,
         {2000, 100},
         {100, 100},
         false,
         {2}},
        {"a chosen screen that went: the pointer's",
         PresentationScope::currentScreen,
         {2000, 100},
         {100, 100},
         true,
         {1}},
        {"a pointer off every screen chooses the primary",
         PresentationScope::currentScreen,
         {-500, -500},
         {100, 100},
         false,
         {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfaceRig rig;
        Prefs::setScope(c.scope, rig.defaults);
        rig.pointer = c.chooseAt;
        rig.set.choose(c.scope);
        rig.pointer = c.pointerAfter;
        if (c.secondGone)
            rig.screens.removeLast();
        EXPECT_EQ(rig.presented(), c.presented);
    }
}

TEST(PresentationSurfaceSet, ARebuildKeepsTheSurfacesOfScreensStillPresentedAndTearsTheOthersDown)
{
    SurfaceRig rig;
    Prefs::setScope(PresentationScope::allScreens, rig.defaults);
    QList<uint32_t> handed;
    rig.set.rebuild([&](PresentationSurfacePort& s) { handed.append(s.displayID()); });
    EXPECT_EQ(handed, (QList<uint32_t>{1, 2}));
    FakeSurface* first = rig.made[1];
    const std::shared_ptr<bool> secondGone = rig.made[2]->tornDown;
    FakeFrame* secondFrame = rig.frames[2];
    const std::shared_ptr<bool> secondFrameClosed = secondFrame->closed;

    // The first screen grows (an odd width), the second goes.
    rig.screens = {screen(1, {0, 0, 1021, 1080})};
    handed.clear();
    rig.set.rebuild([&](PresentationSurfacePort& s) { handed.append(s.displayID()); });
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_EQ(rig.set.surface(1), first);
    EXPECT_EQ(first->frameChanges, 1);
    EXPECT_EQ(first->rect, QRectF(0, 0, 1021, 1080));
    EXPECT_EQ(rig.set.frame(1)->isVisible(), false);
    EXPECT_TRUE(*secondGone);
    EXPECT_TRUE(*secondFrameClosed);
    EXPECT_EQ(rig.set.surface(2), nullptr);
    EXPECT_EQ(rig.set.frame(2), nullptr);
    EXPECT_EQ(rig.set.windowIDs(), (QList<uint32_t>{0x1001}));
}

TEST(PresentationSurfaceSet, InteractivityFollowsDrawingAndTheSurfaceUnderThePointerTakesTheKeyboard)
{
    SurfaceRig rig;
    Prefs::setScope(PresentationScope::allScreens, rig.defaults);
    rig.set.rebuild({});
    rig.pointer = {2000, 300};
    EXPECT_EQ(rig.set.withPointer(), std::optional<PresentationSurfacePort*>(rig.made[2]));
    rig.set.applyInteractivity(true);
    for (uint32_t id : {1u, 2u}) {
        EXPECT_TRUE(rig.made[id]->takesPointer);
        EXPECT_TRUE(rig.made[id]->crosshair);
        EXPECT_TRUE(rig.made[id]->logic.drawingEnabled);
    }
    EXPECT_FALSE(rig.made[1]->key);
    EXPECT_TRUE(rig.made[2]->key);
    EXPECT_TRUE(rig.set.frame(1)->isVisible());

    rig.set.applyInteractivity(false);
    for (uint32_t id : {1u, 2u}) {
        EXPECT_FALSE(rig.made[id]->takesPointer);
        EXPECT_FALSE(rig.made[id]->key);
        EXPECT_FALSE(rig.made[id]->logic.drawingEnabled);
    }
    EXPECT_FALSE(rig.set.frame(2)->isVisible());

    // Off every surface: the first one answers.
    rig.pointer = {-50, -50};
    EXPECT_EQ(rig.set.withPointer(), std::optional<PresentationSurfacePort*>(rig.made[1]));
    rig.set.tearDown();
    EXPECT_EQ(rig.set.withPointer(), std::nullopt);
    EXPECT_EQ(rig.set.canvasWithPointer(), nullptr);
}

TEST(PresentationSurfaceSet, TheToolbarOpensOnThePointersScreenOnlyWhenItIsPresented)
{
    SurfaceRig rig;
    Prefs::setScope(PresentationScope::currentScreen, rig.defaults);
    rig.set.choose(PresentationScope::currentScreen);  // the pointer is on the first
    rig.pointer = {2000, 100};
    EXPECT_EQ(rig.set.toolbarScreen().frame, QRectF(0, 0, 1920, 1080));
    Prefs::setScope(PresentationScope::allScreens, rig.defaults);
    EXPECT_EQ(rig.set.toolbarScreen().frame, QRectF(1920, 0, 1366, 768));
    rig.screens.clear();
    EXPECT_EQ(rig.set.toolbarScreen().frame, QRectF());
}

TEST(PresentationSurfaceSet, InkAndStyleReachEveryCanvas)
{
    SurfaceRig rig;
    Prefs::setScope(PresentationScope::allScreens, rig.defaults);
    rig.set.rebuild({});
    EXPECT_FALSE(rig.set.hasInk());
    rig.made[2]->drawStroke();
    EXPECT_TRUE(rig.set.hasInk());
    rig.set.applyStyle(Tool::arrow, NebrikAnnotation::RGBAColor{0, 0, 1, 1}, 5);
    rig.set.applyBackdrop(LiveAnnotationBackdrop::whiteboard);
    for (uint32_t id : {1u, 2u}) {
        EXPECT_EQ(rig.made[id]->logic.tool, Tool::arrow);
        EXPECT_EQ(rig.made[id]->logic.fontSize, PresentationSurfaceSet::textSize);
        EXPECT_EQ(rig.made[id]->backdrop, LiveAnnotationBackdrop::whiteboard);
    }
    EXPECT_TRUE(rig.set.ownsWindow(0x1002));
    EXPECT_FALSE(rig.set.ownsWindow(0x2002));
}

// --- Snapshots ---------------------------------------------------------------

namespace {

// Both screens presented; the capture answers when the test says so, the
// encoder at once with the picture's size (empty for a 1-pixel picture).
struct SnapshotRig : SurfaceRig {
    QStringList toasts;
    QList<double> toastSeconds;
    QList<QByteArray> handed;
    bool takes = true;
    std::function<void(std::optional<QImage>)> pendingCapture;
    QList<uint32_t> captureKeep;
    std::optional<PresentationSnapshots> snapshots;

    SnapshotRig()
    {
        services.toast = [this](const QString& text, double seconds) {
            toasts.append(text);
            toastSeconds.append(seconds);
        };
        services.captureScreen = [this](const RecordingScreen&, const QList<uint32_t>& keep,
                                        std::function<void(std::optional<QImage>)> done) {
            captureKeep = keep;
            pendingCapture = std::move(done);
        };
        services.encodePng = [](const QImage& image, std::function<void(std::optional<QByteArray>)> done) {
            done(image.width() == 1 ? QByteArray()
                                    : QByteArray::number(image.width()) + 'x' + QByteArray::number(image.height()));
        };
        Prefs::setScope(PresentationScope::allScreens, defaults);
        set.choose(PresentationScope::allScreens);
        snapshots.emplace(services, set, [this](const QByteArray& png) {
            if (takes)
                handed.append(png);
            return takes;
        });
    }
};

const QString saved = QStringLiteral("present.toast.snapshotSaved");
const QString failed = QStringLiteral("present.toast.snapshotFailed");

}  // namespace

TEST(PresentationSnapshotsPart, ThePicturesOfThePointersScreenAreSavedOnlyWhenSomeoneTakesThem)
{
    struct Case {
        const char* name;
        bool withBackground;
        std::optional<QImage> captured;  // what the capture answers
        bool takes;
        QList<QByteArray> handed;
        QString toast;
    };
    const QList<Case> cases = {
        {"the ink alone", false, std::nullopt, true, {"1366x768"}, saved},
        {"nobody takes it", false, std::nullopt, false, {}, failed},
        {"the captured screen", true, QImage(1366, 768, QImage::Format_ARGB32), true, {"1366x768"}, saved},
        {"the capture failed", true, std::nullopt, true, {}, failed},
        {"a blank capture", true, QImage(), true, {}, failed},
        {"the encoder gave nothing", true, QImage(1, 1, QImage::Format_ARGB32), true, {}, failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SnapshotRig rig;
        rig.set.rebuild([](PresentationSurfacePort&) {});
        rig.pointer = {2000, 100};
        rig.takes = c.takes;
        rig.snapshots->take(c.withBackground, {0x1001, 0x1002});
        if (c.withBackground) {
            ASSERT_TRUE(rig.pendingCapture);
            EXPECT_EQ(rig.captureKeep, (QList<uint32_t>{0x1001, 0x1002}));
            rig.pendingCapture(c.captured);
        }
        EXPECT_EQ(rig.handed, c.handed);
        EXPECT_EQ(rig.toasts, QStringList{L(c.toast)});
        EXPECT_EQ(rig.toastSeconds, QList<double>{1.6}) << "saved or failed, the toast shows 1.6 s";
    }
}

TEST(PresentationSnapshotsPart, NothingIsTakenWithoutASurfaceOrAfterThePartIsGone)
{
    SnapshotRig rig;
    rig.snapshots->take(true, {});
    rig.snapshots->take(false, {});
    EXPECT_FALSE(rig.pendingCapture);
    EXPECT_TRUE(rig.toasts.isEmpty());

    // Without a capturer the picture with the screen fails at once.
    rig.set.rebuild([](PresentationSurfacePort&) {});
    const auto capture = std::exchange(rig.services.captureScreen, {});
    rig.snapshots->take(true, {});
    EXPECT_EQ(rig.toasts, QStringList{L(failed)});
    rig.services.captureScreen = capture;

    // A capture that answers after the part went hands nothing on.
    rig.snapshots->take(true, {});
    rig.snapshots.reset();
    rig.pendingCapture(QImage(640, 480, QImage::Format_ARGB32));
    EXPECT_TRUE(rig.handed.isEmpty());
    EXPECT_EQ(rig.toasts.size(), 1);
}
