// What a dragged region corner snaps to, on a fake accessibility tree: the
// elements under the pointer innermost first and cut to the display, the
// window beneath last, nothing while switched off, and the handler snapping
// new regions and handle drags onto them.
#include "FakeAccessibilityTree.h"
#include "NebrikShared/Capture/Screenshot/RegionSelectionHandler.h"
#include "NebrikShared/Capture/Screenshot/RegionSnapCandidates.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "Platform/Defaults/UserDefaults.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using NebrikShared::Testing::FakeAccessibilityTree;

namespace {

// A display 1000 × 800 at the origin of a main display 800 high; the view is
// y up, the tree y down.
constexpr double mainHeight = 800;

struct SnapCandidatesTest : ::testing::Test {
    FakeAccessibilityTree tree;
    bool switchedOn = true;
    // The front window of process 42 over a window of process 7.
    QList<PickableWindow> windows{{3, 42, QRectF(100, 200, 600, 500), QRectF(100, 200, 600, 500)},
                                  {4, 7, QRectF(0, 0, 900, 750), QRectF(0, 0, 900, 750)}};
    Platform::ManualScheduler clock;
    std::unique_ptr<RegionSnapCandidates> candidates;

    void SetUp() override
    {
        tree.pid = 42;
        // A pane reaching past the display's right edge, a button in it and a 6-point icon.
        tree.nodes = {
            {QStringLiteral("pane"), {{}, QRectF(120, 120, 900, 300), QStringLiteral("panel"), {}}},
            {QStringLiteral("button"),
             {QStringLiteral("pane"), QRectF(150, 150, 100, 30), QStringLiteral("push button"), {}}},
            {QStringLiteral("icon"), {QStringLiteral("pane"), QRectF(300, 300, 6, 40), QStringLiteral("icon"), {}}},
        };
        RegionSnapCandidates::Environment env;
        env.tree = &tree;
        env.displayFrame = QRectF(0, 0, 1000, 800);
        env.mainDisplayHeight = mainHeight;
        env.windows = [this] { return windows; };
        env.switchedOn = [this] { return switchedOn; };
        env.clock = &clock;
        candidates = std::make_unique<RegionSnapCandidates>(env);
    }
    // A point of the tree (y down) in the view (y up).
    static QPointF view(double x, double y) { return {x, mainHeight - y}; }
};

}  // namespace

TEST_F(SnapCandidatesTest, ElementsInnermostFirstCutToTheDisplayThenTheWindowBeneath)
{
    // On the button: the button, its pane cut at the display's edge, the window.
    EXPECT_EQ(candidates->at(view(160, 160)),
              (QList<QRectF>{QRectF(150, 620, 100, 30), QRectF(120, 380, 880, 300), windows[0].rect}));
    // On the icon, too small to be a candidate: its pane and the window.
    EXPECT_EQ(candidates->at(view(302, 310)), (QList<QRectF>{QRectF(120, 380, 880, 300), windows[0].rect}));
    // Over another program with nothing on the bus: its window alone.
    EXPECT_EQ(candidates->at(QPointF(50, 50)), QList<QRectF>{windows[1].rect});
    // Over no window: nothing.
    EXPECT_TRUE(candidates->at(QPointF(950, 780)).isEmpty());
}

TEST_F(SnapCandidatesTest, WithoutTheBusTheWindowIsTheOnlyCandidateAndSwitchedOffThereIsNone)
{
    tree.trusted = false;
    EXPECT_EQ(candidates->at(view(160, 160)), QList<QRectF>{windows[0].rect});
    EXPECT_EQ(tree.hits, 0);

    tree.trusted = true;
    switchedOn = false;
    EXPECT_TRUE(candidates->at(view(160, 160)).isEmpty());

    // A build without element detection offers no switch and never snaps.
    switchedOn = true;
    BuildTarget::setCurrentForTesting(BuildTarget{BuildProduct::zelvar, BuildChannel::appStore});
    EXPECT_TRUE(candidates->at(view(160, 160)).isEmpty());
    BuildTarget::setCurrentForTesting(std::nullopt);
}

