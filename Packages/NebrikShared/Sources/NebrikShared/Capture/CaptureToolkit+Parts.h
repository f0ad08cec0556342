#pragma once
// What the capture toolkit holds, shared by the files that assemble it
// (CaptureToolkit.cpp, CaptureToolkit+Sessions.cpp,
// CaptureToolkit+Coordinator.cpp). Declared in the order the parts must go
// in: a part goes before what it uses.
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/CaptureBindings/AudioRecording.h"
#include "NebrikShared/Capture/CaptureBindings/Recording.h"
#include "NebrikShared/Capture/CaptureBindings/RegionSessions.h"
#include "NebrikShared/Capture/CaptureBindings/ScrollSessions.h"
#include "NebrikShared/Capture/CaptureBindings/TranslationCards.h"
#include "NebrikShared/Capture/CaptureCard/CaptureCardController.h"
#include "NebrikShared/Capture/CaptureCoordinator.h"
#include "NebrikShared/Capture/CaptureCoordinatorBindings.h"
#include "NebrikShared/Capture/CaptureSaveSink.h"
#include "NebrikShared/Capture/CaptureToolkit.h"
#include "NebrikShared/Capture/Recording/AudioRecordingController.h"
#include "NebrikShared/Capture/Recording/RecordingController.h"
#include "NebrikShared/Capture/Recording/UI/AudioRecordingHUD.h"
#include "NebrikShared/Capture/Recording/UI/RecordingRegionHandOff.h"
#include "NebrikShared/Capture/Screenshot/ElementDetector.h"
#include "NebrikShared/Capture/Screenshot/RegionOverlayPreferences.h"
#include "NebrikShared/Capture/Screenshot/RegionScreenshotController.h"
#include "NebrikShared/Capture/Screenshot/ScreenCapturer.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionInlineStage.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionOverlayWindow.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollCaptureController.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollDriver.h"
#include "NebrikShared/Capture/Translation/RegionTranslationController.h"
#include "NebrikShared/Presentation/PresentationController.h"
#include "NebrikShared/Shared/Settings/LiveAppSettings.h"

#include <QObject>
#include <functional>
#include <map>
#include <memory>

namespace NebrikShared {

// Pointer moves and modifier changes anywhere in the program, while installed.
class CaptureCursorRouting final : public QObject {
public:
    explicit CaptureCursorRouting(std::function<void()> route) : m_route(std::move(route)) {}
    void install(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_route;
    bool m_installed = false;
};

struct CaptureToolkit::Parts {
    explicit Parts(CaptureToolkitServices made);
    ~Parts();

    // The region sessions over their desktop (CaptureToolkit+Sessions.cpp).
    void makeRegions();
    RegionSessionServices regionEnvironment();
    RegionOverlay* overlayFor(const Platform::ScreenInfo& screen);
    // The scroll capture's desktop (CaptureToolkit+Sessions.cpp).
    ScrollCaptureServices scrollServices();
    // The recording parts' services (CaptureToolkit.cpp).
    RecordingServices recordingServices() const;
    // The cards, the bindings and the coordinator over them, for `host`
    // (CaptureToolkit+Coordinator.cpp).
    void makeCoordinator(CaptureToolkit& toolkit, CaptureHost* host);
    CaptureCoordinatorServices coordinatorServices(CaptureToolkit& toolkit);

    CaptureToolkitServices services;
    // The region sessions arm recordings with the real bar and previews, and
    // start them on `recording` below unless the program gave another recorder.
    std::unique_ptr<RecordingRegionHandOff> handOff;
    RegionInlineStageServices stage;
    std::unique_ptr<PresentationController> presentation;
    SystemDisplayCapturer capturer;
    AtSpiAccessibilityTree accessibility;
    RegionOverlayPreferences overlayPreferences;
    // One overlay per display name, kept between sessions; a display that
    // moved or changed size gets a new one.
    std::map<QString, std::unique_ptr<RegionOverlayWindow>> overlays;
    std::unique_ptr<RegionScreenshotController> regions;
    // Pointer moves routed to the region sessions while one shows.
    std::unique_ptr<CaptureCursorRouting> routing;
    std::unique_ptr<ScrollWheelInjecting> injector;
    // The scroll chrome's tooltip, made with the first chrome.
    std::unique_ptr<AnnotationTooltip> scrollTooltip;
    std::unique_ptr<ScrollCaptureController> scroll;
    std::unique_ptr<RecordingController> recording;
    std::unique_ptr<AudioRecordingController> audio;
    std::unique_ptr<AudioRecordingHUD> audioHUD;
    std::unique_ptr<CaptureSaveSink> sink;
    std::unique_ptr<CaptureCardController> cards;
    // Cards on screen follow the appearance.
    LiveAppSettings::ObservationToken cardSettings;
    std::unique_ptr<RegionTranslationController> translationCards;
    std::unique_ptr<CaptureBindings::RegionSessions> regionSessions;
    std::unique_ptr<CaptureBindings::ScrollSessions> scrollSessions;
    std::unique_ptr<CaptureBindings::TranslationCards> translationCardPort;
    std::unique_ptr<CaptureBindings::Recording> recordingPort;
    std::unique_ptr<CaptureBindings::AudioRecording> audioPort;
    std::unique_ptr<CaptureBindings::AudioHUD> audioHUDPort;
    std::unique_ptr<CaptureBindings::Presentation> presentationPort;
    std::unique_ptr<CaptureBindings::CardStack> cardStack;
    std::unique_ptr<CaptureCoordinator> coordinator;
};

}  // namespace NebrikShared
