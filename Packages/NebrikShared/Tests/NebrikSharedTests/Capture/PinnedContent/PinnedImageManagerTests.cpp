// The sticker manager's registry and its rules: pinning order and callbacks,
// cascades and key focus, hidden starts, visibility of all stickers, revealing,
// the close path and lowering for modal panels. Windows are fakes; the screen is
// 1000 × 800 points.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "StickerTestEnvironment.h"
#include "TestSupport/TestSupport.h"

#include <QGuiApplication>
#include <QWindow>
#include <gtest/gtest.h>

using namespace NebrikShared;
using Options = PinnedImageManager::PinOptions;

namespace {

class PinnedImageManagerTest : public ::testing::Test {
protected:
    void TearDown() override { StickerTestEnvironment::releaseClosed(); }

    // Records the callbacks in the order they come.
    void record()
    {
        QObject::connect(&manager, &PinnedImageManager::onStickerPinned, [this](const PinnedStickerSnapshot& snapshot) {
            log.append(QStringLiteral("pinned ") + snapshot.id.toString());
            pinned.append(snapshot);
        });
        QObject::connect(&manager, &PinnedImageManager::onStickersChanged,
                         [this] { log.append(QStringLiteral("changed")); });
        QObject::connect(&manager, &PinnedImageManager::onStickerWillClose,
                         [this](const PinnedStickerSnapshot& snapshot) {
                             log.append(QStringLiteral("willClose ") + snapshot.id.toString());
                             listedWhileClosing = manager.snapshots().size();
                         });
    }

    FakeStickerWindow& window(const QUuid& id)
    {
        return *static_cast<FakeStickerWindow*>(manager.controller(id)->window());
    }
    PinnedImageSessionController& session(const QUuid& id) { return manager.controller(id)->sessionController(); }

    StickerTestEnvironment test;
    PinnedImageManager manager{test.environment()};
    QStringList log;
    QList<PinnedStickerSnapshot> pinned;
    qsizetype listedWhileClosing = -1;
};

QList<QUuid> ids(const QList<PinnedStickerSnapshot>& snapshots)
{
    QList<QUuid> result;
    for (const auto& snapshot : snapshots)
        result.append(snapshot.id);
    return result;
}

}  // namespace

TEST_F(PinnedImageManagerTest, PinningRegistersInOrderAndReportsThePinBeforeTheChange)
{
    record();
    const QUuid first = manager.pin(imagePayload({300, 200}));
    const QUuid second = manager.pin(textPayload(QStringLiteral("Buy milk")));
    const QUuid third = manager.pin(imagePayload({40, 40}));
    EXPECT_EQ(manager.stickerCount(), 3);
    EXPECT_EQ(ids(manager.snapshots()), (QList<QUuid>{first, second, third}));
    EXPECT_EQ(log, (QStringList{"pinned " + first.toString(), "changed", "pinned " + second.toString(), "changed",
                                "pinned " + third.toString(), "changed"}));
    EXPECT_EQ(pinned[1].text, QStringLiteral("Buy milk"));
    EXPECT_FALSE(pinned[0].text.has_value());
    EXPECT_TRUE(pinned[0].isVisible);
    EXPECT_NE(first, second);
}

TEST_F(PinnedImageManagerTest, EveryPartyThatListensHearsEveryReport)
{
    // A listener that comes later (the board after the interface, the history
    // after both) adds itself; it detaches nobody.
    record();
    QStringList later;
    QObject::connect(&manager, &PinnedImageManager::onStickerPinned,
                     [&](const PinnedStickerSnapshot&) { later.append(QStringLiteral("pinned")); });
    QObject::connect(&manager, &PinnedImageManager::onStickersChanged,
                     [&] { later.append(QStringLiteral("changed")); });
    QObject::connect(&manager, &PinnedImageManager::onStickerWillClose,
                     [&](const PinnedStickerSnapshot&) { later.append(QStringLiteral("willClose")); });
    const QUuid id = manager.pin(textPayload(QStringLiteral("note")));
    manager.closeSticker(id);
    EXPECT_EQ(log, (QStringList{"pinned " + id.toString(), "changed", "willClose " + id.toString(), "changed"}));
    EXPECT_EQ(later, (QStringList{"pinned", "changed", "willClose", "changed"}));
}

