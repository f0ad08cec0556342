// The capture modes and the wiring that start() installs: each mode lets the
// host get out of the way, starts a session of a shared controller and routes
// what comes back; every delivery the sink completes is announced on a capture
// card, whose screenshots have their text recognised while the card stays.
#include "NebrikShared/Capture/CaptureCardItems.h"
#include "NebrikShared/Capture/CaptureCoordinator.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Geometry/ScreenList.h"

#include <utility>

namespace NebrikShared {

using CapturePorts::AudioState;

namespace {

// The line kept for `png`'s card, taken out of `notes`; a picture with a drop
// shadow is known by the one it was made from (`plain`).
QString takeCardNote(QList<std::pair<QByteArray, QString>>& notes, const QByteArray& png,
                     const std::optional<CaptureCoordinator::Undecorated>& plain)
{
    for (qsizetype i = 0; i < notes.size(); ++i)
        if (notes[i].first == png || (plain && notes[i].first == plain->png))
            return notes.takeAt(i).second;
    return {};
}

}  // namespace

void CaptureCoordinator::toast(const char* key, double seconds) const
{
    if (m_services.toast)
        m_services.toast(L(QString::fromLatin1(key)), seconds);
}

void CaptureCoordinator::start()
{
    const QPointer<CaptureCoordinator> self(this);
    // Steps that keep working once the coordinator is gone take the services.
    const CaptureCoordinatorServices services = m_services;
    if (m_services.regions) {
        CapturePorts::RegionSessions::Requests requests;
        requests.onAnnotationResult = [self](const AnnotationResult& result, std::optional<QRectF> rect) {
            if (self)
                self->applyAnnotationResult(result, rect, true, std::nullopt);
        };
        requests.onScrollCaptureRequested = [self](const QRectF& rect, std::optional<uint32_t> window) {
            Platform::MainThread::post([self, rect, window] {
                if (self)
                    self->beginScrollSession(rect, window);
            });
        };
        requests.onTranslationCardRequested = [self](const QImage& image, const QRectF& rect) {
            if (self && self->m_services.translationCards)
                self->m_services.translationCards->present(image, rect, self->translationCardActions());
        };
        requests.onAudioRecordRequested = [self] {
            if (self)
                self->toggleAudioRecording();
        };
        requests.onPresentationRequested = [services] {
            if (services.presentation)
                services.presentation->toggle();
        };
        requests.onTextCaptureRequested = [self](const QString& text) {
            if (self)
                self->announceCapturedText(text);
        };
        m_services.regions->setRequests(std::move(requests));
    }
    if (m_services.translationCards)
        m_services.translationCards->setHostActions([self]() -> std::optional<CapturePorts::TranslationCardPorts> {
            if (!self)
                return std::nullopt;
            return self->translationCardActions();
        });
    if (m_services.recording) {
        CapturePorts::RecordingController::Callbacks callbacks;
        callbacks.onStateChange = [self] {
            if (self && self->onRecordingStateChange)
                self->onRecordingStateChange();
        };
        callbacks.onTick = [self](double seconds) {
            if (self && self->onRecordingTick)
                self->onRecordingTick(seconds);
        };
        callbacks.onPinCapture = [self](const QString& file, const QRectF& frame) {
            if (self)
                self->pinRecordedCapture(file, frame);
        };
        callbacks.onDeliverFile = [self](const QString& file) {
            if (self)
                self->m_sink.deliverFile(file);
        };
        m_services.recording->setCallbacks(std::move(callbacks));
    }
    if (m_services.audio) {
        CapturePorts::AudioRecordingController::Callbacks callbacks;
        callbacks.onStateChange = [self, services](AudioState state) {
            if (services.audioHUD) {
                services.audioHUD->setPaused(state == AudioState::paused);
                if (state == AudioState::idle)
                    services.audioHUD->close();
            }
            if (self && self->onRecordingStateChange)
                self->onRecordingStateChange();
        };
        callbacks.onTick = [self, services](double seconds) {
            if (services.audioHUD)
                services.audioHUD->setElapsed(seconds);
            if (self && self->onRecordingTick)
                self->onRecordingTick(seconds);
        };
        callbacks.onAudioLevel = [services](float level) {
            if (services.audioHUD)
                services.audioHUD->reportLevel(level);
        };
        callbacks.onFinished = [self, services](const QString& file) {
            if (!self)
                return;
            // A recording cut short says so beside its card.
            const std::optional<CapturePorts::FinishedAudio> last = services.audio->lastFinished();
            const auto& tell = services.notice ? services.notice : services.toast;
            if (last && last->path == file && !last->notice.isEmpty() && tell)
                tell(last->notice, 3.2);
            self->m_sink.deliverFile(file);
        };
        callbacks.onFailure = [services](const QString& description, const std::optional<QString>& partialPath,
                                         const QString& notice) {
            reportAudioFailure(services, description, partialPath, notice);
        };
        callbacks.onSoundServer = [services](bool present) { reportSoundServer(services, present); };
        m_services.audio->setCallbacks(std::move(callbacks));
    }
    if (m_services.presentation)
        m_services.presentation->setOnSnapshot([self](const QByteArray& png) {
            if (self)
                self->m_sink.deliver(png);
        });
    // Without a card stack the sink's announcements stay the host's.
    if (m_services.cards)
        m_sink.onDelivered = [self](const CaptureDelivery& delivery) {
            if (self)
                self->presentCaptureCard(delivery);
        };
}

void CaptureCoordinator::beep()
{
    if (m_services.beep)
        m_services.beep();
    Q_EMIT declined();
}

void CaptureCoordinator::captureRegion(double extraDelay)
{
    // A capture asked for now replaces one still counting down.
    cancelDelayedCapture();
    openRegionSession(extraDelay, std::nullopt);
}

void CaptureCoordinator::openRegionSession(double extraDelay, std::optional<quint64> delayed)
{
    const QPointer<CaptureCoordinator> self(this);
    prepare(extraDelay, [self, delayed] {
        if (!self || !self->m_services.regions)
            return;
        // A delayed capture cancelled or replaced while its host prepared opens nothing.
        if (delayed) {
            if (*delayed != self->m_delayGeneration)
                return;
            self->m_delayPending = false;
        }
        self->m_services.regions->capture([self](const AnnotationResult& result, std::optional<QRectF> rect) {
            if (self)
                self->applyAnnotationResult(result, rect, true, std::nullopt);
        });
    });
}

void CaptureCoordinator::captureRegionAfterDelay(std::optional<int> seconds)
{
    // Whatever its delay, a new capture ends the countdown before it: its disc
    // and the session it would open.
    cancelDelayedCapture();
    const int n = seconds ? *seconds : m_settings().screenshotDelaySeconds;
    if (n < 1 || !m_services.makeCountdown) {
        openRegionSession(0, std::nullopt);
        return;
    }
    QRectF over;
    if (m_services.screens) {
        const QList<Platform::ScreenInfo> screens = m_services.screens->screens();
        const QPointF pointer = m_services.screens->pointerLocation();
        for (const Platform::ScreenInfo& screen : screens)
            if (Platform::pointerInRect(pointer, screen.frame)) {
                over = screen.visibleFrame;
                break;
            }
        if (over.isNull() && !screens.isEmpty())
            over = screens.first().visibleFrame;
    }
    Q_EMIT countdownStarted(n);
    m_delayCountdown = m_services.makeCountdown(n);
    CapturePorts::Countdown* countdown = m_delayCountdown.get();
    const QPointer<CaptureCoordinator> self(this);
    const quint64 generation = m_delayGeneration;
    countdown->run(over, [self, countdown, generation] {
        if (!self || self->m_delayCountdown.get() != countdown || self->m_delayGeneration != generation)
            return;
        // The countdown called this; it goes once this call has returned.
        Platform::MainThread::post(
            [owned = std::shared_ptr<CapturePorts::Countdown>(self->m_delayCountdown.release())] {});
        self->m_delayPending = true;
        self->openRegionSession(0, generation);
    });
}

bool CaptureCoordinator::cancelDelayedCapture()
{
    ++m_delayGeneration;
    const bool pending = std::exchange(m_delayPending, false);
    if (!m_delayCountdown)
        return pending;
    std::unique_ptr<CapturePorts::Countdown> countdown = std::move(m_delayCountdown);
    countdown->cancel();
    return true;
}

void CaptureCoordinator::captureText(double extraDelay)
{
    cancelDelayedCapture();
    const QPointer<CaptureCoordinator> self(this);
    prepare(extraDelay, [self] {
        if (!self || !self->m_services.regions)
            return;
        self->m_services.regions->captureText([self](const QString& text) {
            if (self)
                self->announceCapturedText(text);
        });
    });
}

void CaptureCoordinator::announceCapturedText(const QString& text)
{
    const QPointer<CaptureCoordinator> self(this);
    Platform::MainThread::post([self, empty = text.isEmpty()] {
        if (self)
            self->toast(empty ? "screenshot.captureText.empty" : "screenshot.captureText.copied");
    });
}

void CaptureCoordinator::translateRegion(double extraDelay)
{
    cancelDelayedCapture();
    if (m_services.translationLog)
        m_services.translationLog(QStringLiteral("note  region translate requested"));
    if (m_services.translationCards)
        m_services.translationCards->dismissTransient();
    if (!m_services.translationAvailable || !m_services.translationAvailable()) {
        if (m_services.toast && m_services.translationUnavailableReason)
            m_services.toast(L(m_services.translationUnavailableReason()), 2.4);
        return;
    }
    const QPointer<CaptureCoordinator> self(this);
    prepare(extraDelay, [self] {
        if (!self || !self->m_services.regions)
            return;
        self->m_services.regions->translateRegion([self](const QImage& image, const QRectF& rect) {
            if (self && self->m_services.translationCards)
                self->m_services.translationCards->present(image, rect, self->translationCardActions());
        });
    });
}

CapturePorts::TranslationCardPorts CaptureCoordinator::translationCardActions()
{
    CapturePorts::TranslationCardPorts actions;
    Platform::Pasteboard* pasteboard = m_services.pasteboard;
    actions.copyText = [pasteboard](const QString& text) {
        if (pasteboard)
            OwnPasteboard::write(NebrikPasteboard::OwnPasteboardWrite::derived, text, *pasteboard);
    };
    const QPointer<CaptureCoordinator> self(this);
    actions.pin = [self](const QString& text, const QString& title, const QRectF& anchor) {
        if (!self)
            return;
        PinnedImageManager::PinOptions options;
        options.allowsInitialKey = true;
        if (!anchor.isEmpty())
            options.preferredFrame = anchor;
        self->m_pinnedImages->pin(PinnedContentPayload(PinnedTextPayload{text, title, false}), options);
    };
    return actions;
}

void CaptureCoordinator::captureFullScreen(double extraDelay)
{
    cancelDelayedCapture();
    const QPointer<CaptureCoordinator> self(this);
    prepare(extraDelay, [self] {
        if (!self || !self->m_services.regions)
            return;
        self->m_services.regions->captureFullScreen([self](const AnnotationResult& result, std::optional<QRectF>) {
            if (self)
                self->applyAnnotationResult(result, std::nullopt, true, std::nullopt);
        });
    });
}

void CaptureCoordinator::captureScrolling(double extraDelay)
{
    cancelDelayedCapture();
    const QPointer<CaptureCoordinator> self(this);
    prepare(extraDelay, [self] {
        if (!self || !self->m_services.regions)
            return;
        self->m_services.regions->pickScrollRegion([self](const QRectF& rect, std::optional<uint32_t> window) {
            Platform::MainThread::post([self, rect, window] {
                if (self)
                    self->beginScrollSession(rect, window);
            });
        });
    });
}

void CaptureCoordinator::beginScrollSession(const QRectF& rect, std::optional<uint32_t> window)
{
    if (!m_services.scroll)
        return;
    const QPointer<CaptureCoordinator> self(this);
    m_services.scroll->start(rect, window,
                             [self](std::optional<QImage> image, double scale, bool cancelled, bool mayBeMissing) {
                                 Platform::MainThread::post(
                                     [self, image = std::move(image), scale, cancelled, mayBeMissing] {
                                         if (self)
                                             self->deliverScrollCapture(image, scale, cancelled, mayBeMissing);
                                     });
                             });
}

std::optional<QString> CaptureCoordinator::screenForCard(const CaptureDelivery& delivery) const
{
    if (!delivery.sourceRect || !m_services.screens)
        return std::nullopt;
    for (const Platform::ScreenInfo& screen : m_services.screens->screens())
        if (screen.frame.intersects(*delivery.sourceRect))
            return screen.name;
    return std::nullopt;
}

int CaptureCoordinator::runningRecognitions() const
{
    int running = 0;
    for (const ShownCard& card : m_shownCards)
        running += card.cancelRecognition ? 1 : 0;
    return running;
}

void CaptureCoordinator::presentCaptureCard(const CaptureDelivery& delivery)
{
    const AppSettings settings = m_settings();
    if (!settings.captureCardEnabled || !m_services.cards)
        return;
    // The item's dismiss is made before the card exists.
    auto box = std::make_shared<std::weak_ptr<CapturePorts::CardHandle>>();
    const auto dismiss = [box] {
        if (const auto handle = box->lock())
            handle->dismiss();
    };
    std::optional<CaptureCardItem> item = CaptureCardItems::makeItem(*this, delivery, dismiss);
    if (!item)
        return;
    if (const std::optional<QByteArray> png = delivery.imageData())
        item->note = takeCardNote(m_cardNotes, *png, undecoratedCapture(*png));
    const quint64 card = m_nextCard++;
    const QPointer<CaptureCoordinator> self(this);
    const std::shared_ptr<CapturePorts::CardHandle> handle =
        m_services.cards->show(*item, settings, screenForCard(delivery), [self, card] {
            // A card that leaves takes its recognition with it.
            if (!self)
                return;
            const ShownCard shown = self->m_shownCards.take(card);
            if (shown.cancelRecognition)
                shown.cancelRecognition();
        });
    if (!handle)
        return;
    *box = handle;
    m_shownCards.insert(card, {handle, {}});
    if (!delivery.imageData() || !CaptureCardItems::isWorthRecognizing(item->image) || !m_services.recognizeText)
        return;
    std::function<void()> cancel = m_services.recognizeText(item->image, [self, card, item = *item, settings,
                                                                          dismiss](std::optional<QString> text) {
        if (!self)
            return;
        const auto shown = self->m_shownCards.find(card);
        if (shown == self->m_shownCards.end())
            return;
        shown->cancelRecognition = {};
        shown->answered = true;
        const std::shared_ptr<CapturePorts::CardHandle> handle = shown->handle;
        if (!text)
            return;
        if (const auto updated = CaptureCardItems::addingRecognizedText(*self, item, *text, dismiss))
            handle->update(*updated, settings);
    });
    // Unless it answered already, or the card has gone meanwhile.
    if (const auto shown = m_shownCards.find(card); shown != m_shownCards.end() && !shown->answered)
        shown->cancelRecognition = std::move(cancel);
}

}  // namespace NebrikShared
