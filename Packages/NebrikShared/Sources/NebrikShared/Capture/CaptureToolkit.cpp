// The capture toolkit's composition root: the one place of the toolkit that
// names the running desktop's instances (CaptureToolkitServices::system()),
// and the one that answers the parts' shared() accessors with the toolkit a
// program made.
#include "NebrikShared/Capture/CaptureToolkit.h"
#include "NebrikShared/Capture/CaptureBindings/AudioRecording.h"
#include "NebrikShared/Capture/CaptureBindings/Recording.h"
#include "NebrikShared/Capture/CaptureBindings/RegionSessions.h"
#include "NebrikShared/Capture/CaptureBindings/ScrollSessions.h"
#include "NebrikShared/Capture/CaptureBindings/TranslationCards.h"

#include "NebrikAnnotation/PixelBufferPool.h"
#include "NebrikShared/Capture/CaptureToolkit+Parts.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerMagnifyEventRouter.h"
#include "NebrikShared/Capture/Recording/RecordingArmedModel.h"
#include "NebrikShared/Capture/Recording/RecordingCameraController.h"
#include "NebrikShared/Capture/Recording/RecordingsInProgress.h"
#include "NebrikShared/Capture/Recording/UI/AudioRecordingWiring.h"
#include "NebrikShared/Capture/Recording/UI/RecordingCameraBubbleView.h"
#include "NebrikShared/Capture/Recording/UI/RecordingControllerWiring.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/TextRecognition/ImageAnalyzer.h"
#include "Platform/Accessibility/AtSpiClient.h"
#include "Platform/Camera/CameraSource.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Files/StandardFolders.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Windows/WindowStack.h"
#include "Platform/X11/X11WorkerConnection.h"

#include <QCoreApplication>

namespace NebrikShared {

namespace {

// The toolkit the parts' shared() accessors answer with.
CaptureToolkit* registered = nullptr;

CaptureToolkit& assembled(const char* accessor)
{
    Q_ASSERT(Platform::MainThread::isCurrent());
    if (!registered)
        qFatal("%s was asked for before the composition root made the capture toolkit", accessor);
    return *registered;
}

}  // namespace

CaptureToolkitServices CaptureToolkitServices::system()
{
    CaptureToolkitServices s;
    s.scheduler = &Platform::Scheduler::shared();
    s.screens = &Platform::ScreenList::system();
    s.pasteboard = &Platform::Pasteboard::general();
    s.defaults = &Platform::UserDefaults::standard();
    s.windowStack = &Platform::WindowStack::shared();
    s.pixels = &NebrikAnnotation::PixelBufferPool::shared();
    s.recognizer = &ImageAnalyzer::shared();
    s.cameras = &Platform::Camera::System::shared();
    s.worker = &Platform::X11::WorkerConnection::shared();
    s.grabbing = &ScreenGrabbing::system();
    s.accessibility = &Platform::AtSpiClient::shared();
    s.pinches = &PinnedStickerMagnifyEventRouter::shared();
    s.recordingsInProgress = RecordingsInProgress::folder(
        Platform::StandardFolders::applicationSupport(BuildTarget::current().bundleIdentifier()));
    return s;
}

CaptureToolkit::Parts::Parts(CaptureToolkitServices made)
    : services(std::move(made))
    , stage{services.defaults, services.screens, services.pasteboard, services.pixels}
    , presentation(std::make_unique<PresentationController>())
    , capturer(*services.screens, *services.grabbing)
    , accessibility(*services.accessibility)
    , overlayPreferences(*services.defaults)
{
    handOff = std::make_unique<RecordingRegionHandOff>(recordingServices(), *services.defaults);
    makeRegions();
    scroll = std::make_unique<ScrollCaptureController>(scrollServices());
    recording = std::make_unique<RecordingController>(
        RecordingControllerWiring::ports(recordingServices(), *services.defaults, services.recordingsInProgress,
                                         [this](auto onStart) {
                                             // Through the binding, which refuses while a session shows.
                                             if (regionSessions)
                                                 regionSessions->pickRecordingTarget(std::move(onStart));
                                         }));
    // A recording armed in a region session records on the toolkit's own
    // controller unless the program gives the hand-off another.
    handOff->setRecorder(recording.get());
    audio = std::make_unique<AudioRecordingController>(
        AudioRecordingWiring::ports(*services.scheduler, *services.defaults, services.recordingsInProgress));
    audioHUD = std::make_unique<AudioRecordingHUD>(*services.screens, *services.windowStack);
    sink = std::make_unique<CaptureSaveSink>(*services.pasteboard, *services.defaults);
}

CaptureToolkit::CaptureToolkit(CaptureToolkitServices services, CaptureHost* host, QObject* parent)
    : QObject(parent), m(std::make_unique<Parts>(std::move(services)))
{
    Q_ASSERT(Platform::MainThread::isCurrent());
    if (registered)
        qFatal("CaptureToolkit: a second capture toolkit was made while the first still lives");
    registered = this;
    m->makeCoordinator(*this, host);
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            // A recording under way (a logout's SIGTERM, the product's quit)
            // is stopped and delivered as its Stop would: the quit waits for
            // the delivery within its bound, and what the bound cuts off
            // stays in "Recordings in progress" for the next start. Left to
            // its engine's end, it would be cancelled and removed.
            m->recording->stopAndDeliver();
            m->audio->stop(AudioRecordingController::Ending::keep);
            // The overlays go with the application's last turn: their windows
            // must not outlive the application's registry of windows.
            m->overlays.clear();
        });
}

