// The desktop's recording services, and the process's audio recording, its
// bar and the armed model's camera check made over them.
//
// A composition root: the recording toolkit is assembled here, and this is
// the one place of it that names the process's scheduler, screens, clipboard,
// X worker connection, cameras, pinch router, pixel buffers, window stack and
// presentation mode; every part is handed what it uses.
#include "NebrikAnnotation/PixelBufferPool.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerMagnifyEventRouter.h"
#include "NebrikShared/Capture/Recording/AudioRecordingController.h"
#include "NebrikShared/Capture/Recording/RecordingArmedModel.h"
#include "NebrikShared/Capture/Recording/RecordingCameraController.h"
#include "NebrikShared/Capture/Recording/RecordingServices.h"
#include "NebrikShared/Capture/Recording/RecordingsInProgress.h"
#include "NebrikShared/Capture/Recording/UI/AudioRecordingHUD.h"
#include "NebrikShared/Capture/Recording/UI/AudioRecordingWiring.h"
#include "NebrikShared/Capture/Recording/UI/RecordingCameraBubbleView.h"
#include "NebrikShared/Presentation/PresentationController.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "Platform/Camera/CameraSource.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Files/StandardFolders.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Windows/WindowStack.h"
#include "Platform/X11/X11WorkerConnection.h"

namespace NebrikShared {

RecordingServices RecordingServices::system()
{
    RecordingServices s;
    s.clock = &Platform::Scheduler::shared();
    s.screens = &Platform::ScreenList::system();
    s.pasteboard = &Platform::Pasteboard::general();
    s.pixelBuffers = &NebrikAnnotation::PixelBufferPool::shared();
    s.windowStack = &Platform::WindowStack::shared();
    s.worker = &Platform::X11::WorkerConnection::shared();
    s.cameras = &Platform::Camera::System::shared();
    s.pinches = &PinnedStickerMagnifyEventRouter::shared();
    s.presentation = &PresentationController::shared();
    return s;
}

AudioRecordingController& AudioRecordingController::shared()
{
    static AudioRecordingController* const controller = [] {
        const RecordingServices services = RecordingServices::system();
        const QString inProgress = RecordingsInProgress::folder(
            Platform::StandardFolders::applicationSupport(BuildTarget::current().bundleIdentifier()));
        return new AudioRecordingController(
            AudioRecordingWiring::ports(*services.clock, Platform::UserDefaults::standard(), inProgress));
    }();
    return *controller;
}

AudioRecordingHUD& AudioRecordingHUD::shared()
{
    static AudioRecordingHUD* const hud = [] {
        const RecordingServices services = RecordingServices::system();
        return new AudioRecordingHUD(*services.screens, *services.windowStack);
    }();
    return *hud;
}

RecordingArmedModel::Services RecordingArmedModel::standardServices()
{
    Platform::Camera::System& cameras = *RecordingServices::system().cameras;
    const auto check = [&cameras](std::function<void(bool)> done) {
        RecordingCameraController::prepareCamera(cameras, std::move(done));
    };
    return {check, &RecordingCameraController::playBeep, std::nullopt};
}

}  // namespace NebrikShared
