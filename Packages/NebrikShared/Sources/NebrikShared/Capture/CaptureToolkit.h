#pragma once
// The capture toolkit assembled: one object a program's root makes from the
// services the desktop hands in. It owns the region sessions, the scroll
// capture, the audio recording and its bar, presentation mode, the region
// stages' services, the recording hand-off the region sessions arm
// recordings through and the sink finished captures are saved by. Every part is handed what it uses; the parts'
// shared() accessors answer with this object's, and stop the program with a message when asked before a toolkit exists.
// One at a time; main thread.
#include "NebrikShared/Capture/Recording/RecordingServices.h"

#include <QObject>
#include <QString>
#include <memory>

namespace Platform {
class AtSpiClient;
class Pasteboard;
class Scheduler;
class ScreenList;
class UserDefaults;
class WindowStack;
namespace Camera {
class System;
}
namespace X11 {
class WorkerConnection;
}
}  // namespace Platform

namespace NebrikAnnotation {
class PixelBufferPool;
}

namespace NebrikShared {

class AudioRecordingController;
class AudioRecordingHUD;
class CaptureSaveSink;
class ImageAnalyzing;
class PinnedStickerMagnifyEventRouter;
class PresentationController;
class RegionScreenshotController;
class ScreenGrabbing;
class ScrollCaptureController;
class RecordingRegionHandOff;
struct RegionInlineStageServices;

// What the toolkit takes from the process. Each must outlive the toolkit.
struct CaptureToolkitServices {
    Platform::Scheduler* scheduler = nullptr;
    Platform::ScreenList* screens = nullptr;
    Platform::Pasteboard* pasteboard = nullptr;
    Platform::UserDefaults* defaults = nullptr;
    Platform::WindowStack* windowStack = nullptr;
    NebrikAnnotation::PixelBufferPool* pixels = nullptr;
    // The text recogniser of the region stages and overlays.
    ImageAnalyzing* recognizer = nullptr;
    Platform::Camera::System* cameras = nullptr;
    // X's worker connection (window lists, wheel injection, scroll targets) and
    // the screen grabbing over it.
    Platform::X11::WorkerConnection* worker = nullptr;
    ScreenGrabbing* grabbing = nullptr;
    // Other programs' elements, for picking and scroll progress.
    Platform::AtSpiClient* accessibility = nullptr;
    PinnedStickerMagnifyEventRouter* pinches = nullptr;
    // Where audio recordings are written until they are delivered.
    QString recordingsInProgress;

    // The running desktop's.
    static CaptureToolkitServices system();
};

class CaptureToolkit final : public QObject {
    Q_OBJECT
public:
    explicit CaptureToolkit(CaptureToolkitServices services, QObject* parent = nullptr);
    ~CaptureToolkit() override;
    CaptureToolkit(const CaptureToolkit&) = delete;
    CaptureToolkit& operator=(const CaptureToolkit&) = delete;

    const CaptureToolkitServices& services() const;
    // What the recording parts are made with: the toolkit's services and its
    // presentation mode.
    RecordingServices recordingServices() const;

    RegionScreenshotController& regions() const;
    ScrollCaptureController& scroll() const;
    AudioRecordingController& audio() const;
    AudioRecordingHUD& audioHUD() const;
    PresentationController& presentation() const;
    // Filled in further by the program (the tooltip, translation, speaker).
    RegionInlineStageServices& stage() const;
    // What the region sessions ask of screen recording: the armed bar and its
    // previews, and starts on the recorder it is given.
    RecordingRegionHandOff& recordingHandOff() const;
    // Where finished captures go: saved, copied when asked, announced.
    CaptureSaveSink& sink() const;

private:
    struct Parts;
    std::unique_ptr<Parts> m;
};

}  // namespace NebrikShared
