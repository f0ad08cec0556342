// The camera controller over cameras of the test's own: when the bubble shows,
// which callbacks fire, what the camera is asked for, what is stored, and the
// armed preview's hand-off. Frames are plain.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerMagnifyEventRouter.h"
#include "NebrikShared/Capture/Recording/RecordingCameraController.h"
#include "NebrikShared/Capture/Recording/UI/RecordingCameraBubbleView.h"
#include "NebrikShared/Shared/Settings/SettingsStore.h"
#include "Platform/Camera/CameraSource.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Concurrency/SerialQueue.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Windows/FloatingWindow.h"
#include "TestSupport/TestSupport.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QMetaObject>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace NebrikShared;
using Controller = RecordingCameraController;

namespace {

// Cameras that note what they are asked to do.
struct Journal {
    std::mutex mutex;
    QStringList entries;
    void add(const QString& entry)
    {
        std::lock_guard lock(mutex);
        entries.append(entry);
    }
    QStringList all()
    {
        std::lock_guard lock(mutex);
        return entries;
    }
};

class FakeSource final : public Platform::Camera::Source {
public:
    FakeSource(QString id, Journal& journal, std::atomic<int>& openNow)
        : m_id(std::move(id)), m_journal(journal), m_openNow(openNow)
    {}
    ~FakeSource() override { close(); }
    bool open(QSize wanted, Platform::Camera::OpenFailure*, QString*) override
    {
        m_journal.add(QStringLiteral("open %1 %2x%3").arg(m_id).arg(wanted.width()).arg(wanted.height()));
        if (m_size.isEmpty())
            ++m_openNow;
        m_size = wanted;
        if (onFrame) {
            // A plain frame: this runs on the controller's camera queue, which
            // lasts as long as the process, and text drawn there would leave
            // the thread font caches Qt can no longer free once it is gone.
            QImage frame(wanted, QImage::Format_RGB32);
            frame.fill(QColor(40, 120, 160));
            onFrame(frame);
        }
        return true;
    }
    bool resize(QSize wanted) override
    {
        m_journal.add(QStringLiteral("resize %1 %2x%3").arg(m_id).arg(wanted.width()).arg(wanted.height()));
        m_size = wanted;
        return true;
    }
    void close() override
    {
        if (!m_size.isEmpty())
            --m_openNow;
        m_size = {};
    }
    QSize size() const override { return m_size; }

private:
    QString m_id;
    Journal& m_journal;
    std::atomic<int>& m_openNow;
    QSize m_size;
};

class FakeCameras final : public Platform::Camera::System {
public:
    QList<Platform::Camera::Device> list{{"cam-a", "Camera A", "/dev/a"}, {"cam-b", "Camera B", "/dev/b"}};
    Journal journal;
    // Sources opened and not closed yet.
    std::atomic<int> openNow{0};
    QList<Platform::Camera::Device> devices() override { return list; }
    bool canOpen(const Platform::Camera::Device&) override { return true; }
    std::unique_ptr<Platform::Camera::Source> makeSource(const Platform::Camera::Device& device) override
    {
        return std::make_unique<FakeSource>(device.id, journal, openNow);
    }
    std::optional<QSize> largestSize(const Platform::Camera::Device&, QSize limit) override
    {
        return QSize(1920, 1080).boundedTo(limit);
    }
};

struct Fixture {
    Platform::UserDefaults defaults;
    FakeCameras cameras;
    int enabledChanges = 0;
    int windowChanges = 0;
    int enabledHeard = 0;
    int windowsHeard = 0;
    int beeps = 0;
    std::unique_ptr<Controller> controller;
    // A 1440 by 900 region: the automatic side is 160.
    const QRectF region{100, 100, 1440, 900};

