// Element picking on a fake accessibility tree: the chain and its merging of
// same-sized containers, the 8-point minimum, coarse answers asked again, the
// 4-point spacing of queries, programs that overrun, and stepping levels.
#include "FakeAccessibilityTree.h"
#include "NebrikShared/Capture/Screenshot/RegionElementMode.h"
#include "NebrikShared/Shared/System/BuildTarget.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using NebrikShared::Testing::FakeAccessibilityTree;

namespace {

// A display 1000 × 800 at the origin of a main display 800 high; the view is
// y up, the tree y down.
constexpr double mainHeight = 800;

struct ElementModeTest : ::testing::Test {
    FakeAccessibilityTree tree;
    Platform::ManualScheduler clock;
    QList<PickableWindow> windows{{7, 42, QRectF(100, 200, 600, 500), QRectF(100, 200, 600, 500)}};
    QList<std::pair<QPointF, std::optional<PickableWindow>>> changes;
    std::unique_ptr<RegionElementMode> mode;

    void SetUp() override
    {
        tree.pid = 42;
        // The window, a pane in it, a same-sized wrapper of a button, the button.
        tree.nodes = {
            {QStringLiteral("window"), {{}, QRectF(100, 100, 600, 500), QStringLiteral("frame"), {}}},
            {QStringLiteral("pane"),
             {QStringLiteral("window"), QRectF(120, 120, 400, 300), QStringLiteral("panel"), {}}},
            {QStringLiteral("wrap"), {QStringLiteral("pane"), QRectF(149, 149, 102, 31), QStringLiteral("filler"), {}}},
            {QStringLiteral("button"),
             {QStringLiteral("wrap"), QRectF(150, 150, 100, 30), QStringLiteral("push button"), QStringLiteral("OK")}},
            {QStringLiteral("tiny"), {QStringLiteral("pane"), QRectF(300, 300, 6, 40), QStringLiteral("icon"), {}}},
        };
        RegionElementMode::Environment env;
        env.tree = &tree;
        env.clock = &clock;
        env.displayFrame = QRectF(0, 0, 1000, 800);
        env.mainDisplayHeight = mainHeight;
        env.windows = [this] { return windows; };
        env.changed = [this](QPointF p, std::optional<PickableWindow> w) { changes.append({p, w}); };
        mode = std::make_unique<RegionElementMode>(env);
    }
    // A point of the tree (y down) in the view (y up).
    static QPointF view(double x, double y) { return {x, mainHeight - y}; }
    QList<QRectF> rects() const
    {
        QList<QRectF> out;
        for (const auto& e : mode->chain())
            out << e.rect;
        return out;
    }
};

}  // namespace

TEST_F(ElementModeTest, TheChainRunsOutwardsAndSkipsSameSizedContainers)
{
    ASSERT_TRUE(mode->enter(view(160, 160)));
    // Button, pane, window: the wrapper is within 2 pixels of the button.
    EXPECT_EQ(rects(),
              (QList<QRectF>{QRectF(150, 620, 100, 30), QRectF(120, 380, 400, 300), QRectF(100, 200, 600, 500)}));
    EXPECT_EQ(mode->highlighted()->element.path, QStringLiteral("button"));
    EXPECT_FALSE(mode->isCoarse());
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.last().second, std::nullopt);

    EXPECT_TRUE(mode->step(+1));
    EXPECT_TRUE(mode->step(+5));
    EXPECT_EQ(mode->index(), 2);
    EXPECT_FALSE(mode->step(+1));
    EXPECT_TRUE(mode->step(-9));
    EXPECT_EQ(mode->index(), 0);
    EXPECT_FALSE(mode->step(-1));
}

TEST_F(ElementModeTest, ElementsUnderEightPointsAfterClippingAreNotOffered)
{
    mode->enter(view(302, 310));
    EXPECT_EQ(mode->highlighted()->element.path, QStringLiteral("pane"));
    // Cut by the display's edge to 5 points high: not offered.
    tree.nodes[QStringLiteral("edge")] = {QStringLiteral("window"),
                                          QRectF(400, 795, 50, 20),
                                          QStringLiteral("label"),
                                          {}};
    windows.append({8, 42, QRectF(300, 0, 400, 100), QRectF(300, 0, 400, 100)});
    mode->detect(view(410, 797));
    ASSERT_FALSE(mode->chain().isEmpty());
    EXPECT_NE(mode->chain().first().rect.height(), 5);
    EXPECT_EQ(mode->highlighted()->element.path, QStringLiteral("window"));
}

TEST_F(ElementModeTest, QueriesWaitForFourPointsOfTravel)
{
    mode->enter(view(160, 160));
    const int before = tree.hits;
    mode->detect(view(163, 160));
    EXPECT_EQ(tree.hits, before);
    mode->detect(view(164, 160));
    EXPECT_EQ(tree.hits, before + 1);
}

