// The frame store between the stream's thread and the capture: what counts as
// a frame, what counts as motion, and which frame each accessor hands out.
#include "NebrikShared/Capture/ScrollCapture/ScrollFrameGrabber.h"
#include "Platform/Geometry/ScreenList.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

// A picture whose 24 × 24 sample cells hold `base`, with the first `changed`
// cells moved by `by` in the green byte.
QImage picture(int changed, int by, int base = 100, QSize size = {230, 230})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(0, base, 0));
    int done = 0;
    for (int gy = 0; gy < 24 && done < changed; ++gy) {
        for (int gx = 0; gx < 24 && done < changed; ++gx, ++done) {
            const int row = gy * (size.height() - 1) / 23;
            const int column = gx * (size.width() - 1) / 23;
            image.setPixel(column, row, qRgb(0, base + by, 0));
        }
    }
    return image;
}

struct Store {
    double now = 10;
    ScrollFrameStore store{[this] { return now; }};
};

}  // namespace

TEST(ScrollFrameStore, SevenCellsChangedBeyondEightAreMotion)
{
    struct Case {
        int changed;
        int by;
        bool motion;
    } cases[] = {{6, 50, false}, {7, 50, true}, {24 * 24, 8, false}, {7, 9, true}, {7, -9, true}};
    for (const Case& c : cases) {
        Store s;
        ASSERT_TRUE(s.store.receive(picture(0, 0)));
        s.now = 11;
        const bool counted = s.store.receive(picture(c.changed, c.by));
        const ScrollSettleState state = s.store.settleState();
        EXPECT_TRUE(counted) << c.changed << " by " << c.by;
        EXPECT_EQ(state.frameCount, 2u);
        EXPECT_EQ(state.changeCount, c.motion ? 1u : 0u) << c.changed << " by " << c.by;
        EXPECT_EQ(state.quietFrames, c.motion ? 0 : 1) << c.changed << " by " << c.by;
        EXPECT_DOUBLE_EQ(state.sinceLastChange, c.motion ? 0 : 1);
    }
}

TEST(ScrollFrameStore, FirstFrameSetsTheTimesButCountsNoChange)
{
    Store s;
    ScrollSettleState before = s.store.settleState();
    EXPECT_TRUE(std::isinf(before.sinceLastFrame));
    EXPECT_TRUE(std::isinf(before.sinceLastChange));
    EXPECT_EQ(before.frameCount, 0u);
    s.store.receive(picture(0, 0));
    s.now = 10.25;
    const ScrollSettleState after = s.store.settleState();
    EXPECT_EQ(after.frameCount, 1u);
    EXPECT_EQ(after.changeCount, 0u);
    EXPECT_EQ(after.quietFrames, 0);
    EXPECT_DOUBLE_EQ(after.sinceLastFrame, 0.25);
    EXPECT_DOUBLE_EQ(after.sinceLastChange, 0.25);
}

TEST(ScrollFrameStore, AGrabWithTheSameSamplesIsNoFrame)
{
    Store s;
    s.store.receive(picture(0, 0));
    ASSERT_TRUE(s.store.grab());
    s.now = 12;
    EXPECT_FALSE(s.store.receive(picture(0, 0)));
    EXPECT_EQ(s.store.settleState().frameCount, 1u);
    EXPECT_DOUBLE_EQ(s.store.settleState().sinceLastFrame, 2);
    EXPECT_FALSE(s.store.grab()) << "an unchanged grab is not handed out";
}

TEST(ScrollFrameStore, PicturesUnder24PixelsAreKeptButNeverCounted)
{
    for (const QSize size : {QSize(23, 100), QSize(100, 23)}) {
        Store s;
        EXPECT_FALSE(s.store.receive(picture(0, 0, 100, size)));
        EXPECT_FALSE(s.store.receive(picture(0, 0, 180, size)));
        EXPECT_EQ(s.store.settleState().frameCount, 0u);
        EXPECT_TRUE(std::isinf(s.store.settleState().sinceLastFrame));
        const std::optional<QImage> frame = s.store.grab();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->size(), size);
    }
}

TEST(ScrollFrameStore, GrabHandsOutANewFrameOnceAndLatestFrameAlways)
{
    Store s;
    EXPECT_FALSE(s.store.grab());
    EXPECT_FALSE(s.store.latestFrame());
    s.store.receive(picture(0, 0, 40));
    EXPECT_TRUE(s.store.grab());
    EXPECT_FALSE(s.store.grab());
    s.store.receive(picture(0, 0, 90));
    const std::optional<QImage> latest = s.store.latestFrame();
    ASSERT_TRUE(latest);
    EXPECT_EQ(qGreen(latest->pixel(0, 0)), 90);
    EXPECT_TRUE(s.store.latestFrame());
    EXPECT_FALSE(s.store.grab()) << "latestFrame() took the news";
}

TEST(ScrollFrameStore, OnDemandKeepsOnlyTheNewestOfSeveral)
{
    Store s;
    s.store.setConvertsOnDemand(true);
    for (int green : {40, 90, 140})
        s.store.receive(picture(0, 0, green));
    EXPECT_EQ(s.store.settleState().frameCount, 3u) << "every grab is sampled";
    const std::optional<QImage> frame = s.store.grab();
    ASSERT_TRUE(frame);
    EXPECT_EQ(qGreen(frame->pixel(0, 0)), 140);
    EXPECT_FALSE(s.store.grab());
    // Back to immediate mode, a held picture is still handed out.
    s.store.receive(picture(0, 0, 200));
    s.store.setConvertsOnDemand(false);
    ASSERT_TRUE(s.store.grab());
}

TEST(ScrollFrameGrabber, GeometryTakesTheFirstScreenMeetingTheRegion)
{
    const QList<Platform::ScreenInfo> screens = {
        {QStringLiteral("a"), QRectF(0, 0, 640, 800), QRectF(0, 0, 640, 800), 1.0},
        {QStringLiteral("b"), QRectF(640, 0, 640, 800), QRectF(640, 0, 640, 800), 2.0},
    };
    struct Case {
        QRectF region;
        std::optional<QRect> source;
        double scale;
    } cases[] = {
        {QRectF(100, 100, 400, 300), QRect(100, 400, 400, 300), 1.0},
        // Spanning both: only the part on the first.
        {QRectF(600, 100, 400, 300), QRect(600, 400, 40, 300), 1.0},
        // Less than 8 points on the first, even though the second holds most of it.
        {QRectF(635, 100, 400, 300), std::nullopt, 1.0},
        {QRectF(700, 100, 100, 50), QRect(1400, 1300, 200, 100), 2.0},
        {QRectF(5000, 5000, 100, 100), std::nullopt, 1.0},
    };
    for (const Case& c : cases) {
        const std::optional<ScrollFrameGrabber::Geometry> g = ScrollFrameGrabber::geometry(c.region, screens);
        ASSERT_EQ(bool(g), bool(c.source)) << c.region.x();
        if (g) {
            EXPECT_EQ(g->source, *c.source);
            EXPECT_EQ(g->scale, c.scale);
        }
    }
}
