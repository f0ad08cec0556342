// The inline annotation stage over a stand-in overlay widget: the canvas at
// the region, the bar under it, the finished picture with its corners cut,
// and a region change that keeps the annotations where they are on screen.
#include "NebrikAnnotation/AnnotationElement.h"
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasView.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionFloatingBar.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionInlineStage.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionQRBadge.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Windows/WindowStack.h"

#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace NebrikShared;

TEST(RegionInlineStage, TheElementOffsetFollowsTheRegionInImagePixels)
{
    // 10 points right at scale 2: the annotations move 20 pixels left in the new picture.
    EXPECT_EQ(RegionInlineStage::elementOffsetPixels(QRectF(100, 100, 50, 50), QRectF(110, 100, 50, 50), 2, 800),
              QSizeF(-20, 0));
    // 10 points up (y up) is 20 pixels further down in the new picture.
    EXPECT_EQ(RegionInlineStage::elementOffsetPixels(QRectF(100, 100, 50, 50), QRectF(100, 110, 50, 50), 2, 800),
              QSizeF(0, 20));
}

TEST(RegionInlineStage, AQRBadgeSitsOnTheCodesTopRightCornerInsideTheRegion)
{
    const QRectF region(100, 100, 200, 100);
    // A code in the top-right corner: pulled in, 2 points from the top and right edges.
    EXPECT_EQ(RegionQRBadge::frameFor(QRectF(0.8, 0.6, 0.2, 0.4), region), QRectF(274, 174, 24, 24));
    // One in the middle: centred on its top-right corner.
    EXPECT_EQ(RegionQRBadge::frameFor(QRectF(0.25, 0.25, 0.25, 0.5), region), QRectF(188, 163, 24, 24));
    // Bottom-left: kept 2 points in from the left and bottom.
    EXPECT_EQ(RegionQRBadge::frameFor(QRectF(0, 0, 0.01, 0.01), region), QRectF(102, 102, 24, 24));
    // A code the region's right and top edges cut reaches past them: its badge stays inside.
    const QRectF cut = RegionQRBadge::frameFor(QRectF(0.7, 0.3, 0.5, 0.9), region);
    EXPECT_EQ(cut, QRectF(274, 174, 24, 24));
    EXPECT_EQ(RegionQRBadge::visiblePart(cut, region), cut);
    // A region too small for a badge shows only the badge's part inside it.
    const QRectF tiny(100, 100, 20, 16);
    const QRectF squeezed = RegionQRBadge::frameFor(QRectF(0, 0, 1, 1), tiny);
    EXPECT_EQ(RegionQRBadge::visiblePart(squeezed, tiny), QRectF(100, 100, 18, 14));
}

class RegionInlineStageView : public ::testing::Test {
protected:
    RegionInlineStageView()
        : defaults(dir.filePath(QStringLiteral("defaults.json")))
        , screens({{QStringLiteral("A"), QRectF(0, 0, 800, 600), QRectF(0, 0, 800, 600), 1}})
    {
        overlay.resize(800, 600);
    }
    std::unique_ptr<RegionInlineStage> open(const QRectF& region, double radius = 8)
    {
        QImage picture(int(region.width()), int(region.height()), QImage::Format_ARGB32);
        picture.fill(QColor(20, 90, 200));
        RegionInlineStageServices services{&defaults, &screens, &Platform::Pasteboard::withName(QStringLiteral("t")),
                                           &NebrikAnnotation::PixelBufferPool::shared()};
        RegionInlineStage::Hooks hooks;
        hooks.toWidget = [](const QRectF& v) { return QRectF(v.x(), 600 - v.bottom(), v.width(), v.height()); };
        hooks.cornerRadius = [radius] { return radius; };
        hooks.onFinish = [this](const AnnotationResult& result) { results.push_back(result); };
        return std::make_unique<RegionInlineStage>(overlay, QSizeF(800, 600), 1, region, picture, scheduler,
                                                   Platform::WindowStack::shared(), std::move(services),
                                                   std::move(hooks));
    }

    QTemporaryDir dir;
    Platform::UserDefaults defaults;
    Platform::FixedScreenList screens;
    Platform::ManualScheduler scheduler;
    QWidget overlay;
    std::vector<AnnotationResult> results;
};

TEST_F(RegionInlineStageView, TheCanvasCoversTheRegionAndTheBarSitsUnderIt)
{
    const auto stage = open(QRectF(100, 300, 300, 200));
    ASSERT_TRUE(stage->canvas());
    EXPECT_EQ(stage->canvas()->geometry(), QRect(100, 100, 300, 200));
    const std::optional<QRectF> bar = stage->barFrame();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->bottom(), 290);
    EXPECT_GE(bar->width(), 360);
    EXPECT_EQ(stage->editor().tool(), NebrikAnnotation::AnnotationTool::select);
}