TEST_F(ElementModeTest, ACoarseAnswerIsAskedAgainFiveTimesAtMost)
{
    // Only the window itself answers: coarse (at least 0.6 of the window both ways).
    tree.nodes = {{QStringLiteral("window"), {{}, QRectF(100, 100, 600, 500), QStringLiteral("frame"), {}}}};
    mode->enter(view(300, 300));
    EXPECT_TRUE(mode->isCoarse());
    const int first = tree.hits;
    // Each retry waits 0.2 s longer than the one before.
    double t = 0;
    int hits = first;
    for (const double at : {0.2, 0.6, 1.2, 2.0, 3.0}) {
        clock.advance(at - 0.01 - t);
        EXPECT_EQ(tree.hits, hits) << at;
        clock.advance(0.02);
        EXPECT_EQ(tree.hits, ++hits) << at;
        t = at + 0.01;
    }
    clock.advance(10);
    EXPECT_EQ(tree.hits, first + 5);

    // A later coarse answer on the same overlay wakes nothing again.
    mode->detect(view(500, 500));
    clock.advance(5);
    EXPECT_EQ(tree.hits, first + 6);
}

TEST_F(ElementModeTest, RetriesStopOnceAFinerElementAppears)
{
    const auto full = tree.nodes;
    tree.nodes = {{QStringLiteral("window"), {{}, QRectF(100, 100, 600, 500), QStringLiteral("frame"), {}}}};
    mode->enter(view(160, 160));
    clock.advance(0.2);
    tree.nodes = full;
    clock.advance(0.4);
    EXPECT_FALSE(mode->isCoarse());
    EXPECT_EQ(mode->highlighted()->element.path, QStringLiteral("button"));
    const int hits = tree.hits;
    clock.advance(5);
    EXPECT_EQ(tree.hits, hits);
}

TEST_F(ElementModeTest, NoElementLeavesTheWindowPickableAndAWebAreaIsCoarse)
{
    tree.nodes.clear();
    mode->enter(view(300, 300));
    EXPECT_TRUE(mode->chain().isEmpty());
    ASSERT_TRUE(changes.last().second);
    EXPECT_EQ(changes.last().second->id, 7u);

    mode->exit();
    tree.nodes = {{QStringLiteral("web"), {{}, QRectF(200, 200, 100, 100), ElementDetector::webAreaRole, {}}}};
    mode->enter(view(250, 250));
    EXPECT_TRUE(mode->isCoarse());
    EXPECT_EQ(mode->chain().size(), 1);
}

TEST_F(ElementModeTest, AProgramThatOverrunsIsLeftAloneForASecond)
{
    tree.overrun = true;
    mode->enter(view(160, 160));
    EXPECT_EQ(tree.hits, 1);
    tree.overrun = false;
    // Within the second: the window stays pickable as a whole, nothing is asked.
    clock.advance(0.9);
    mode->detect(view(300, 300));
    EXPECT_EQ(tree.hits, 1);
    EXPECT_TRUE(mode->chain().isEmpty());
    EXPECT_EQ(changes.last().second->id, 7u);
    // After it the program is asked again, and its answer is lit.
    clock.advance(0.2);
    mode->detect(view(160, 160));
    EXPECT_EQ(tree.hits, 2);
    EXPECT_EQ(rects().value(0), QRectF(150, 620, 100, 30));
    // An overrun answer is not taken for a tree still being built: no retries follow.
    tree.overrun = true;
    mode->detect(view(300, 300));
    clock.advance(5);
    EXPECT_EQ(tree.hits, 3);
}

TEST_F(ElementModeTest, NoTrustTheAppStoreOrACommandHeldAtTheStartKeepItOff)
{
    mode->setArmed(false);
    EXPECT_FALSE(mode->enter(view(160, 160)));
    mode->setArmed(true);
    tree.trusted = false;
    EXPECT_FALSE(mode->enter(view(160, 160)));
    tree.trusted = true;
    BuildTarget::setCurrentForTesting(BuildTarget{BuildProduct::zelvar, BuildChannel::appStore});
    EXPECT_FALSE(mode->enter(view(160, 160)));
    BuildTarget::setCurrentForTesting(std::nullopt);
    EXPECT_TRUE(mode->enter(view(160, 160)));
    // Trust lost while on: the notice, and the window stays pickable.
    tree.trusted = false;
    mode->detect(view(300, 300));
    EXPECT_TRUE(mode->needsPermission());
    EXPECT_FALSE(mode->highlighted());
}

TEST(ElementDetector, TextIsTheFirstOfferedThatIsNotBlank)
{
    FakeAccessibilityTree tree;
    tree.nodes = {{QStringLiteral("b"),
                   {{}, QRectF(0, 0, 10, 10), QStringLiteral("push button"), QStringLiteral(" OK ")}},
                  {QStringLiteral("e"), {{}, QRectF(0, 0, 10, 10), QStringLiteral("label"), QString()}}};
    EXPECT_EQ(ElementDetector::text(tree, FakeAccessibilityTree::ref(QStringLiteral("b"))), QStringLiteral(" OK "));
    EXPECT_EQ(ElementDetector::text(tree, FakeAccessibilityTree::ref(QStringLiteral("e"))), std::nullopt);
}