TEST_F(SnapCandidatesTest, AProgramThatOverranIsLeftAloneForASecond)
{
    tree.overrun = true;
    EXPECT_EQ(candidates->at(view(160, 160)), QList<QRectF>{windows[0].rect});
    tree.overrun = false;
    clock.advance(0.9);
    EXPECT_EQ(candidates->at(view(170, 160)), QList<QRectF>{windows[0].rect});
    EXPECT_EQ(tree.hits, 1);
    clock.advance(0.2);
    EXPECT_EQ(candidates->at(view(170, 160)).size(), 3);
    EXPECT_EQ(tree.hits, 2);
}

TEST(RegionSnapCandidates, TheSwitchIsOnUnlessAFalseBooleanIsStored)
{
    struct Case {
        const char* name;
        QVariant stored;
        bool on;
    };
    const Case cases[] = {
        {"absent", QVariant(), true},
        {"true", true, true},
        {"false", false, false},
        {"not a Boolean", QStringLiteral("no"), true},
    };
    for (const Case& c : cases) {
        Platform::UserDefaults defaults;
        if (c.stored.isValid())
            defaults.set(QStringLiteral("screenshotElementSnap"), c.stored);
        EXPECT_EQ(RegionSnapCandidates::switchedOn(defaults), c.on) << c.name;
    }
}

TEST(RegionSnapCandidates, AHandleDraggedNearAnEdgeSnapsUnlessAModifierOrTheKeyboardMovedIt)
{
    const auto committed = [] {
        auto handler =
            std::make_unique<RegionSelectionHandler>(RegionSelectionHandler::Mode::annotate, QSizeF(640, 400), 1);
        handler->attachFrozen();
        handler->enterAnnotating(QRectF(100, 100, 200, 100));
        return handler;
    };
    // Option resizes about the centre; without a source that is where the edge goes.
    const std::unique_ptr<RegionSelectionHandler> plain = committed();
    plain->press({300, 150}, {}, 1);
    plain->drag({406, 150}, {false, true, false});
    const std::optional<QRectF> aboutTheCentre = plain->pendingRegion();

    const std::unique_ptr<RegionSelectionHandler> owned = committed();
    RegionSelectionHandler& handler = *owned;
    QList<QPointF> asked;
    handler.setSnapCandidateSource([&](QPointF p) {
        asked << p;
        return QList<QRectF>{QRectF(50, 40, 360, 300)};
    });
    // The right edge bar dragged to 5 points short of the window's right edge.
    // (Without a resize hook the committed region stays where it was.)
    const QPointF edge(300, 150);
    handler.press(edge, {}, 1);
    handler.drag({405, 150}, {});
    EXPECT_EQ(handler.pendingRegion(), QRectF(100, 100, 310, 100));
    // Option reshapes instead: no snap.
    handler.drag({406, 150}, {false, true, false});
    EXPECT_EQ(handler.pendingRegion(), aboutTheCentre);
    handler.release({406, 150}, {false, true, false});

    // A keyboard step ends snapping for the rest of that drag, from the snapped edge.
    handler.press(edge, {}, 1);
    handler.drag({405, 150}, {});
    EXPECT_EQ(handler.pendingRegion()->right(), 410);
    EXPECT_EQ(handler.nudgeHandleDrag(-1, 0, {405, 150}), QPointF(409, 150));
    handler.drag({404, 150}, {});
    EXPECT_EQ(handler.pendingRegion()->right(), 404);
    handler.release({404, 150}, {});
    // A new handle drag snaps again.
    handler.press(edge, {}, 1);
    handler.drag({407, 150}, {});
    EXPECT_EQ(handler.pendingRegion()->right(), 410);
    EXPECT_EQ(asked.size(), 3);
}