CaptureToolkit::~CaptureToolkit()
{
    if (registered == this)
        registered = nullptr;
}

const CaptureToolkitServices& CaptureToolkit::services() const
{
    return m->services;
}

RecordingServices CaptureToolkit::recordingServices() const
{
    return m->recordingServices();
}

RecordingServices CaptureToolkit::Parts::recordingServices() const
{
    const CaptureToolkitServices& s = services;
    RecordingServices r;
    r.clock = s.scheduler;
    r.screens = s.screens;
    r.pasteboard = s.pasteboard;
    r.worker = s.worker;
    r.cameras = s.cameras;
    r.pinches = s.pinches;
    r.pixelBuffers = s.pixels;
    r.windowStack = s.windowStack;
    r.presentation = presentation.get();
    return r;
}

RegionScreenshotController& CaptureToolkit::regions() const
{
    return *m->regions;
}

ScrollCaptureController& CaptureToolkit::scroll() const
{
    return *m->scroll;
}

RecordingController& CaptureToolkit::recording() const
{
    return *m->recording;
}

AudioRecordingController& CaptureToolkit::audio() const
{
    return *m->audio;
}

AudioRecordingHUD& CaptureToolkit::audioHUD() const
{
    return *m->audioHUD;
}

PresentationController& CaptureToolkit::presentation() const
{
    return *m->presentation;
}

RegionInlineStageServices& CaptureToolkit::stage() const
{
    return m->stage;
}

RecordingRegionHandOff& CaptureToolkit::recordingHandOff() const
{
    return *m->handOff;
}

CaptureSaveSink& CaptureToolkit::sink() const
{
    return *m->sink;
}

CaptureCoordinator& CaptureToolkit::coordinator() const
{
    return *m->coordinator;
}

CaptureBindings::RegionSessions& CaptureToolkit::regionSessions() const
{
    return *m->regionSessions;
}

CaptureBindings::ScrollSessions& CaptureToolkit::scrollSessions() const
{
    return *m->scrollSessions;
}

CaptureBindings::CardStack& CaptureToolkit::cardStack() const
{
    return *m->cardStack;
}

CaptureBindings::Recording& CaptureToolkit::recordingPort() const
{
    return *m->recordingPort;
}

CaptureBindings::AudioRecording& CaptureToolkit::audioPort() const
{
    return *m->audioPort;
}

CaptureCardController& CaptureToolkit::cards() const
{
    return *m->cards;
}

RegionTranslationController* CaptureToolkit::translationCards() const
{
    return m->translationCards.get();
}

CaptureBindings::TranslationCards* CaptureToolkit::translationCardPort() const
{
    return m->translationCardPort.get();
}

RegionScreenshotController& RegionScreenshotController::shared()
{
    return assembled("RegionScreenshotController::shared()").regions();
}

ScrollCaptureController& ScrollCaptureController::shared()
{
    return assembled("ScrollCaptureController::shared()").scroll();
}

AudioRecordingController& AudioRecordingController::shared()
{
    return assembled("AudioRecordingController::shared()").audio();
}

AudioRecordingHUD& AudioRecordingHUD::shared()
{
    return assembled("AudioRecordingHUD::shared()").audioHUD();
}

PresentationController& PresentationController::shared()
{
    return assembled("PresentationController::shared()").presentation();
}

RegionInlineStageServices& RegionInlineStageServices::shared()
{
    return assembled("RegionInlineStageServices::shared()").stage();
}

// The armed model's camera check on the desktop's cameras and its beep.
RecordingArmedModel::Services RecordingArmedModel::standardServices()
{
    Platform::Camera::System& cameras = Platform::Camera::System::shared();
    const auto check = [&cameras](std::function<void(bool)> done) {
        RecordingCameraController::prepareCamera(cameras, std::move(done));
    };
    return {check, &RecordingCameraController::playBeep, std::nullopt};
}

}  // namespace NebrikShared