TEST_F(PinnedImageManagerTest, OneActionsPayloadsCascadeAndOnlyTheLastTakesKeyFocus)
{
    const QUuid first = manager.pin(imagePayload({300, 200}), Options{.cascadeOffset = 0});
    const QUuid second = manager.pin(imagePayload({300, 200}), Options{.allowsInitialKey = true, .cascadeOffset = 28});
    // Centred on the 1000 × 800 screen, then 28 right and 28 down (y up).
    EXPECT_EQ(session(first).frame(), QRectF(350, 300, 300, 200));
    EXPECT_EQ(session(second).frame(), QRectF(378, 272, 300, 200));
    EXPECT_FALSE(window(first).isKeyWindow());
    EXPECT_TRUE(window(first).keyFocusGate().suppressesPassiveKeyRestoration);
    EXPECT_TRUE(window(second).isKeyWindow());
    EXPECT_FALSE(window(second).keyFocusGate().suppressesPassiveKeyRestoration);
    // A click opens the first one's gate.
    window(first).click();
    EXPECT_TRUE(window(first).isKeyWindow());
}

// Stickers placed where their content puts them never land exactly on a
// visible one: each moves one cascade step on, past as many as lie there,
// a cascade of one action included. A frame or corner given is kept.
TEST_F(PinnedImageManagerTest, APinThatWouldLandOnAVisibleStickersPlaceMovesOn)
{
    const auto topLeft = [this](const QUuid& id) { return session(id).frame().topLeft(); };
    const QUuid hidden = manager.pin(imagePayload({300, 200}), Options{.startsHidden = true});
    const QUuid first = manager.pin(imagePayload({300, 200}));
    EXPECT_EQ(topLeft(first), QPointF(350, 300)) << "a hidden sticker's place is free";
    EXPECT_EQ(topLeft(hidden), QPointF(350, 300));
    const QUuid second = manager.pin(imagePayload({300, 200}));
    const QUuid third = manager.pin(imagePayload({300, 200}));
    EXPECT_EQ(topLeft(second), QPointF(378, 272));
    EXPECT_EQ(topLeft(third), QPointF(406, 244));
    // Another size on the same centre; one action's cascade goes on past both.
    const QUuid wide = manager.pin(imagePayload({500, 100}));
    EXPECT_EQ(session(wide).frame(), QRectF(334, 266, 500, 100));
    const QUuid cascaded = manager.pin(imagePayload({300, 200}), Options{.cascadeOffset = 28});
    EXPECT_EQ(topLeft(cascaded), QPointF(462, 188));

    const QUuid restored = manager.pin(imagePayload({300, 200}), Options{.topLeft = QPointF(350, 500)});
    EXPECT_EQ(topLeft(restored), QPointF(350, 300)) << "a corner given is kept";
    const QUuid inPlace = manager.pin(imagePayload({300, 200}), Options{.preferredFrame = QRectF(378, 272, 300, 200)});
    EXPECT_EQ(topLeft(inPlace), QPointF(378, 272)) << "a frame given is kept";
}