    Fixture()
    {
        Platform::UserDefaults::setStandardForTesting(&defaults);
        Controller::setBeep([this] { ++beeps; });
        controller = std::make_unique<Controller>(services(), RecordingCameraPreferences(defaults));
        controller->setOnEnabledChange([this] { ++enabledChanges; });
        controller->setOnOverlayWindowsChanged([this] { ++windowChanges; });
        // A listener beside the owner hears the same.
        QObject::connect(controller.get(), &Controller::enabledChanged, [this] { ++enabledHeard; });
        QObject::connect(controller.get(), &Controller::overlayWindowsChanged, [this] { ++windowsHeard; });
    }
    ~Fixture()
    {
        Controller::endArmedPreview(true);
        controller.reset();
        Controller::sessionQueue().sync([] {});
        QCoreApplication::processEvents();
        Controller::setBeep({});
        Platform::UserDefaults::setStandardForTesting(nullptr);
    }
    RecordingServices services()
    {
        RecordingServices made;
        made.cameras = &cameras;
        made.clock = &Platform::Scheduler::shared();
        made.pinches = &PinnedStickerMagnifyEventRouter::shared();
        made.windowStack = &Platform::WindowStack::shared();
        return made;
    }
    static RecordingCameraOptions enabled()
    {
        RecordingCameraOptions options;
        options.enabled = true;
        return options;
    }
    void settle()
    {
        Controller::sessionQueue().sync([] {});
        QCoreApplication::processEvents();
    }
    AppSettings stored() { return SettingsStore(defaults).load(); }
};

}  // namespace

TEST(RecordingCameraController, ShowingCallsEachCallbackOnceAndARepeatNeither)
{
    Fixture f;
    f.controller->reconfigure(f.region, Fixture::enabled(), RecordingCameraStage::recording);
    EXPECT_TRUE(f.controller->isShowing());
    EXPECT_TRUE(f.controller->isAvailable());
    EXPECT_TRUE(f.controller->overlayWindowID());
    EXPECT_EQ(f.enabledChanges, 1);
    EXPECT_EQ(f.windowChanges, 1);
    f.controller->reconfigure(f.region, Fixture::enabled(), RecordingCameraStage::recording);
    EXPECT_EQ(f.enabledChanges, 1);
    EXPECT_EQ(f.windowChanges, 1);

    // The box at the stored place: 180 by 180 at the bottom-right inset corner.
    EXPECT_EQ(f.controller->bubbleFrame(), QRectF(100 + 1440 - 16 - 180, 116, 180, 180));
    EXPECT_EQ(f.controller->bubble()->windowTitle(), "camera bubble");
    f.settle();
    EXPECT_EQ(f.cameras.journal.all(), QStringList{"open cam-a 1280x720"});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return f.controller->bubble()->hasPicture(); }));

    // close() hides without telling anyone.
    f.controller->close();
    EXPECT_FALSE(f.controller->isShowing());
    EXPECT_FALSE(f.controller->overlayWindowID());
    EXPECT_EQ(f.enabledChanges, 1);
    EXPECT_EQ(f.windowChanges, 1);
}

TEST(RecordingCameraController, ARegionTooSmallOrNoCameraShowsNothing)
{
    Fixture f;
    TestSupport::ScopedHome home;
    f.controller->prepare({0, 0, 100, 100}, Fixture::enabled());
    EXPECT_FALSE(f.controller->isShowing());
    EXPECT_FALSE(f.controller->isAvailable());
    EXPECT_EQ(f.enabledChanges, 0);
    // No camera at all: turning the camera on beeps and stores nothing.
    f.cameras.list.clear();
    f.controller->reconfigure(f.region, RecordingCameraOptions{}, RecordingCameraStage::recording);
    f.controller->setEnabled(true);
    EXPECT_EQ(f.beeps, 1);
    f.controller->toggle();
    EXPECT_EQ(f.beeps, 2);
    EXPECT_FALSE(f.stored().recordingCameraEnabled);
    EXPECT_FALSE(f.controller->isShowing());
}

TEST(RecordingCameraController, SwitchingCamerasRebuildsTheBubbleWithItsOwnFraming)
{
    Fixture f;
    f.controller->reconfigure(f.region, Fixture::enabled(), RecordingCameraStage::recording);
    const quint32 first = *f.controller->overlayWindowID();
    RecordingCameraPreferences(f.defaults).setFraming({2, {0.5, 0}}, QStringLiteral("cam-b"));

    f.controller->chooseFromMenu(RecordingCameraAction::ofDevice(QStringLiteral("cam-b")));
    ASSERT_TRUE(f.controller->isShowing());
    EXPECT_NE(*f.controller->overlayWindowID(), first);
    EXPECT_EQ(f.enabledChanges, 1);  // a bubble before and after
    EXPECT_EQ(f.windowChanges, 2);
    EXPECT_EQ(f.controller->options().zoom, 2);
    EXPECT_EQ(f.controller->options().pan, QPointF(0.5, 0));
    EXPECT_EQ(f.stored().recordingCameraDeviceID, QStringLiteral("cam-b"));
    f.settle();
    EXPECT_EQ(f.cameras.journal.all(), (QStringList{"open cam-a 1280x720", "open cam-b 1920x1080"}));
}

