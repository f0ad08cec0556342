// The desktop's services of the capture settings pages: the recording
// toolkit's clock, cameras and presentation mode, the standard defaults, the
// sound server's microphones, the screen-recording permission and the text
// recogniser's languages.
//
// A composition root: the pages' services are assembled here from the
// recording toolkit's and the process's defaults; the pages are handed them.
#include "NebrikShared/Capture/Recording/AudioCaptureEngine.h"
#include "NebrikShared/Capture/Recording/RecordingCameraController.h"
#include "NebrikShared/Capture/Recording/RecordingServices.h"
#include "NebrikShared/Capture/Recording/UI/RecordingCameraBubbleView.h"
#include "NebrikShared/Capture/Settings/UI/SettingsCapturePages.h"
#include "NebrikShared/Presentation/PresentationController.h"
#include "NebrikShared/Shared/System/SystemPermissions.h"
#include "NebrikShared/Shared/TextRecognition/OCRLanguagePreference.h"
#include "Platform/Defaults/UserDefaults.h"

namespace NebrikShared {

CaptureSettingsServices CaptureSettingsServices::system()
{
    const RecordingServices recording = RecordingServices::system();
    Platform::Camera::System& cameras = *recording.cameras;
    PresentationController& presentation = PresentationController::shared();

    CaptureSettingsServices services;
    services.scheduler = recording.clock;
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
    services.presentationSettingsChanged = [&presentation] { presentation.settingsDidChange(); };
    return services;
}

}  // namespace NebrikShared
