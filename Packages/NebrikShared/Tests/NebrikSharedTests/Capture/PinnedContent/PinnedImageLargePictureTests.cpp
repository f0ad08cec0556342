// A picture of millions of pixels shown at a fraction of them is reduced for
// the screen on a worker thread: while the workers are all busy, the sticker
// still draws at once, a quick sample of the picture with its corners cut
// round, and the averaged picture follows when a worker is free. The picture
// is of one-pixel black and white stripes, which averaging makes grey and a
// sample of single pixels never does.
#include "NebrikShared/Capture/PinnedContent/Image/UI/PinnedImageView.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedImagePanel.h"
#include "Platform/Concurrency/Scheduler.h"
#include "StickerTestEnvironment.h"
#include "TestSupport/TestSupport.h"

#include <QSemaphore>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <utility>

using namespace NebrikShared;

namespace {

QImage stripes(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
    return image;
}

// The view's reduction workers, one of them, kept busy until let go.
class BusyWorkers {
public:
    BusyWorkers() : m_pool(PinnedImageView::reductionWorkers()), m_threads(m_pool.maxThreadCount())
    {
        m_pool.setMaxThreadCount(1);
        m_pool.start([this] {
            m_running.release();
            m_free.acquire();
        });
    }
    ~BusyWorkers()
    {
        letGo();
        m_pool.waitForDone();
        m_pool.setMaxThreadCount(m_threads);
    }
    bool held() { return m_running.tryAcquire(1, 20000); }
    void letGo()
    {
        if (!std::exchange(m_let, true))
            m_free.release();
    }

private:
    QThreadPool& m_pool;
    const int m_threads;
    QSemaphore m_running, m_free;
    bool m_let = false;
};

class PinnedImageLargePictureTest : public ::testing::Test {
protected:
    ~PinnedImageLargePictureTest() override { controller.reset(); }

    void pin(const QImage& image, QSizeF points)
    {
        PinnedStickerEnvironment environment = test.environment();
        environment.makeWindow = &PinnedStickerEnvironment::makePanel;
        PinnedImagePayload payload;
        payload.image = image;
        payload.pasteboardType = QStringLiteral("public.png");
        payload.title = QStringLiteral("picture");
        payload.displayPointSize = points;
        controller =
            std::make_unique<PinnedImageWindowController>(QUuid::createUuid(), payload, nullptr, std::nullopt,
                                                          PinnedImageWindowController::Callbacks{}, environment);
        controller->show(false);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return view() && view()->isVisible(); }));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return view()->size() == points.toSize(); }))
            << view()->width() << "x" << view()->height();
    }

    PinnedImageView* view() const
    {
        return static_cast<PinnedImageView*>(static_cast<PinnedImagePanel*>(controller->window())->contentView());
    }

    QImage drawn() const
    {
        QImage target(view()->size(), QImage::Format_ARGB32);
        target.fill(Qt::transparent);
        view()->render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
        return target;
    }

    // Grey where the stripes were averaged, black or white where single
    // pixels were taken.
    static bool averaged(const QImage& image)
    {
        const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
        return std::abs(middle.red() - 128) < 20 && std::abs(middle.green() - 128) < 20;
    }

    Platform::ManualScheduler clock;
    StickerTestEnvironment test{clock};
    std::unique_ptr<PinnedImageWindowController> controller;
};

}  // namespace

TEST_F(PinnedImageLargePictureTest, IsDrawnFromASampleWhileItsReductionWaitsForAWorker)
{
    BusyWorkers workers;
    ASSERT_TRUE(workers.held());

    const QImage picture = stripes({2000, 2000});
    ASSERT_GT(qint64(picture.width()) * picture.height(), PinnedImageView::reducedOffThreadPixels);
    pin(picture, {500, 500});
    const QImage sample = drawn();
    ASSERT_FALSE(sample.isNull());
    EXPECT_FALSE(averaged(sample)) << "reduced on the main thread";
    EXPECT_EQ(qAlpha(sample.pixel(0, 0)), 0) << "corners drawn square";
    EXPECT_EQ(qAlpha(sample.pixel(sample.width() / 2, sample.height() / 2)), 255);

    workers.letGo();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return averaged(drawn()); }, 20000));
    const QImage reduced = drawn();
    EXPECT_EQ(qAlpha(reduced.pixel(0, 0)), 0);
}

// The sticker is through with its first drawing once its reductions after
// the first paint are done, or were not needed: the view's for the screen
// (held here while its workers are busy), and the sticker's own to what a
// screen can show (past 2 × 1000 pixels on the test's screen), which starts
// only on a turn after the first paint.
TEST_F(PinnedImageLargePictureTest, AwaitsItsFirstDrawUntilItsReductionsAreDoneOrNeeded)
{
    struct Case {
        const char* name;
        QSize pixels;
        QSizeF points;
        bool reducedForTheScreen;
    };
    for (const Case& one : {Case{"reduced for the screen", {2000, 2000}, {500, 500}, true},
                            Case{"reduced to what a screen shows", {2600, 500}, {520, 100}, false},
                            Case{"no reduction", {900, 300}, {300, 100}, false}}) {
        SCOPED_TRACE(one.name);
        BusyWorkers workers;
        ASSERT_TRUE(workers.held());
        pin(stripes(one.pixels), one.points);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !controller->window()->awaitsFirstPaint(); }, 20000));
        const bool needsReduction = std::max(one.pixels.width(), one.pixels.height()) > 2000;
        if (one.reducedForTheScreen || needsReduction) {
            EXPECT_TRUE(controller->awaitsFirstDraw());
        }
        if (one.reducedForTheScreen) {
            // However long the worker is held.
            EXPECT_FALSE(TestSupport::waitUntil([&] { return !controller->awaitsFirstDraw(); }, 300));
            workers.letGo();
        }
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !controller->awaitsFirstDraw(); }, 20000));
        const QImage& kept = controller->payload().get<PinnedImagePayload>()->image;
        EXPECT_LE(std::max(kept.width(), kept.height()), 2000) << "drawn before its reduction was done";
        controller.reset();
    }
}

TEST_F(PinnedImageLargePictureTest, APictureOfFewerPixelsIsReducedAsItIsDrawn)
{
    BusyWorkers workers;
    ASSERT_TRUE(workers.held());

    pin(stripes({1000, 1000}), {250, 250});
    EXPECT_TRUE(averaged(drawn()));
}