TEST(RecordingCameraController, AZoomSwitchesTheCameraSizeOnlyWhileArming)
{
    for (const auto stage : {RecordingCameraStage::arming, RecordingCameraStage::recording}) {
        Fixture f;
        f.controller->reconfigure(f.region, Fixture::enabled(), stage);
        f.settle();
        f.controller->adjustZoom(0.25);
        f.settle();
        EXPECT_EQ(f.controller->options().zoom, 1.25);
        EXPECT_EQ(f.defaults.doubleValue("recording.camera.framing.systemDefault.zoom"), 1.25);
        const QStringList expected = stage == RecordingCameraStage::arming
                                         ? QStringList{"open cam-a 1280x720", "resize cam-a 1920x1080"}
                                         : QStringList{"open cam-a 1280x720"};
        EXPECT_EQ(f.cameras.journal.all(), expected) << int(stage);
    }
}

TEST(RecordingCameraController, TheWindowLevelFollowsTheStage)
{
    Fixture f;
    f.controller->reconfigure(f.region, Fixture::enabled(), RecordingCameraStage::arming);
    EXPECT_EQ(f.controller->bubble()->floating().level(), Platform::WindowLevel::cameraPreview);
    f.controller->reconfigure(f.region, Fixture::enabled(), RecordingCameraStage::recording);
    EXPECT_EQ(f.controller->bubble()->floating().level(), Platform::WindowLevel::camera);
    f.controller->reconfigure(f.region, Fixture::enabled(), RecordingCameraStage::arming);
    EXPECT_EQ(f.controller->bubble()->floating().level(), Platform::WindowLevel::cameraPreview);
}

TEST(RecordingCameraController, CommandsStoreWhatOutlivesTheBubble)
{
    Fixture f;
    f.controller->reconfigure(f.region, Fixture::enabled(), RecordingCameraStage::recording);

    f.controller->adjustSize(6);
    EXPECT_EQ(f.controller->options().size, 166);
    EXPECT_EQ(f.stored().recordingCameraSize, 166);
    f.controller->adjustSize(-1000);
    EXPECT_EQ(f.stored().recordingCameraSize, 72);

    f.controller->adjustZoom(0.5);
    RecordingCameraOptions panned = f.controller->options();
    panned.pan = {0.4, 0};
    f.controller->reconfigure(f.region, panned, RecordingCameraStage::recording);
    f.controller->adjustZoom(-5);  // back to exactly 1 re-centres
    EXPECT_EQ(f.controller->options().zoom, 1);
    EXPECT_EQ(f.controller->options().pan, QPointF());
    EXPECT_EQ(f.defaults.doubleValue("recording.camera.framing.systemDefault.panX"), 0);

    f.controller->chooseFromMenu(RecordingCameraAction::ofSize(0));
    EXPECT_EQ(f.stored().recordingCameraSize, 0);
    f.controller->chooseFromMenu(RecordingCameraAction::of(RecordingCameraBorder::none));
    EXPECT_EQ(RecordingCameraPreferences(f.defaults).border(), RecordingCameraBorder::none);

    f.controller->moveToCorner(RecordingCameraCorner::topLeft);
    EXPECT_EQ(RecordingCameraPreferences(f.defaults).position(), QPointF(0, 1));

    // A drag released 10 points from the right inset edge snaps there.
    f.controller->moveToCorner(RecordingCameraCorner::bottomLeft);
    f.controller->dragBegan();
    const QRectF start = *f.controller->bubbleFrame();
    const double travel = 1440 - 32 - start.width();
    f.controller->dragBubble({travel - 10, 0});
    f.controller->dragEnded();
    EXPECT_EQ(RecordingCameraPreferences(f.defaults).position(), QPointF(1, 0));

    f.controller->toggle();
    EXPECT_FALSE(f.controller->isShowing());
    EXPECT_FALSE(f.stored().recordingCameraEnabled);
    EXPECT_EQ(f.enabledChanges, 2);
    EXPECT_EQ(f.enabledHeard, f.enabledChanges);
    EXPECT_EQ(f.windowsHeard, f.windowChanges);
}

