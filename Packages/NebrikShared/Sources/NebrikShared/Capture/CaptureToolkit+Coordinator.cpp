// The capture coordinator as the toolkit makes it: over the toolkit's sink,
// its bindings to the toolkit's controllers, the capture cards and the region
// translation cards, with the desktop's toasts, beep, file manager and trash.
#include "NebrikShared/Capture/Annotation/AnnotationTranslationAssembly.h"
#include "NebrikShared/Capture/CaptureBindings/RegionSessions.h"
#include "NebrikShared/Capture/CaptureBindings/ScrollSessions.h"
#include "NebrikShared/Capture/CaptureBindings/TranslationCards.h"
#include "NebrikShared/Capture/CaptureDeletion.h"
#include "NebrikShared/Capture/CaptureToolkit+Parts.h"
#include "NebrikShared/Capture/Kit/ScreenshotDiagnostics.h"
#include "NebrikShared/Capture/Kit/UI/ScreenshotToast.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerEnvironment.h"
#include "NebrikShared/Capture/Translation/TranslationCardServices.h"
#include "NebrikShared/Capture/UI/CaptureDeletionDialogs.h"
#include "NebrikShared/Presentation/UI/PresentationWindows.h"
#include "NebrikShared/Shared/Settings/SystemAppearance.h"
#include "NebrikShared/Shared/System/FinderReveal.h"

#include <QApplication>
#include <QPointer>

namespace NebrikShared {

CaptureCoordinatorServices CaptureToolkit::Parts::coordinatorServices(CaptureToolkit& toolkit)
{
    Platform::ScreenList& screens = *services.screens;
    Platform::Scheduler& clock = *services.scheduler;
    Platform::WindowStack& stack = *services.windowStack;
    Platform::UserDefaults& defaults = *services.defaults;
    AnnotationTranslationAssembly* translation = services.translation;

    CaptureCoordinatorServices c;
    c.clock = &clock;
    c.screens = &screens;
    c.defaults = &defaults;
    c.pixels = services.pixels;
    c.savePanel = services.savePanel;
    c.pasteboard = services.pasteboard;
    c.recording = recordingPort.get();
    c.audio = audioPort.get();
    c.audioHUD = audioHUDPort.get();
    c.regions = regionSessions.get();
    c.scroll = scrollSessions.get();
    c.translationCards = translationCardPort.get();
    c.presentation = presentationPort.get();
    c.cards = cardStack.get();
    c.makeCountdown = [&clock, &stack](int seconds) { return CaptureBindings::makeCountdown(seconds, clock, stack); };
    c.recognizeText = CaptureBindings::textRecognizer();
    // As its stickers translate.
    c.translationAvailable = [this] { return coordinator && coordinator->pinnedImages().translation().isAvailable(); };
    c.translationUnavailableReason = [translation] {
        const AnnotationTranslationServices made =
            translation ? translation->services() : AnnotationTranslationServices{};
        return made.unavailableReasonKey ? made.unavailableReasonKey()
                                         : QStringLiteral("translate.unavailable.needsOS15orCloud");
    };
    c.toast = [&screens, &clock, &stack](const QString& text, double seconds) {
        ScreenshotToast::show(text, seconds, screens, clock, stack);
    };
    c.notice = [&screens, &clock, &stack](const QString& text, double seconds) {
        ScreenshotToast::show(text, seconds, screens, clock, stack, ScreenshotToast::Weight::held);
    };
    c.beep = [] { QApplication::beep(); };
    c.log = [](const QString& line) { ScreenshotDiagnostics::log(line); };
    c.systemLog = [](const QString& line) { qInfo("%s", qPrintable(line)); };
    c.openFile = [](const QString& path) { FinderReveal::open(path); };
    c.revealFile = [toast = c.toast](const QString& path) {
        FinderReveal::select(path, [toast](const QString& folder) { toast(FinderReveal::notShownText(folder), 4); });
    };
    // Asks, then moves the file to the trash; the answer is told to whoever listens.
    c.trash = [&defaults, owner = QPointer<CaptureToolkit>(&toolkit)](const QString& path,
                                                                      std::function<void(bool)> done) {
        CaptureDeletion::trash({path}, defaults, CaptureDeletionDialogs::services(nullptr),
                               [owner, path, done = std::move(done)](bool moved) {
                                   if (owner)
                                       Q_EMIT owner->trashAnswered(path, moved);
                                   done(moved);
                               });
    };
    return c;
}

void CaptureToolkit::Parts::makeCoordinator(CaptureToolkit& toolkit, CaptureHost* host)
{
    Platform::ScreenList& screens = *services.screens;
    Platform::Scheduler& clock = *services.scheduler;
    Platform::WindowStack& stack = *services.windowStack;
    LiveAppSettings* settings = services.settings;

    presentation->setServices(makePresentationServices(*presentation, clock, *services.defaults, screens,
                                                       *services.pasteboard, *services.pixels, stack));
    cards = std::make_unique<CaptureCardController>(
        CaptureCardController::Environment{[] { return std::unique_ptr<CaptureCardPanel>(); }, screens, clock,
                                           [] { return SystemAppearance::isDark(); }});
    if (settings)
        cardSettings =
            settings->observe([shown = cards.get()](const AppSettings& changed) { shown->settingsChanged(changed); });
    if (AnnotationTranslationAssembly* translation = services.translation) {
        TranslationCardServices made = TranslationCardServices::standard(
            translation->service(), &translation->dictionary(), [translation] { return translation->packDownloader(); },
            &translation->speaker());
        made.pinches = services.pinches;
        made.settings = settings;
        translationCards = std::make_unique<RegionTranslationController>(std::move(made), screens, stack);
        translationCardPort = std::make_unique<CaptureBindings::TranslationCards>(*translationCards);
    }
    regionSessions = std::make_unique<CaptureBindings::RegionSessions>(*regions);
    scrollSessions = std::make_unique<CaptureBindings::ScrollSessions>(*scroll);
    recordingPort = std::make_unique<CaptureBindings::Recording>(*recording);
    audioPort = std::make_unique<CaptureBindings::AudioRecording>(*audio, audioHUD.get());
    audioHUDPort = std::make_unique<CaptureBindings::AudioHUD>(*audioHUD);
    presentationPort = std::make_unique<CaptureBindings::Presentation>(*presentation);
    cardStack = std::make_unique<CaptureBindings::CardStack>(*cards);

    coordinator = std::make_unique<CaptureCoordinator>(
        *sink, host, [settings] { return settings ? settings->settings() : AppSettings(); },
        coordinatorServices(toolkit), PinnedStickerEnvironment::standard(*services.defaults, clock));
    coordinator->start();
    // Pinned captures translate with the same services as the cards.
    if (AnnotationTranslationAssembly* translation = services.translation)
        coordinator->pinnedImages().translation() = {[translation] { return translation->services(); },
                                                     &translation->speaker()};
}

}  // namespace NebrikShared
