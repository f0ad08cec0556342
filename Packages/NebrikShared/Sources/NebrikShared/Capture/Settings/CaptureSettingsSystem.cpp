// The desktop's services of the capture settings pages: the scheduler, the
// cameras, the presentation mode it is given, the standard defaults, the
// sound server's microphones, the screen-recording permission and the text
// recogniser's languages.
//
// A composition root: the pages' services are assembled here from the
// process's; the pages are handed them.
#include "NebrikShared/Capture/Recording/AudioCaptureEngine.h"
#include "NebrikShared/Capture/Recording/RecordingCameraController.h"
#include "NebrikShared/Capture/Recording/UI/RecordingCameraBubbleView.h"
#include "NebrikShared/Capture/Settings/CaptureSettingsServices.h"
#include "NebrikShared/Presentation/PresentationController.h"
#include "NebrikShared/Shared/System/SystemPermissions.h"
#include "NebrikShared/Shared/TextRecognition/OCRLanguagePreference.h"
#include "Platform/Camera/CameraSource.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"

namespace NebrikShared {

CaptureSettingsServices CaptureSettingsServices::system(PresentationController* presentation)
{
    Platform::Camera::System& cameras = Platform::Camera::System::shared();

    CaptureSettingsServices services;
    services.scheduler = &Platform::Scheduler::shared();
    services.defaults = &Platform::UserDefaults::standard();
    services.screenRecordingGranted = [] {
        return SystemPermission::isGranted(NebrikSystemPermission::screenRecording);
    };
    services.cameras = [&cameras] { return RecordingCameraController::availableCameras(cameras); };
    services.microphones = [] {
        QList<std::pair<QString, QString>> list;
        for (const auto& microphone : AudioCaptureEngine::availableMicrophones(*SoundServer::pulseAudio()))
            list.append({microphone.id, microphone.name});
        return list;
    };
    services.prepareCamera = [&cameras](std::function<void(bool)> done) {
        RecordingCameraController::prepareCamera(cameras, std::move(done));
    };
    services.recognitionLanguages = [] { return OCRLanguagePreference::supported(); };
    services.recognitionInstallHints = [] { return OCRLanguagePreference::installHints(); };
    if (presentation)
        services.presentationSettingsChanged = [presentation] { presentation->settingsDidChange(); };
    return services;
}

}  // namespace NebrikShared
