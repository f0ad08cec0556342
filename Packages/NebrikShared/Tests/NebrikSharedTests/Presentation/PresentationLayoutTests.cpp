// The pure geometry of presentation mode, in the model's y-up coordinates: the
// toolbar's stored place, its docking edges, the lens beside the pointer and
// the displays a scope presents.
#include "NebrikShared/Presentation/PresentationLayout.h"
#include "NebrikShared/Presentation/PresentationMagnifierGeometry.h"
#include "NebrikShared/Presentation/PresentationToolbarModel.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <vector>

using namespace NebrikShared;
namespace Layout = PresentationLayout;
using Dock = PresentationToolbarDock;

TEST(PresentationLayout, TheRelativeOriginRoundTrips)
{
    const QRectF frame(0, 0, 1440, 875);
    const QSizeF bar(400, 44);
    EXPECT_EQ(Layout::toolbarOrigin(QPointF(0.5, 1), bar, frame), QPointF(520, 819));
    EXPECT_EQ(Layout::toolbarRelativeOrigin(QPointF(520, 819), bar, frame), QPointF(0.5, 1));
    EXPECT_EQ(Layout::defaultToolbarOrigin(bar, frame), QPointF(520, 819));
    // A bar wider than the frame less the margins sits 12 in, and stores 0.
    const QSizeF wide(1430, 44);
    EXPECT_EQ(Layout::toolbarOrigin(QPointF(0.8, 0), wide, frame).x(), 12);
    EXPECT_EQ(Layout::toolbarRelativeOrigin(QPointF(300, 12), wide, frame).x(), 0);
    EXPECT_EQ(Layout::clampedToolbarOrigin(QPointF(-50, 5000), QSizeF(300, 40), QRectF(0, 25, 1440, 850)),
              QPointF(12, 823));
}

TEST(PresentationLayout, TheDockEdge)
{
    const QRectF f(0, 0, 1000, 800);
    struct Case {
        const char* name;
        QPointF pointer;
        std::optional<QPointF> start;
        double threshold;
        std::optional<Layout::HorizontalBar> bar;
        std::optional<Dock> expected;
    };
    const QList<Case> cases{
        // Ratios 0.5 (top) and 0.67 (left).
        {"top by ratio", {40, 770}, std::nullopt, 60, std::nullopt, Dock::top},
        {"tie goes to top", {30, 770}, std::nullopt, 60, std::nullopt, Dock::top},
        {"moving away from the top", {500, 770}, QPointF(500, 780), 60, std::nullopt, std::nullopt},
        {"moving toward the top", {500, 780}, QPointF(500, 770), 60, std::nullopt, Dock::top},
        {"far from every edge", {500, 400}, std::nullopt, 60, std::nullopt, std::nullopt},
        {"left within 160", {150, 400}, std::nullopt, 160, std::nullopt, Dock::left},
        // A 600-wide bar held 12 from its left: the right edge counts within 388.
        {"right within 388", {1000 - 388, 400}, std::nullopt, 60, Layout::HorizontalBar{600, 12}, Dock::right},
        {"right beyond 388", {1000 - 389, 400}, std::nullopt, 60, Layout::HorizontalBar{600, 12}, std::nullopt},
        {"right at 160 too", {1000 - 388, 400}, std::nullopt, 160, Layout::HorizontalBar{600, 12}, Dock::right},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Layout::dockEdge(c.pointer, c.start, f, c.threshold, c.bar), c.expected) << c.name;
    EXPECT_EQ(Layout::rightThreshold(60, 600, 12), 388);
    EXPECT_EQ(Layout::rightThreshold(160, 600, 12), 388);
}