// The same for a sticker that lies near such a place rather than on it: one
// the person nudged with the arrow keys, one of another size, one the new pin
// would cover whole. A place given is kept even there; the walk stops before
// the work area's edge.
TEST_F(PinnedImageManagerTest, APinMovesOffAStickerItWouldHideNudgedOrOfAnotherSize)
{
    const PinnedContentPayload picture = imagePayload({300, 200});
    const PinnedContentPayload note = textPayload(QStringLiteral("Call Ada at four"));
    struct Case {
        const char* name;
        PinnedContentPayload visible;
        // How far the person moved it from where it went (y up).
        QPointF nudge;
        PinnedContentPayload pinned;
        // Cascade steps the new pin goes on from where it would go alone.
        int steps;
    };
    const Case cases[] = {
        {"nudged 1 right", picture, {1, 0}, picture, 1},
        {"nudged 10 right", picture, {10, 0}, picture, 1},
        {"nudged 10 down", picture, {0, -10}, picture, 1},
        {"nudged 10 left", picture, {-10, 0}, picture, 1},
        {"nudged 27 right", picture, {27, 0}, picture, 1},
        {"nudged 27 right and 27 down: a step is not enough", picture, {27, -27}, picture, 2},
        {"a step away is apart", picture, {28, 0}, picture, 0},
        {"a note nudged 10 right, a picture over it", note, {10, 0}, picture, 1},
        {"a picture nudged 10 up, a wider note over it: corners close for two more steps", picture, {0, 10}, note, 3},
        {"a wide picture with its corner 10 off", imagePayload({500, 100}), {110, -50}, picture, 1},
        {"a large picture over a small one", imagePayload({120, 80}), {}, picture, 3},
        {"a large picture over a small note", note, {}, imagePayload({600, 400}), 4},
        {"at the edge of the work area it stays, still over it",
         imagePayload({10, 10}),
         {},
         imagePayload({800, 600}),
         3},
    };
    const double step = PinnedImageManager::cascadeStep;
    for (const Case& c : cases) {
        PinnedImageManager row(test.environment());
        const auto frame = [&](const QUuid& id) { return row.controller(id)->sessionController().frame(); };
        // Where the new pin goes alone: a hidden sticker's place is free.
        const QRectF alone = frame(row.pin(c.pinned, Options{.startsHidden = true}));
        const QUuid visible = row.pin(c.visible);
        row.controller(visible)->sessionController().setFrame(frame(visible).translated(c.nudge));
        const QUuid pinned = row.pin(c.pinned);
        EXPECT_EQ(frame(pinned), alone.translated(c.steps * step, -c.steps * step)) << c.name;
        const QUuid given = row.pin(c.pinned, Options{.topLeft = QPointF(alone.x(), alone.y() + alone.height())});
        EXPECT_EQ(frame(given), alone) << c.name << ": a corner given is kept";
    }
}

// Pinning from the main window (a pin again from its history, a drop) or from
// the command line while the main window is active: the keys the person types
// next are still the main window's.
TEST_F(PinnedImageManagerTest, ANewStickerLeavesTheKeyboardWithAnotherWindowOfTheProgram)
{
    QWindow typedIn;
    typedIn.setGeometry(10, 10, 200, 100);
    typedIn.show();
    typedIn.requestActivate();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return QGuiApplication::focusWindow() == &typedIn; }, 10000));
    const QUuid pinned = manager.pin(imagePayload({300, 200}), Options{.allowsInitialKey = true});
    EXPECT_FALSE(window(pinned).isKeyWindow());
    EXPECT_FALSE(window(pinned).log.contains(QStringLiteral("makeKeyAndOrderFront")));
    EXPECT_TRUE(window(pinned).keyFocusGate().suppressesPassiveKeyRestoration);
    // A click still gives it the keys.
    window(pinned).click();
    EXPECT_TRUE(window(pinned).isKeyWindow());

    // Where a sticker has them, the next one takes them, as it does where no
    // window of the program has them (above).
    const QUuid next = manager.pin(textPayload(QStringLiteral("next")), Options{.allowsInitialKey = true});
    EXPECT_TRUE(window(next).isKeyWindow());
}

TEST_F(PinnedImageManagerTest, AGivenOpacityIsClampedAndOverridesTheDefault)
{
    test.defaults.set(QStringLiteral("pin.defaultOpacityPercent"), 60);
    struct Case {
        const char* name;
        std::optional<double> requested;
        double expected;
    };
    for (const Case& c : {Case{"below 0", -0.5, 0.0}, Case{"above 1", 1.7, 1.0}, Case{"in range", 0.3, 0.3},
                          Case{"absent: the default", std::nullopt, 0.6}}) {
        const QUuid id = manager.pin(imagePayload({50, 50}), Options{.opacity = c.requested});
        EXPECT_DOUBLE_EQ(session(id).opacity(), c.expected) << c.name;
    }
}

