// The head-up display's texts, the preview buffer, and where the chrome goes.
#include "NebrikShared/Capture/ScrollCapture/ScrollAXProbe.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollCaptureHUDModel.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollDriver.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollPreviewBuffer.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/X11/X11WindowList.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace NebrikShared;
namespace Geo = ScrollCaptureChromeGeometry;

namespace {

QImage strip(int width, int height, QColor color = Qt::red)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

}  // namespace

TEST(ScrollCaptureHUDModel, TheFirstMatchingStateNamesTheHint)
{
    struct Case {
        bool awaiting, paused, bottom, sidebar, autoMode;
        const char* key;
    } cases[] = {
        {true, true, true, true, true, "scroll.hud.pointerOutside"},
        {false, true, true, true, true, "scroll.hud.paused"},
        {false, false, true, true, true, "scroll.hud.bottom"},
        {false, false, false, true, true, "scroll.hud.sidebar"},
        {false, false, false, false, true, "scroll.hud.autoHint"},
        {false, false, false, false, false, "scroll.hud.hint"},
    };
    for (const Case& c : cases) {
        ScrollCaptureHUDModel model;
        model.setAwaitingPointer(c.awaiting);
        model.setPaused(c.paused);
        model.setReachedBottom(c.bottom);
        model.setSidebarDetected(c.sidebar);
        model.setAutoMode(c.autoMode);
        EXPECT_EQ(model.hintKey(), QLatin1String(c.key));
        EXPECT_EQ(model.warns(), c.awaiting || c.paused);
    }
}

TEST(ScrollCaptureHUDModel, MeasureTruncatesPointsAndRoundsTheProgress)
{
    struct Case {
        double points;
        std::optional<double> progress;
        const char* text;
    } cases[] = {{1234.9, std::nullopt, "1234 pt"},
                 {1234.9, 0.456, "1234 pt \u00B7 46%"},
                 {0, 0.004, "0 pt \u00B7 0%"},
                 {10, 0.995, "10 pt \u00B7 100%"}};
    for (const Case& c : cases) {
        ScrollCaptureHUDModel model;
        model.setCapturedPoints(c.points);
        model.setProgress(c.progress);
        EXPECT_EQ(model.measureText(), QString::fromUtf8(c.text));
    }
}

TEST(ScrollCaptureHUDModel, SettersTellOnlyOfChanges)
{
    ScrollCaptureHUDModel model;
    int changes = 0;
    QObject::connect(&model, &ScrollCaptureHUDModel::changed, [&] { ++changes; });
    model.setPaused(true);
    model.setPaused(true);
    model.setProgress(0.5);
    model.setProgress(0.5);
    EXPECT_EQ(changes, 2);
}

