// The recording controller as the program wires it, where the session keeps
// the screen out of reach (as XWayland does; offscreen reaches nothing).
#include "NebrikAnnotation/PixelBufferPool.h"
#include "NebrikShared/Capture/Kit/UI/ScreenshotToast.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerMagnifyEventRouter.h"
#include "NebrikShared/Capture/Recording/RecordingController.h"
#include "NebrikShared/Capture/Recording/UI/RecordingControllerWiring.h"
#include "NebrikShared/Capture/Screenshot/ScreenRecordingPermission.h"
#include "NebrikShared/Capture/Screenshot/UI/ScreenRecordingGuidanceAlert.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Camera/CameraSource.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Windows/WindowStack.h"
#include "Platform/X11/X11WorkerConnection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace NebrikShared;

TEST(RecordingControllerWiringTest, WithoutScreenAccessEveryStartShowsTheRegionSessionsAlertInsteadOfAToast)
{
    ASSERT_FALSE(ScreenRecordingPermission::isGranted());
    QList<ScreenRecordingGuidanceAlert::Content> alerts;
    QStringList toasts;
    ScreenRecordingGuidanceAlert::setObserver([&](const auto& content) { alerts.append(content); });
    ScreenshotToast::setObserver([&](const QString& text, double) { toasts.append(text); });
    Platform::UserDefaults defaults;
    QTemporaryDir work;
    int picked = 0;
    RecordingServices services;
    services.clock = &Platform::Scheduler::shared();
    services.screens = &Platform::ScreenList::system();
    services.pasteboard = &Platform::Pasteboard::general();
    services.worker = &Platform::X11::WorkerConnection::shared();
    services.cameras = &Platform::Camera::System::shared();
    services.pixelBuffers = &NebrikAnnotation::PixelBufferPool::shared();
    services.windowStack = &Platform::WindowStack::shared();
    services.pinches = &PinnedStickerMagnifyEventRouter::shared();
    RecordingController controller(
        RecordingControllerWiring::ports(services, defaults, work.path(), [&](auto) { ++picked; }));

    const std::pair<const char*, std::function<void()>> starts[] = {
        {"the recording action", [&] { controller.toggle(); }},
        {"the full-screen action", [&] { controller.beginFullScreen(); }},
    };
    for (const auto& [name, start] : starts) {
        alerts.clear();
        start();
        ASSERT_EQ(alerts.size(), 1) << name;
        EXPECT_EQ(alerts.first().title, L("perm.screenRecording.title")) << name;
        EXPECT_EQ(alerts.first().informativeText, L("perm.screenRecording.usage")) << name;
        EXPECT_NE(alerts.first().informativeText, "perm.screenRecording.usage") << "a real text";
        EXPECT_EQ(controller.state(), RecordingController::State::idle) << name;
    }
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(", ").toStdString();
    EXPECT_EQ(picked, 0) << "no region overlay";
    ScreenRecordingGuidanceAlert::setObserver({});
    ScreenshotToast::setObserver({});
}