TEST_F(PinnedImageManagerTest, AHiddenStartNeverTakesKeyFocusAndReportsItselfHidden)
{
    record();
    const QUuid id = manager.pin(textPayload(QStringLiteral("from the board")),
                                 Options{.allowsInitialKey = true, .topLeft = QPointF(20, 700), .startsHidden = true});
    EXPECT_FALSE(window(id).isKeyWindow());
    EXPECT_FALSE(window(id).log.contains(QStringLiteral("makeKeyAndOrderFront")));
    EXPECT_FALSE(session(id).isVisible());
    ASSERT_EQ(pinned.size(), 1);
    EXPECT_FALSE(pinned[0].isVisible);
    // The snapshot already has the final frame: top-left corner at (20, 700).
    EXPECT_EQ(pinned[0].frame.x(), 20);
    EXPECT_EQ(pinned[0].frame.y() + pinned[0].frame.height(), 700);
    EXPECT_EQ(log.last(), QStringLiteral("changed"));
    EXPECT_EQ(manager.visibilityState(), PinnedStickerVisibilityState::allHidden);
}

TEST_F(PinnedImageManagerTest, ATopLeftCornerOffEveryScreenIsKept)
{
    const QUuid id = manager.pin(imagePayload({300, 200}), Options{.topLeft = QPointF(-2000, 3000)});
    EXPECT_EQ(session(id).frame(), QRectF(-2000, 2800, 300, 200));
}

