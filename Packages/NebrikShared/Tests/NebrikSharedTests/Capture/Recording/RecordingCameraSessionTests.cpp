// The camera session over cameras of the test's own: which size each quality
// opens, when a size switch reaches the camera, that a closed session's camera
// is closed, and that an open failure reaches only the session that met it.
#include "NebrikShared/Capture/Recording/RecordingCameraSession.h"
#include "Platform/Camera/CameraSource.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Concurrency/SerialQueue.h"
#include "TestSupport/TestSupport.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace NebrikShared;

namespace {

// A camera whose sizes reach up to `largest`, which opens unless told not to
// and notes what it is asked for.
class Cameras final : public Platform::Camera::System {
public:
    class Source final : public Platform::Camera::Source {
    public:
        explicit Source(Cameras& cameras) : m_cameras(cameras) {}
        bool open(QSize wanted, Platform::Camera::OpenFailure*, QString* error) override
        {
            m_cameras.note(QStringLiteral("open %1x%2").arg(wanted.width()).arg(wanted.height()));
            if (m_cameras.opens == false) {
                *error = QStringLiteral("busy");
                return false;
            }
            ++m_cameras.openNow;
            m_size = wanted;
            if (onFrame) {
                QImage frame(wanted, QImage::Format_RGB32);
                frame.fill(QColor(200, 60, 20));
                onFrame(frame);
            }
            return true;
        }
        bool resize(QSize wanted) override
        {
            m_cameras.note(QStringLiteral("resize %1x%2").arg(wanted.width()).arg(wanted.height()));
            m_size = wanted;
            return true;
        }
        void close() override
        {
            if (!m_size.isEmpty())
                --m_cameras.openNow;
            m_size = {};
        }
        QSize size() const override { return m_size; }

    private:
        Cameras& m_cameras;
        QSize m_size;
    };

    QSize largest{1920, 1080};
    std::atomic<bool> opens = true;
    std::atomic<int> openNow = 0;
    const Platform::Camera::Device device{"cam-odd", "Odd Camera", "/dev/odd"};

    QList<Platform::Camera::Device> devices() override { return {device}; }
    bool canOpen(const Platform::Camera::Device&) override { return true; }
    std::unique_ptr<Platform::Camera::Source> makeSource(const Platform::Camera::Device&) override
    {
        return std::make_unique<Source>(*this);
    }
    std::optional<QSize> largestSize(const Platform::Camera::Device&, QSize limit) override
    {
        return largest.boundedTo(limit);
    }
    void note(const QString& entry)
    {
        std::lock_guard lock(m_mutex);
        m_journal.append(entry);
    }
    QStringList journal()
    {
        std::lock_guard lock(m_mutex);
        return m_journal;
    }

private:
    std::mutex m_mutex;
    QStringList m_journal;
};

struct Fixture {
    Cameras cameras;
    RecordingCameraSession session{services()};
    int pictures = 0;
    int failures = 0;

    ~Fixture()
    {
        session.close();
        settle();
    }
    RecordingServices services()
    {
        RecordingServices made;
        made.cameras = &cameras;
        made.clock = &Platform::Scheduler::shared();
        return made;
    }
    bool open(RecordingCameraQuality quality)
    {
        return session.open(
            cameras.device, quality, {}, [this](const QImage&) { ++pictures; }, [this] { ++failures; });
    }
    static void settle()
    {
        RecordingCameraSession::queue().sync([] {});
        QCoreApplication::processEvents();
    }
};

}  // namespace

TEST(RecordingCameraSession, EachQualityOpensTheLargestSizeTheCameraOffersForIt)
{
    struct Case {
        QSize largest;
        RecordingCameraQuality quality;
        QString opened;
    };
    const Case cases[] = {
        {{1920, 1080}, RecordingCameraQuality::hd1080, "open 1920x1080"},
        {{1920, 1080}, RecordingCameraQuality::hd720, "open 1280x720"},
        {{1280, 720}, RecordingCameraQuality::hd1080, "open 1280x720"},
        // A camera offering neither: its largest, even for the lower quality.
        {{643, 481}, RecordingCameraQuality::hd1080, "open 643x481"},
        {{643, 481}, RecordingCameraQuality::hd720, "open 643x481"},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.cameras.largest = c.largest;
        ASSERT_TRUE(f.open(c.quality));
        EXPECT_EQ(f.session.openedQuality(), c.quality);
        Fixture::settle();
        EXPECT_EQ(f.cameras.journal(), QStringList{c.opened}) << c.largest.width();
    }
}

TEST(RecordingCameraSession, AQualitySwitchReachesTheCameraOnceAndClosingClosesIt)
{
    Fixture f;
    EXPECT_FALSE(f.session.isOpen());
    f.session.switchQuality(RecordingCameraQuality::hd1080);  // nothing open: nothing asked
    EXPECT_EQ(f.session.sourceSize(), QSize());

    ASSERT_TRUE(f.open(RecordingCameraQuality::hd720));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return f.pictures > 0; }));
    EXPECT_EQ(f.session.sourceSize(), QSize(1280, 720));
    f.session.switchQuality(RecordingCameraQuality::hd1080);
    f.session.switchQuality(RecordingCameraQuality::hd1080);
    Fixture::settle();
    EXPECT_EQ(f.cameras.journal(), (QStringList{"open 1280x720", "resize 1920x1080"}));
    EXPECT_EQ(f.cameras.openNow, 1);

    f.session.close();
    EXPECT_FALSE(f.session.isOpen());
    EXPECT_FALSE(f.session.openedQuality());
    EXPECT_EQ(f.session.sourceSize(), QSize());
    Fixture::settle();
    EXPECT_EQ(f.cameras.openNow, 0);

    // Opening again closes nothing twice and opens afresh.
    ASSERT_TRUE(f.open(RecordingCameraQuality::hd1080));
    ASSERT_TRUE(f.open(RecordingCameraQuality::hd720));
    Fixture::settle();
    EXPECT_EQ(f.cameras.openNow, 1);
    EXPECT_EQ(f.failures, 0);
}

TEST(RecordingCameraSession, AFailureReachesOnlyTheSessionStillOpen)
{
    {
        Fixture f;
        f.cameras.opens = false;
        ASSERT_TRUE(f.open(RecordingCameraQuality::hd720));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return f.failures > 0; }));
        Fixture::settle();
        EXPECT_EQ(f.failures, 1);
    }
    for (const bool reopened : {false, true}) {
        Fixture f;
        f.cameras.opens = false;
        // The worker is held, so the failure arrives after the close or the reopening.
        std::atomic<bool> release = false;
        RecordingCameraSession::queue().async([&release] {
            while (!release)
                std::this_thread::yield();
        });
        ASSERT_TRUE(f.open(RecordingCameraQuality::hd720));
        if (reopened) {
            ASSERT_TRUE(f.session.open(f.cameras.device, RecordingCameraQuality::hd720, {}, {}, {}));
        } else {
            f.session.close();
        }
        release = true;
        Fixture::settle();
        Fixture::settle();
        EXPECT_EQ(f.failures, 0) << reopened;
    }
}