TEST(RecordingCameraController, PausingDimsTheBubbleAndSurvivesARebuild)
{
    Fixture f;
    f.controller->setPaused(true);
    f.controller->reconfigure(f.region, Fixture::enabled(), RecordingCameraStage::recording);
    EXPECT_TRUE(f.controller->bubble()->isPaused());
    f.controller->setPaused(false);
    EXPECT_FALSE(f.controller->bubble()->isPaused());
}

TEST(RecordingCameraController, APinchResizesOrZoomsOnlyOverThePicture)
{
    Fixture f;
    f.controller->reconfigure(f.region, Fixture::enabled(), RecordingCameraStage::recording);
    const QRectF frame = *f.controller->bubbleFrame();
    EXPECT_FALSE(f.controller->handleMagnify(0.1, frame.topLeft() + QPointF(2, 2), false));
    EXPECT_FALSE(f.controller->handleMagnify(0, frame.center(), false));
    EXPECT_TRUE(f.controller->handleMagnify(0.1, frame.center(), false));
    EXPECT_EQ(f.stored().recordingCameraSize, 176);
    EXPECT_TRUE(f.controller->handleMagnify(0.1, f.controller->bubbleFrame()->center(), true));
    EXPECT_NEAR(f.controller->options().zoom, 1.15, 1e-9);
}

TEST(RecordingCameraController, TheArmedPreviewSurvivesEndRequestsWhileHandedOff)
{
    Fixture f;
    const QRectF region = f.region;
    Controller::showArmedPreview(f.services(), region, Fixture::enabled());
    Controller* preview = Controller::armedPreview();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->stage(), RecordingCameraStage::arming);
    EXPECT_TRUE(preview->isShowing());

    Controller::updateArmedPreview(region.adjusted(0, 0, -200, -100));
    EXPECT_EQ(preview->bubbleFrame()->right(), region.right() - 200 - 16);

    Controller::handOffArmedPreview();
    Controller::endArmedPreview(false);
    Controller::showArmedPreview(f.services(), region, RecordingCameraOptions{});
    EXPECT_EQ(Controller::armedPreview(), preview);
    EXPECT_TRUE(preview->isShowing());

    std::unique_ptr<Controller> taken = Controller::takeArmedPreview();
    EXPECT_EQ(taken.get(), preview);
    EXPECT_FALSE(Controller::armedPreview());
    // The slot is clear: a new preview ends at an ordinary request.
    Controller::showArmedPreview(f.services(), region, Fixture::enabled());
    ASSERT_TRUE(Controller::armedPreview());
    Controller::endArmedPreview(false);
    EXPECT_FALSE(Controller::armedPreview());
    EXPECT_TRUE(taken->isShowing());
    taken->close();
}

// A camera must not go on delivering frames, on its own thread, once the
// application is gone: quitting closes every open camera, and those already
// handed over to be closed, before the quit returns.
TEST(RecordingCameraController, QuittingClosesEveryCameraBeforeItReturns)
{
    const auto quit = [] {
        ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    };
    {
        Fixture f;
        f.controller->reconfigure(f.region, Fixture::enabled(), RecordingCameraStage::recording);
        Controller::showArmedPreview(f.services(), f.region, Fixture::enabled());
        f.settle();
        ASSERT_EQ(f.cameras.openNow, 2);
        quit();
        EXPECT_EQ(f.cameras.openNow, 0) << "a camera of a shown bubble is still open";
        EXPECT_TRUE(f.controller->isShowing()) << "the bubble goes with its owner";
    }
    {
        Fixture f;
        f.controller->reconfigure(f.region, Fixture::enabled(), RecordingCameraStage::recording);
        f.settle();
        ASSERT_EQ(f.cameras.openNow, 1);
        // The worker is held, so the close of the ended bubble waits behind it.
        std::atomic<bool> release = false;
        Controller::sessionQueue().async([&release] {
            while (!release)
                std::this_thread::yield();
        });
        f.controller.reset();
        EXPECT_EQ(f.cameras.openNow, 1);
        release = true;
        quit();
        EXPECT_EQ(f.cameras.openNow, 0) << "a camera handed over to be closed is still open";
    }
}