TEST_F(PinnedImageManagerTest, OperationsOnAnUnknownIdStillReportAChangeExceptRevealAndClose)
{
    record();
    const QUuid unknown = QUuid::createUuid();
    manager.showSticker(unknown);
    manager.hideSticker(unknown);
    manager.setTextIsCode(true, unknown);
    EXPECT_EQ(log, (QStringList{"changed", "changed", "changed"}));
    log.clear();
    EXPECT_EQ(manager.revealSticker(unknown), std::nullopt);
    manager.closeSticker(unknown);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(PinnedImageManagerTest, HidingAndShowingAllFollowTheOverallVisibility)
{
    EXPECT_EQ(manager.visibilityState(), PinnedStickerVisibilityState::none);
    manager.toggleAllVisibility();
    const QList<QUuid> stickers{manager.pin(imagePayload({10, 10})), manager.pin(imagePayload({10, 10})),
                                manager.pin(imagePayload({10, 10}), Options{.allowsInitialKey = true})};
    manager.hideSticker(stickers[0]);
    manager.hideSticker(stickers[1]);
    EXPECT_EQ(manager.visibilityState(), PinnedStickerVisibilityState::someVisible);

    record();
    manager.toggleAllVisibility();
    for (const QUuid& id : stickers)
        EXPECT_FALSE(session(id).isVisible());
    EXPECT_EQ(manager.visibilityState(), PinnedStickerVisibilityState::allHidden);

    window(stickers[2]).isKey = false;
    manager.toggleAllVisibility();
    for (const QUuid& id : stickers) {
        EXPECT_TRUE(session(id).isVisible());
        EXPECT_FALSE(window(id).isKeyWindow());
        EXPECT_TRUE(window(id).keyFocusGate().suppressesPassiveKeyRestoration);
    }
    // Neither toggling nor hiding and showing all reports anything.
    manager.hideAll();
    manager.showAll();
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(PinnedImageManagerTest, RevealingMakesAStickerVisibleOpaqueEnoughOnScreenAndInFront)
{
    record();
    struct Case {
        const char* name;
        double opacity;
        QPointF topLeft;
        double expectedOpacity;
        QRectF expectedFrame;
    };
    const Case cases[] = {
        {.name = "faint and off screen",
         .opacity = 0.1,
         .topLeft = {2000, 900},
         .expectedOpacity = 1.0,
         .expectedFrame = {450, 350, 100, 100}},
        {.name = "at the floor, one point on screen",
         .opacity = 0.15,
         .topLeft = {999, 801},
         .expectedOpacity = 0.15,
         .expectedFrame = {999, 701, 100, 100}},
    };
    for (const Case& c : cases) {
        const QUuid id = manager.pin(imagePayload({100, 100}), Options{.opacity = c.opacity, .topLeft = c.topLeft});
        manager.hideSticker(id);
        log.clear();
        const auto frame = manager.revealSticker(id);
        EXPECT_EQ(frame, c.expectedFrame) << c.name;
        EXPECT_DOUBLE_EQ(session(id).opacity(), c.expectedOpacity) << c.name;
        EXPECT_TRUE(session(id).isVisible()) << c.name;
        EXPECT_FALSE(window(id).isKeyWindow()) << c.name;
        EXPECT_EQ(window(id).log.last(), QStringLiteral("orderFrontRegardless")) << c.name;
        EXPECT_EQ(log, QStringList{"changed"}) << c.name;
    }
}

TEST_F(PinnedImageManagerTest, ClosingReportsTheLastSnapshotWhileRegisteredThenDropsTheSticker)
{
    const QUuid kept = manager.pin(imagePayload({10, 10}));
    const QUuid closing = manager.pin(textPayload(QStringLiteral("bye")));
    record();
    manager.closeSticker(closing);
    EXPECT_EQ(log, (QStringList{"willClose " + closing.toString(), "changed"}));
    EXPECT_EQ(listedWhileClosing, 2);
    EXPECT_EQ(ids(manager.snapshots()), QList<QUuid>{kept});
    EXPECT_EQ(manager.stickerCount(), 1);
    EXPECT_EQ(manager.controller(closing), nullptr);
    StickerTestEnvironment::releaseClosed();
    EXPECT_EQ(test.windows.size(), 1);

    // Closing from the window itself (its close button, a double click) takes the
    // same path.
    log.clear();
    window(kept).close();
    EXPECT_EQ(log, (QStringList{"willClose " + kept.toString(), "changed"}));
    EXPECT_EQ(manager.visibilityState(), PinnedStickerVisibilityState::none);
}

TEST_F(PinnedImageManagerTest, LiveStickersTellWhatSnapshotsTellOfIdsAndVisibilityInPinningOrder)
{
    const auto fromSnapshots = [this] {
        QList<PinnedImageManager::LiveSticker> result;
        for (const auto& snapshot : manager.snapshots())
            result.append({snapshot.id, snapshot.isVisible});
        return result;
    };
    EXPECT_TRUE(manager.liveStickers().isEmpty());
    const QList<QUuid> stickers{manager.pin(imagePayload({10, 10})), manager.pin(textPayload(QStringLiteral("a"))),
                                manager.pin(imagePayload({10, 10}), Options{.startsHidden = true}),
                                manager.pin(imagePayload({30, 20}))};
    manager.hideSticker(stickers[1]);
    manager.closeSticker(stickers[0]);
    const QList<PinnedImageManager::LiveSticker> expected{{stickers[1], false},
                                                          {stickers[2], false},
                                                          {stickers[3], true}};
    EXPECT_EQ(fromSnapshots(), expected);
    EXPECT_EQ(manager.liveStickers(), expected);
    // While a sticker closes it is still one of them.
    QObject::connect(&manager, &PinnedImageManager::onStickerWillClose,
                     [&](const PinnedStickerSnapshot&) { EXPECT_EQ(manager.liveStickers(), fromSnapshots()); });
    manager.closeSticker(stickers[3]);
    EXPECT_EQ(manager.liveStickers(), expected.first(2));
}

TEST_F(PinnedImageManagerTest, ClosingAllReportsEachStickerOnce)
{
    for (int i = 0; i < 3; ++i)
        manager.pin(imagePayload({10, 10}));
    record();
    manager.closeAll();
    EXPECT_EQ(log.filter(QStringLiteral("willClose")).size(), 3);
    EXPECT_EQ(log.count(QStringLiteral("changed")), 3);
    EXPECT_EQ(manager.stickerCount(), 0);
}

TEST_F(PinnedImageManagerTest, StickersDropToTheNormalLevelAroundModalPanels)
{
    const QUuid a = manager.pin(imagePayload({10, 10}));
    const QUuid b = manager.pin(imagePayload({10, 10}));
    const int answer = manager.withStickersLowered([&] {
        EXPECT_EQ(window(a).level(), 0);
        EXPECT_EQ(window(b).level(), 0);
        return 42;
    });
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(window(a).level(), 25);
    EXPECT_EQ(window(b).level(), 25);

    // A sticker's own save panel lowers every sticker the same way.
    manager.controller(a)->callbacks().onWillPresentModal();
    EXPECT_EQ(window(b).level(), 0);
    manager.controller(a)->callbacks().onDidDismissModal();
    EXPECT_EQ(window(b).level(), 25);
}

TEST_F(PinnedImageManagerTest, CodeModeSwitchesOnlyTextStickersButAlwaysReports)
{
    const QUuid image = manager.pin(imagePayload({10, 10}));
    const QUuid text = manager.pin(textPayload(QStringLiteral("let x = 1")));
    record();
    manager.setTextIsCode(true, image);
    manager.setTextIsCode(true, text);
    EXPECT_FALSE(session(image).isCodeText());
    EXPECT_TRUE(session(text).isCodeText());
    EXPECT_EQ(log, (QStringList{"changed", "changed"}));
}

TEST_F(PinnedImageManagerTest, SuppressingPassiveKeyFocusTouchesOnlyVisibleStickers)
{
    const QUuid visible = manager.pin(imagePayload({10, 10}), Options{.allowsInitialKey = true});
    const QUuid hidden = manager.pin(imagePayload({10, 10}), Options{.allowsInitialKey = true});
    manager.hideSticker(hidden);
    window(hidden).allowUserInitiatedKey();
    manager.suppressPassiveKeyRestorationForVisiblePinnedWindows();
    EXPECT_TRUE(window(visible).keyFocusGate().suppressesPassiveKeyRestoration);
    EXPECT_FALSE(window(hidden).keyFocusGate().suppressesPassiveKeyRestoration);
}

TEST_F(PinnedImageManagerTest, AStoredTransformComesBackWithItsTopLeftCorner)
{
    PinnedStickerRestoreState state;
    state.baseSize = QSizeF(400, 120);
    state.textFontSize = 22;
    state.textIsCode = true;
    state.frameSize = QSizeF(400, 120);
    const QUuid id = manager.pin(textPayload(QStringLiteral("restored")),
                                 Options{.opacity = 0.5, .topLeft = QPointF(30, 760), .restoring = state});
    EXPECT_EQ(session(id).frame(), QRectF(30, 640, 400, 120));
    EXPECT_DOUBLE_EQ(session(id).textFontSize(), 22);
    EXPECT_TRUE(session(id).isCodeText());
    EXPECT_DOUBLE_EQ(session(id).opacity(), 0.5);
    const auto snapshot = manager.snapshots().first();
    EXPECT_EQ(snapshot.state.frameSize, QSizeF(400, 120));
    EXPECT_EQ(snapshot.state.textFontSize, 22);
}

TEST_F(PinnedImageManagerTest, AStickersCallbacksDoNothingOnceTheManagerIsGone)
{
    auto owned = std::make_unique<PinnedImageManager>(test.environment());
    const QUuid id = owned->pin(imagePayload({10, 10}));
    const auto callbacks = owned->controller(id)->callbacks();
    bool askedForItems = false;
    owned->extraContextMenuItems = [&](const QUuid&) {
        askedForItems = true;
        return QList<QAction*>{};
    };
    EXPECT_TRUE(callbacks.contextMenuExtras().isEmpty());
    EXPECT_TRUE(askedForItems);
    owned.reset();
    callbacks.onClose();
    callbacks.onHideAllRequested();
    callbacks.onToggleAllVisibilityRequested();
    callbacks.onWillPresentModal();
    EXPECT_TRUE(callbacks.contextMenuExtras().isEmpty());
}