TEST(PresentationLayout, DockedFramesAndTheirAlong)
{
    const QRectF f(0, 0, 1000, 800);
    const QSizeF column(44, 300);
    EXPECT_EQ(Layout::dockedFrame(Dock::right, column, 0, f), QRectF(944, 12, 44, 300));
    EXPECT_EQ(Layout::dockedFrame(Dock::right, column, 1, f).y(), 488);
    EXPECT_EQ(Layout::dockedFrame(Dock::right, column, 2, f), Layout::dockedFrame(Dock::right, column, 1, f));
    EXPECT_EQ(Layout::dockedFrame(Dock::left, column, 0.5, f), QRectF(12, 250, 44, 300));
    const QSizeF row(400, 44);
    EXPECT_EQ(Layout::dockedFrame(Dock::top, row, 0.5, f), QRectF(300, 744, 400, 44));
    EXPECT_EQ(Layout::dockedFrame(Dock::bottom, row, 0, f), QRectF(12, 12, 400, 44));
    // And back: a docked frame's along is the along it was made with.
    EXPECT_DOUBLE_EQ(Layout::dockAlong(Layout::dockedFrame(Dock::left, column, 0.3, f), Dock::left, f), 0.3);
    EXPECT_DOUBLE_EQ(Layout::dockAlong(Layout::dockedFrame(Dock::top, row, 0.7, f), Dock::top, f), 0.7);
    // A bar exactly as wide as the inset frame.
    EXPECT_EQ(Layout::dockAlong(QRectF(12, 744, 976, 44), Dock::top, f), 0);
}

TEST(PresentationLayout, DisplaysAndConversions)
{
    using Scope = PresentationScope;
    EXPECT_EQ(Layout::displaysToPresent(Scope::currentScreen, 7u, 3u, {3, 5}), QList<uint32_t>{3});
    EXPECT_EQ(Layout::displaysToPresent(Scope::currentScreen, 5u, 3u, {3, 5}), QList<uint32_t>{5});
    EXPECT_EQ(Layout::displaysToPresent(Scope::currentScreen, 7u, std::nullopt, {3, 5}), QList<uint32_t>{3});
    EXPECT_EQ(Layout::displaysToPresent(Scope::currentScreen, 7u, 3u, {}), QList<uint32_t>{});
    EXPECT_EQ(Layout::displaysToPresent(Scope::allScreens, 7u, 3u, {3, 5}), (QList<uint32_t>{3, 5}));
    EXPECT_EQ(Layout::cgRect(QRectF(10, 700, 100, 50), 1080), QRectF(10, 330, 100, 50));
    EXPECT_EQ(Layout::displayLocalRect(QRectF(1930, 700, 100, 50), QRectF(1920, 0, 1280, 1024)),
              QRectF(10, 274, 100, 50));
}

TEST(PresentationMagnifier, TheLensBesideThePointer)
{
    namespace M = PresentationMagnifierGeometry;
    const QList<Platform::ScreenInfo> screens{{QStringLiteral("a"), QRectF(0, 0, 1000, 800), QRectF(0, 0, 1000, 770),
                                               1},
                                              {QStringLiteral("b"), QRectF(1000, 0, 800, 600),
                                               QRectF(1000, 0, 800, 600), 1}};
    const QSizeF lens(260, 260);
    EXPECT_EQ(M::sourceSide(2.5), 104);
    EXPECT_EQ(M::sourceSide(1), 260);
    EXPECT_EQ(M::sourceSide(0.5), 260);
    // Up and right, 104/2 + 12 = 64 clear of the pointer.
    EXPECT_EQ(M::origin(QPointF(300, 300), lens, 2.5, screens), QPointF(364, 364));
    // Near the right edge it goes left, near the top below.
    EXPECT_EQ(M::origin(QPointF(900, 300), lens, 2.5, screens), QPointF(900 - 64 - 260, 364));
    EXPECT_EQ(M::origin(QPointF(300, 700), lens, 2.5, screens), QPointF(364, 700 - 64 - 260));
    // At zoom 1 the gap is 142.
    EXPECT_EQ(M::origin(QPointF(300, 300), lens, 1, screens), QPointF(442, 442));
    // On the second screen its own visible frame bounds it.
    EXPECT_EQ(M::origin(QPointF(1700, 100), lens, 2.5, screens), QPointF(1700 - 64 - 260, 164));
    EXPECT_FALSE(M::lensCoversSample(QPointF(900, 700), lens, 2.5, screens));
    // In a corner, flipped both ways, it is clamped into the frame and covers the sample.
    const QList<Platform::ScreenInfo> small{{QStringLiteral("s"), QRectF(0, 0, 300, 300), QRectF(0, 0, 300, 300), 1}};
    EXPECT_EQ(M::origin(QPointF(290, 290), lens, 2.5, small), QPointF(0, 0));
    EXPECT_TRUE(M::lensCoversSample(QPointF(290, 290), lens, 2.5, small));
    // The top-right corner of a frame: below and left of the pointer, inside.
    EXPECT_EQ(PresentationLayout::magnifierOrigin(QPointF(1000, 800), lens, 64, QRectF(0, 0, 1000, 800)),
              QPointF(1000 - 64 - 260, 800 - 64 - 260));
}