TEST_F(RegionInlineStageView, FinishingHandsOnThePictureWithItsCornersCut)
{
    const auto stage = open(QRectF(100, 300, 300, 200));
    stage->finish(AnnotationAction::save);
    ASSERT_EQ(results.size(), 1u);
    const auto* finished = std::get_if<AnnotationFinished>(&results[0]);
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->action, AnnotationAction::save);
    const QImage png = QImage::fromData(finished->png, "png");
    EXPECT_EQ(png.size(), QSize(300, 200));
    EXPECT_EQ(png.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(png.pixelColor(150, 100), QColor(20, 90, 200));

    // Without a radius the corners stay.
    const auto square = open(QRectF(100, 300, 300, 200), 0);
    square->finish(AnnotationAction::copy);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(QImage::fromData(std::get<AnnotationFinished>(results[1]).png, "png").pixelColor(0, 0).alpha(), 255);
}

// The picture travels beside its PNG, square or rounded, exactly what the PNG
// holds, so a drop shadow need not decode the PNG again.
TEST_F(RegionInlineStageView, ThePictureTravelsBesideItsPNG)
{
    for (const double radius : {0.0, 8.0}) {
        SCOPED_TRACE(radius);
        results.clear();
        const auto stage = open(QRectF(100, 300, 300, 200), radius);
        stage->finish(AnnotationAction::copy);
        ASSERT_EQ(results.size(), 1u);
        const AnnotationFinished& finished = std::get<AnnotationFinished>(results[0]);
        ASSERT_FALSE(finished.image.isNull());
        const QImage picture = finished.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage png = QImage::fromData(finished.png, "png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(picture, png);
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), radius > 0 ? 0 : 255);
        EXPECT_EQ(picture.pixelColor(150, 100), QColor(20, 90, 200));
    }
}

TEST_F(RegionInlineStageView, ARegionChangeMovesTheCanvasAndKeepsTheAnnotationsOnScreen)
{
    const auto stage = open(QRectF(100, 300, 300, 200));
    NebrikAnnotation::AnnotationElement element{QUuid::createUuid(), NebrikAnnotation::AnnotationKindCase::rectangle,
                                                NebrikAnnotation::Geometry::rect(QRectF(50, 40, 30, 20))};
    NebrikAnnotation::AnnotationDocument document = stage->editor().document();
    document.elements.append(element);
    stage->editor().setDocument(document);

    QImage moved(300, 200, QImage::Format_ARGB32);
    moved.fill(Qt::white);
    // 10 points right and 10 up.
    stage->applyRegionChange(QRectF(100, 300, 300, 200), QRectF(110, 310, 300, 200), moved);
    EXPECT_EQ(stage->canvas()->geometry(), QRect(110, 90, 300, 200));
    EXPECT_EQ(stage->region(), QRectF(110, 310, 300, 200));
    ASSERT_EQ(stage->editor().document().elements.size(), 1);
    const auto* rect = stage->editor().document().elements[0].geometry.asRect();
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->rect.topLeft(), QPointF(40, 50));
    EXPECT_EQ(stage->editor().document().base.pixelColor(0, 0), QColor(Qt::white));
}

// What shows of a code's badge stays inside the region: over the dimmed screen
// and the toolbar beside it nothing of it is drawn or clicked.
TEST_F(RegionInlineStageView, QRBadgesShowOnlyInsideTheRegion)
{
    struct Case {
        const char* name;
        QRectF region;
        QRectF code;
        bool whole;
    };
    const QList<Case> cases = {
        {"a code cut by the right edge", QRectF(100, 300, 300, 200), QRectF(0.8, 0.2, 0.4, 0.6), true},
        {"a region narrower and lower than a badge", QRectF(100, 300, 20, 16), QRectF(0, 0, 1, 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stage = open(c.region, 0);
        stage->installQRBadges({c.code}, {QStringLiteral("https://example.org")});
        ASSERT_EQ(stage->qrBadges().size(), 1);
        const RegionQRBadge* badge = stage->qrBadges()[0];
        const QRect shown =
            badge->mask().isEmpty() ? badge->geometry() : badge->mask().boundingRect().translated(badge->pos());
        EXPECT_TRUE(stage->canvas()->geometry().contains(shown))
            << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
        EXPECT_EQ(shown.size() == QSize(24, 24), c.whole);
    }
}