TEST(ScrollCaptureChromeGeometry, HeadUpDisplayPlacement)
{
    const QRectF visible(0, 0, 1000, 900);
    const QSizeF size(300, 40);
    struct Case {
        const char* name;
        QRectF region;
        QRectF visible;
        QPointF origin;
    } cases[] = {
        {"under the region", QRectF(200, 300, 400, 300), visible, QPointF(250, 248)},
        // Bottom edge within h + 20 of the visible bottom: above the region.
        {"above the region", QRectF(200, 50, 400, 300), visible, QPointF(250, 362)},
        // The whole visible height: 8 points under the top, over the region.
        {"clamped over the region", QRectF(200, 0, 400, 900), visible, QPointF(250, 852)},
        {"past the left edge", QRectF(-200, 300, 300, 300), visible, QPointF(8, 248)},
        // On no screen the region is the visible area.
        {"on no screen", QRectF(3000, 3000, 400, 300), QRectF(3000, 3000, 400, 300), QPointF(3050, 3252)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Geo::hudOrigin(size, c.region, c.visible), c.origin) << c.name;
    EXPECT_EQ(Geo::visibleArea(QRectF(3000, 3000, 400, 300), {QRectF(0, 0, 1000, 900)}, {visible}),
              QRectF(3000, 3000, 400, 300));
}

TEST(ScrollCaptureChromeGeometry, PreviewSizeAndSide)
{
    const QRectF visible(0, 0, 1200, 900);
    EXPECT_EQ(Geo::previewSize(QRectF(0, 0, 300, 150), visible), QSizeF(200, 200));
    EXPECT_EQ(Geo::previewSize(QRectF(0, 0, 300, 1200), visible), QSizeF(200, 876));
    EXPECT_EQ(Geo::previewSize(QRectF(0, 0, 300, 150), QRectF(0, 0, 1200, 180)), QSizeF(200, 156));

    const QSizeF size(200, 300);
    struct Case {
        const char* name;
        QRectF region;
        QPointF origin;
    } cases[] = {
        {"right of the region", QRectF(100, 300, 400, 300), QPointF(512, 300)},
        {"left when the right has no room", QRectF(600, 300, 400, 300), QPointF(388, 300)},
        {"clamped when neither side has room", QRectF(50, 300, 1100, 300), QPointF(8, 300)},
        {"top kept under the visible top", QRectF(100, 700, 400, 600), QPointF(512, 592)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Geo::previewOrigin(size, c.region, visible), c.origin) << c.name;
}

TEST(ScrollCaptureChromeGeometry, BorderLiesThreePointsOutside)
{
    EXPECT_EQ(Geo::borderFrame(QRectF(100, 100, 400, 300)), QRectF(97, 97, 406, 306));
}

TEST(ScrollPreviewBuffer, WidthAndScaleFollowTheFrame)
{
    ScrollPreviewBuffer buffer;
    buffer.begin(2880);
    EXPECT_EQ(buffer.width(), 200);
    buffer.append(strip(2880, 1800));
    EXPECT_EQ(buffer.usedRows(), 125);
    buffer.begin(150);
    EXPECT_EQ(buffer.width(), 150);
    EXPECT_EQ(buffer.scale(), 1.0);
    // A 1-row strip at a small scale still takes a row.
    buffer.begin(2857);
    buffer.append(strip(2857, 1));
    EXPECT_EQ(buffer.usedRows(), 1);
}

TEST(ScrollPreviewBuffer, GrowsByDoublingUpTo9000AndDropsWhatDoesNotFit)
{
    ScrollPreviewBuffer buffer;
    buffer.begin(100);
    QList<int> capacities{buffer.capacity()};
    for (int i = 0; i < 60; ++i) {
        buffer.append(strip(100, 180, i % 2 ? Qt::red : Qt::blue));
        if (capacities.last() != buffer.capacity())
            capacities.append(buffer.capacity());
    }
    EXPECT_EQ(capacities, (QList<int>{1024, 2048, 4096, 8192, 9000}));
    EXPECT_EQ(buffer.usedRows(), 50 * 180) << "the 51st strip would pass 9000 rows";
    // Earlier rows survived the growth.
    const std::optional<QImage> snapshot = buffer.snapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->pixel(10, 0), QColor(Qt::blue).rgb());
}

TEST(ScrollPreviewBuffer, SnapshotIsReducedOnlyBeyond1600Rows)
{
    ScrollPreviewBuffer buffer;
    EXPECT_FALSE(buffer.snapshot());
    buffer.begin(200);
    buffer.append(strip(200, 1600));
    ASSERT_TRUE(buffer.snapshot());
    EXPECT_EQ(buffer.snapshot()->size(), QSize(200, 1600));
    buffer.append(strip(200, 1600));
    EXPECT_EQ(buffer.snapshot()->size(), QSize(100, 1600));
    buffer.reset();
    EXPECT_FALSE(buffer.snapshot());
    buffer.append(strip(200, 10));
    EXPECT_EQ(buffer.usedRows(), 0) << "nothing is appended before begin()";
}

TEST(ScrollDriver, WheelClicksAndTopLeftPoints)
{
    using ScrollWheelInjector::Clicks;
    EXPECT_EQ(ScrollWheelInjector::clicksFor(0), (Clicks{0, 0}));
    EXPECT_EQ(ScrollWheelInjector::clicksFor(5), (Clicks{5, 5}));
    EXPECT_EQ(ScrollWheelInjector::clicksFor(-8), (Clicks{4, 8}));
    const QList<Platform::ScreenInfo> screens = {{QStringLiteral("a"), QRectF(0, 0, 1920, 1080), {}, 1.0},
                                                 {QStringLiteral("b"), QRectF(0, 1080, 1920, 1080), {}, 1.0}};
    EXPECT_EQ(ScrollWheelInjector::globalTopLeft({100, 1000}, screens), QPointF(100, 80));
    EXPECT_EQ(ScrollWheelInjector::globalTopLeft({100, 1500}, screens), QPointF(100, -420));
    EXPECT_EQ(ScrollWheelInjector::globalTopLeft({100, 1000}, {}, 1200), QPointF(100, 200));
}

TEST(ScrollDriver, TheTargetIsTheFrontmostNormalWindowOfAnotherProcess)
{
    const auto window = [](uint32_t frame, int64_t pid, int layer, QRect bounds) {
        Platform::X11WindowInfo info;
        info.frame = frame;
        info.client = frame + 1;
        info.pid = pid;
        info.layer = layer;
        info.bounds = bounds;
        return info;
    };
    const QList<Platform::X11WindowInfo> windows = {
        window(10, 77, 0, QRect(0, 0, 500, 500)),      // our own border
        window(20, 55, 101, QRect(0, 0, 500, 500)),    // a menu
        window(30, 44, 0, QRect(300, 300, 500, 500)),  // another program, not under the point
        window(40, 33, 0, QRect(0, 0, 500, 500)),     window(50, 22, 0, QRect(0, 0, 500, 500)),
    };
    EXPECT_EQ(ScrollTargetResolver::ownerPIDAtPoint({100, 100}, windows, 77), 33);
    EXPECT_EQ(ScrollTargetResolver::ownerPIDAtPoint({900, 900}, windows, 77), std::nullopt);
    EXPECT_EQ(ScrollTargetResolver::ownerPID(51, windows), 22) << "the client window names its owner too";
    EXPECT_EQ(ScrollTargetResolver::ownerPID(99, windows), std::nullopt);
}

TEST(ScrollAXProbe, TheBarsValueIsKeptWithinZeroAndOne)
{
    struct Case {
        double current, minimum, maximum;
        std::optional<double> value;
    } cases[] = {{50, 0, 100, 0.5},
                 {120, 0, 100, 1.0},
                 {-10, 0, 100, 0.0},
                 {30, 20, 40, 0.5},
                 {5, 5, 5, std::nullopt},
                 {NAN, 0, 1, std::nullopt},
                 {1, 0, INFINITY, std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(ScrollAXProbe::fraction(c.current, c.minimum, c.maximum), c.value) << c.current;
}
