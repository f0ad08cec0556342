#pragma once
// The capture toolkit assembled: one object a program's root makes from the
// services the desktop hands in and the host it captures for. It owns the
// region sessions, the scroll capture, the audio recording and its bar,
// presentation mode, the capture cards, the region translation cards, the
// region stages' services, the recording hand-off the region sessions arm
// recordings through, the sink finished captures are saved by, and the
// capture coordinator over all of them through its bindings. Every part is
// handed what it uses; the parts' shared() accessors answer with this
// object's, and stop the program with a message when asked before a toolkit
// exists. One at a time; main thread.
#include "NebrikShared/Capture/Recording/RecordingServices.h"

#include <QObject>
#include <QString>
#include <memory>

namespace Platform {
class AtSpiClient;
class Pasteboard;
class SavePanel;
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

class AnnotationTranslationAssembly;
class AudioRecordingController;
class RecordingController;
class AudioRecordingHUD;
class CaptureCardController;
class CaptureCoordinator;
class CaptureHost;
class CaptureSaveSink;
class LiveAppSettings;
class RegionTranslationController;
class ImageAnalyzing;
class PinnedStickerMagnifyEventRouter;
class PresentationController;
class RegionScreenshotController;
class ScreenGrabbing;
class ScrollCaptureController;
class RecordingRegionHandOff;
struct RegionInlineStageServices;

namespace CaptureBindings {
class AudioRecording;
class CardStack;
class Recording;
class RegionSessions;
class ScrollSessions;
class TranslationCards;
}  // namespace CaptureBindings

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
    // The program's settings as they change; without, the defaults.
    LiveAppSettings* settings = nullptr;
    // What the translation cards and pinned captures translate with; without,
    // there are no translation cards and nothing translates.
    AnnotationTranslationAssembly* translation = nullptr;
    // Where a capture the person saves is put; without, it stays in the save
    // folder alone.
    Platform::SavePanel* savePanel = nullptr;

    // The running desktop's.
    static CaptureToolkitServices system();
};

class CaptureToolkit final : public QObject {
    Q_OBJECT
public:
    // `host`, when given, must outlive the toolkit.
    explicit CaptureToolkit(CaptureToolkitServices services, CaptureHost* host = nullptr, QObject* parent = nullptr);
    ~CaptureToolkit() override;
    CaptureToolkit(const CaptureToolkit&) = delete;
    CaptureToolkit& operator=(const CaptureToolkit&) = delete;

    const CaptureToolkitServices& services() const;
    // What the recording parts are made with: the toolkit's services and its
    // presentation mode.
    RecordingServices recordingServices() const;

    RegionScreenshotController& regions() const;
    ScrollCaptureController& scroll() const;
    // Screen recording: its target picked in the region sessions' recording
    // mode, its in-progress movies in the toolkit's recordings folder. A
    // recording or sound under way when the application quits is stopped
    // and delivered, within the quit's wait for the work in flight.
    RecordingController& recording() const;
    AudioRecordingController& audio() const;
    AudioRecordingHUD& audioHUD() const;
    PresentationController& presentation() const;
    // Filled in further by the program (the tooltip, translation, speaker).
    RegionInlineStageServices& stage() const;
    // What the region sessions ask of screen recording: the armed bar and its
    // previews, and starts on its recorder, recording() unless set otherwise.
    RecordingRegionHandOff& recordingHandOff() const;
    // Where finished captures go: saved, copied when asked, announced.
    CaptureSaveSink& sink() const;
    // The one object the modes start through, made over the bindings below.
    CaptureCoordinator& coordinator() const;
    CaptureBindings::RegionSessions& regionSessions() const;
    CaptureBindings::ScrollSessions& scrollSessions() const;
    // The cards finished captures are announced on; no card shows until the
    // program gives the stack its panel maker.
    CaptureBindings::CardStack& cardStack() const;
    CaptureBindings::Recording& recordingPort() const;
    CaptureBindings::AudioRecording& audioPort() const;
    CaptureCardController& cards() const;
    // None without the translation services.
    RegionTranslationController* translationCards() const;
    CaptureBindings::TranslationCards* translationCardPort() const;

Q_SIGNALS:
    // A card's file was moved to the trash (true) or kept after asking.
    void trashAnswered(const QString& path, bool moved);

private:
    struct Parts;
    std::unique_ptr<Parts> m;
};

}  // namespace NebrikShared