TEST(PresentationToolbarModel, StartsPlainAndTellsEveryAssignment)
{
    PresentationToolbarModel model;
    EXPECT_EQ(model.mode(), PresentationInputMode::passthrough);
    EXPECT_EQ(model.tool(), LiveAnnotationTool::pen);
    EXPECT_EQ(model.color(), NebrikAnnotation::RGBAColor::redColor());
    EXPECT_EQ(model.backdrop(), LiveAnnotationBackdrop::none);
    EXPECT_FALSE(model.magnifier() || model.effectsOn() || model.hasInk() || model.isVertical());
    EXPECT_FALSE(model.exitHotkey());
    EXPECT_FALSE(isDrawing(PresentationInputMode::passthrough));
    EXPECT_TRUE(isDrawing(PresentationInputMode::annotate) && isDrawing(PresentationInputMode::transient));
    EXPECT_EQ(PresentationToolbarModel::palette().size(), 6);
    EXPECT_EQ(PresentationToolbarModel::palette().last(), NebrikAnnotation::RGBAColor::blackColor());

    QSignalSpy tool(&model, &PresentationToolbarModel::toolChanged);
    QSignalSpy ink(&model, &PresentationToolbarModel::hasInkChanged);
    QSignalSpy vertical(&model, &PresentationToolbarModel::isVerticalChanged);
    model.setTool(LiveAnnotationTool::pen);
    model.setHasInk(false);
    model.setVertical(true);
    EXPECT_EQ(tool.count(), 1);
    EXPECT_EQ(ink.count(), 1);
    EXPECT_EQ(vertical.count(), 1);
    EXPECT_TRUE(model.isVertical());
}

TEST(PresentationToolbarModel, EachFieldSetToTheValueItHoldsTellsOnceAndOnlyItself)
{
    using Model = PresentationToolbarModel;
    struct Field {
        const char* name;
        void (Model::*signal)();
        std::function<void(Model&)> setSame;
    };
    const Field fields[] = {
        {"mode", &Model::modeChanged, [](Model& m) { m.setMode(m.mode()); }},
        {"tool", &Model::toolChanged, [](Model& m) { m.setTool(m.tool()); }},
        {"color", &Model::colorChanged, [](Model& m) { m.setColor(m.color()); }},
        {"backdrop", &Model::backdropChanged, [](Model& m) { m.setBackdrop(m.backdrop()); }},
        {"magnifier", &Model::magnifierChanged, [](Model& m) { m.setMagnifier(m.magnifier()); }},
        {"effectsOn", &Model::effectsOnChanged, [](Model& m) { m.setEffectsOn(m.effectsOn()); }},
        {"hasInk", &Model::hasInkChanged, [](Model& m) { m.setHasInk(m.hasInk()); }},
        {"isVertical", &Model::isVerticalChanged, [](Model& m) { m.setVertical(m.isVertical()); }},
        {"exitHotkey", &Model::exitHotkeyChanged, [](Model& m) { m.setExitHotkey(m.exitHotkey()); }},
    };
    // From the initial values and from values of a running presentation.
    const std::function<void(Model&)> starts[] = {
        [](Model&) {},
        [](Model& m) {
            m.setMode(PresentationInputMode::transient);
            m.setTool(LiveAnnotationTool::laser);
            m.setColor(NebrikAnnotation::RGBAColor::blueColor());
            m.setBackdrop(LiveAnnotationBackdrop::blackboard);
            m.setMagnifier(true);
            m.setEffectsOn(true);
            m.setHasInk(true);
            m.setVertical(true);
            m.setExitHotkey(QStringLiteral("Ctrl+Alt+P"));
        },
    };
    for (const auto& start : starts) {
        for (const Field& field : fields) {
            Model model;
            start(model);
            std::vector<std::unique_ptr<QSignalSpy>> spies;
            for (const Field& each : fields)
                spies.push_back(std::make_unique<QSignalSpy>(&model, each.signal));
            field.setSame(model);
            for (size_t i = 0; i < std::size(fields); ++i)
                EXPECT_EQ(spies[i]->count(), fields[i].name == field.name ? 1 : 0)
                    << "setting " << field.name << ", told " << fields[i].name;
        }
    }
}
