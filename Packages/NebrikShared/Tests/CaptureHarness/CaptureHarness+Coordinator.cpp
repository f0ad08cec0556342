// The harness as the capture coordinator's host: the coordinator delivers to
// the harness's output end, pins into its own stickers, and tells the harness
// of pins next to its anchor window. The modes added here start through it,
// and so do the recording and audio modes (their files reach its cards).
#include "AudioMode.h"
#include "CaptureHarness.h"
#include "CardMode.h"
#include "HarnessOptions.h"
#include "HarnessSupport.h"
#include "NebrikAnnotation/PixelBufferPool.h"
#include "NebrikShared/Capture/Annotation/AnnotationTranslationAssembly.h"
#include "NebrikShared/Capture/CaptureCoordinator.h"
#include "NebrikShared/Capture/CaptureCoordinatorBindings.h"
#include "NebrikShared/Capture/CaptureToolkit.h"
#include "NebrikShared/Capture/Kit/UI/ScreenshotToast.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImagePayloadResolver.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/Recording/UI/AudioRecordingHUD.h"
#include "NebrikShared/Capture/Screenshot/RegionScreenshotController.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollCaptureController.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/LiveAppSettings.h"
#include "NebrikShared/Shared/System/FinderReveal.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Windows/WindowStack.h"
#include "PresentingMode.h"
#include "RecordingMode.h"
#include "TranslateCardMode.h"

#include <QApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>
#include <QThreadPool>
#include <QWidget>
#include <QWindow>
#include <climits>

namespace CaptureHarness {

using namespace NebrikShared;

namespace {

// The region sessions of the coordinator's modes, reported as the harness's
// sessions; what a session hands on by itself stays with the harness's own
// reporting (CaptureHarness+Sessions.cpp).
class HarnessSessions final : public CapturePorts::RegionSessions {
public:
    // A session starts; a picture session's result or a text session's text
    // arrives, before the coordinator routes it.
    std::function<void()> onStart;
    std::function<void(const AnnotationResult&, std::optional<QRectF>)> onResult;
    std::function<void(const QString&)> onText;
    std::function<void(const QImage&, const QRectF&)> onImage;
    std::function<void()> onPicked;
    // A full screen's picture: no session of its own, so a session running
    // meanwhile stays the harness's.
    std::function<void(const AnnotationResult&, std::optional<QRectF>)> onFullScreen;

    void capture(ResultCallback done) override
    {
        if (onStart)
            onStart();
        m_real.capture(observed(std::move(done)));
    }
    void captureText(std::function<void(const QString&)> done) override
    {
        if (onStart)
            onStart();
        m_real.captureText([this, done = std::move(done)](const QString& text) {
            if (onText)
                onText(text);
            done(text);
        });
    }
    void translateRegion(ImageCallback done) override
    {
        if (onStart)
            onStart();
        m_real.translateRegion([this, done = std::move(done)](const QImage& image, const QRectF& rect) {
            if (onImage)
                onImage(image, rect);
            done(image, rect);
        });
    }
    void pickScrollRegion(PickCallback done) override
    {
        if (onStart)
            onStart();
        m_real.pickScrollRegion([this, done = std::move(done)](const QRectF& rect, std::optional<uint32_t> window) {
            if (onPicked)
                onPicked();
            done(rect, window);
        });
    }
    void captureFullScreen(ResultCallback done) override
    {
        m_real.captureFullScreen(
            [this, done = std::move(done)](const AnnotationResult& result, std::optional<QRectF> rect) {
                if (onFullScreen)
                    onFullScreen(result, rect);
                done(result, rect);
            });
    }
    void setRequests(Requests) override {}

private:
    ResultCallback observed(ResultCallback done)
    {
        return [this, done = std::move(done)](const AnnotationResult& result, std::optional<QRectF> rect) {
            if (onResult)
                onResult(result, rect);
            done(result, rect);
        };
    }
    CaptureBindings::RegionSessions m_real{RegionScreenshotController::shared()};
};

}  // namespace

// The harness's anchor window and its answers to the coordinator.
class AnchorHost final : public CaptureHost {
public:
    AnchorHost(Platform::Scheduler& clock, std::function<void(bool)> didPin)
        : CaptureHost(clock), m_didPin(std::move(didPin))
    {
        m_anchor.setWindowTitle(QStringLiteral("Capture harness anchor"));
        m_anchor.resize(160, 90);
        m_anchor.winId();
    }
    const QWindow* pinAnchorWindow() const override { return m_anchor.windowHandle(); }
    void captureDidPin(bool wasHostWindowVisible) override { m_didPin(wasHostWindowVisible); }
    QWidget& anchor() { return m_anchor; }

private:
    QWidget m_anchor;
    std::function<void(bool)> m_didPin;
};

// The harness's translation cards, each reported with the session it came
// from; they keep the harness's own copy and pin (TranslateCardMode.cpp).
class HarnessTranslationCards final : public CapturePorts::TranslationCards {
public:
    std::function<void(const QImage&, const QRectF&)> onPresent;
    void dismissTransient() override { TranslateCardMode::dismissTransient(); }
    void present(const QImage& image, const QRectF& rect, CapturePorts::TranslationCardPorts) override
    {
        if (onPresent)
            onPresent(image, rect);
    }
    void setHostActions(std::function<std::optional<CapturePorts::TranslationCardPorts>()>) override {}
};

// Scroll captures, reported as the harness's own (ScrollMode.cpp).
class HarnessScrollSessions final : public CapturePorts::ScrollSessions {
public:
    std::function<void(const QRectF&, std::optional<uint32_t>, ResultCallback)> onStart;
    void start(const QRectF& rect, std::optional<uint32_t> window, ResultCallback done) override
    {
        onStart(rect, window, std::move(done));
    }
};

// The presentation the coordinator toggles and whose snapshots it delivers.
class HarnessPresentation final : public CapturePorts::Presentation {
public:
    std::function<void()> onToggle;
    std::function<void(const QByteArray&)> snapshot;
    void toggle() override { onToggle(); }
    void setOnSnapshot(std::function<void(const QByteArray&)> onSnapshot) override { snapshot = std::move(onSnapshot); }
};

struct Harness::Coordination {
    HarnessSessions sessions;
    HarnessTranslationCards translationCards;
    HarnessScrollSessions scroll;
    HarnessPresentation presentation;
    CaptureBindings::AudioHUD audioHUD{AudioRecordingHUD::shared()};
    std::unique_ptr<AnchorHost> host;
    std::unique_ptr<CaptureCoordinator> coordinator;
    // The mode the coordinator runs for the harness, and the pin it asked for
    // with the region pinned.
    QString sessionId;
    QString sessionMode;
    bool pinning = false;
    std::optional<QRectF> pinRect;
    QString fullScreenId;
    // Whether the mode just asked for opened its session.
    bool sessionOpened = false;
    // Hands the coordinator's next mode to the harness's id.
    void begin(const QString& id, const QString& mode)
    {
        sessionId = id;
        sessionMode = mode;
    }
};

void Harness::setUpCoordinator()
{
    m_coordination = std::make_shared<Coordination>();
    Coordination* c = m_coordination.get();
    Platform::Scheduler& clock = Platform::Scheduler::shared();
    c->host = std::make_unique<AnchorHost>(clock, [this](bool visible) {
        report(QStringLiteral("captureDidPin"), {{QStringLiteral("visible"), visible}});
    });

    CaptureCoordinatorServices services;
    services.clock = &clock;
    services.screens = &Platform::ScreenList::system();
    services.defaults = &Platform::UserDefaults::standard();
    services.pixels = &NebrikAnnotation::PixelBufferPool::shared();
    // A save lands in the save folder; no modal panel stops the harness.
    services.savePanel = nullptr;
    services.pasteboard = &Platform::Pasteboard::general();
    services.regions = &c->sessions;
    services.scroll = &c->scroll;
    services.makeCountdown = [this, &clock](int seconds) {
        report(QStringLiteral("delay"), {{QStringLiteral("seconds"), seconds}});
        return CaptureBindings::makeCountdown(seconds, clock, Platform::WindowStack::shared());
    };
    services.toast = [](const QString& text, double seconds) {
        ScreenshotToast::show(text, seconds, Platform::ScreenList::system(), Platform::Scheduler::shared(),
                              Platform::WindowStack::shared());
    };
    // A mode that finds nothing to work on ends cancelled, with the beep.
    services.beep = [this, c] {
        QApplication::beep();
        if (c->sessionMode == QLatin1String("annotateClipboard") && m_running.remove(c->sessionId))
            result(c->sessionId, c->sessionMode, QStringLiteral("cancelled"), {});
    };
    // Its cards: the harness's stack, the screenshot recogniser and the
    // desktop's file manager and trash.
    services.cards = &m_cards->cardStack();
    services.recognizeText = CaptureBindings::textRecognizer();
    // As its stickers translate.
    services.translationAvailable = [c] {
        return c->coordinator && c->coordinator->pinnedImages().translation().isAvailable();
    };
    services.translationCards = &c->translationCards;
    services.translationUnavailableReason = [] {
        AnnotationTranslationAssembly* assembly = TranslateCardMode::assembly();
        const AnnotationTranslationServices made = assembly ? assembly->services() : AnnotationTranslationServices{};
        return made.unavailableReasonKey ? made.unavailableReasonKey()
                                         : QStringLiteral("translate.unavailable.needsOS15orCloud");
    };
    services.openFile = [](const QString& path) { FinderReveal::open(path); };
    services.revealFile = [toast = services.toast](const QString& path) {
        FinderReveal::select(path, [toast](const QString& folder) { toast(FinderReveal::notShownText(folder), 4); });
    };
    services.trash = [this](const QString& path, std::function<void(bool)> done) {
        m_cards->trash(path, std::move(done));
    };
    // The recording and audio modes' controllers, reported by their modes.
    services.recording = &m_recording->port();
    services.audio = &m_audio->port();
    services.audioHUD = &c->audioHUD;
    // Presentation snapshots: the harness writes its own file first, then the
    // coordinator copies each to the clipboard and shows its card.
    c->presentation.onToggle = [this] { m_presenting->toggle(); };
    m_presenting->onSnapshot = [this, c](const QString& id, const QByteArray& png) {
        if (!c->presentation.snapshot)
            return;
        m_cards->expectOngoing(id, QStringLiteral("presentation"), {{QStringLiteral("snapshot"), true}});
        c->presentation.snapshot(png);
    };
    services.presentation = &c->presentation;
    services.log = [](const QString& line) { qInfo("%s", qPrintable(line)); };
    services.systemLog = services.log;
    c->coordinator = std::make_unique<CaptureCoordinator>(
        m_cards->sink(), c->host.get(), [] { return LiveAppSettings::shared().settings(); }, services,
        PinnedStickerEnvironment::standard(Platform::UserDefaults::standard(), clock));
    c->coordinator->start();
    // Pinned captures translate (`t`) with the harness's one translation assembly.
    if (AnnotationTranslationAssembly* assembly = TranslateCardMode::assembly())
        c->coordinator->pinnedImages().translation() = {[assembly] { return assembly->services(); },
                                                        &assembly->speaker()};

    c->sessions.onStart = [this, c] {
        c->sessionOpened = true;
        beginSession(c->sessionId, c->sessionMode);
        m_running.insert(c->sessionId, c->sessionMode);
    };
    c->sessions.onText = [this, c](const QString& text) {
        sessionResult(c->sessionId, c->sessionMode, QStringLiteral("text"), {{QStringLiteral("text"), text}});
    };
    c->sessions.onResult = [this, c](const AnnotationResult& result, std::optional<QRectF> rect) {
        const QString id = c->sessionId;
        const auto* finished = std::get_if<AnnotationFinished>(&result);
        if (!finished) {
            sessionResult(id, c->sessionMode, QStringLiteral("cancelled"), {});
            return;
        }
        claimSession(id);
        c->pinning = finished->action == AnnotationAction::pin;
        c->pinRect = rect;
        // A copy stays on the clipboard; only a save writes into the save folder.
        m_cards->expect(id, c->sessionMode, finished->action == AnnotationAction::save, rect);
    };
    // A translated region: its card, and its picture written for the result.
    c->sessions.onImage = [this, c](const QImage& image, const QRectF& rect) {
        const QString id = c->sessionId;
        if (!claimSession(id))
            return;
        const QRect root = rootRect(rect);
        savePng(image, QStringLiteral("translate-%1.png").arg(id), [this, id, root](const QString& path) {
            if (path.isEmpty()) {
                m_running.remove(id);
                errorResult(id, QStringLiteral("translate"), QStringLiteral("the picture could not be written"));
                return;
            }
            sessionResult(id, QStringLiteral("translate"), QStringLiteral("image"),
                          {{QStringLiteral("path"), path}, {QStringLiteral("rect"), rectJson(root)}});
        });
    };
    c->sessions.onPicked = [this, c] { claimSession(c->sessionId); };
    // The picture goes to the coordinator, which copies and saves it: a `file`
    // result with its size and scale, then `clipboard`.
    c->scroll.onStart = [this, c](const QRectF& rect, std::optional<uint32_t> window,
                                  CapturePorts::ScrollSessions::ResultCallback done) {
        const QString id = c->sessionId;
        startScrollCapture(id, rect, window,
                           [this, id, done = std::move(done)](std::optional<QImage> image, double scale,
                                                              bool cancelled) {
                               const bool mayBeMissing = !cancelled && ScrollCaptureController::shared().doubts().any();
                               if (!cancelled && image)
                                   m_cards->expect(id, QStringLiteral("scroll"), true, std::nullopt,
                                                   {{QStringLiteral("scale"), scale},
                                                    {QStringLiteral("mayBeMissing"), mayBeMissing}});
                               done(std::move(image), scale, cancelled, mayBeMissing);
                           });
    };
    c->translationCards.onPresent = [this, c](const QImage& image, const QRectF& rect) {
        TranslateCardMode::present(*this, c->sessionId, image, rect);
    };
    c->sessions.onFullScreen = [this, c](const AnnotationResult& result, std::optional<QRectF> rect) {
        const QString id = c->fullScreenId;
        const QString mode = QStringLiteral("fullscreen");
        if (!std::holds_alternative<AnnotationFinished>(result)) {
            if (m_running.remove(id) && !isCancelled(id))
                this->result(id, mode, QStringLiteral("cancelled"), {});
            return;
        }
        QJsonObject extra;
        if (rect)
            extra.insert(QStringLiteral("rect"), rectJson(rootRect(*rect)));
        m_cards->expect(id, mode, false, rect, extra);
    };
    connect(&c->coordinator->pinnedImages(), &PinnedImageManager::onStickerPinned, this,
            [this, c](const PinnedStickerSnapshot& snapshot) {
                PinnedImageWindowController* controller = c->coordinator->pinnedImages().controller(snapshot.id);
                const QWindow* window =
                    controller && controller->window() ? controller->window()->nativeWindow() : nullptr;
                const QString hex = window ? hexWindow(uint32_t(window->winId())) : QString();
                report(QStringLiteral("sticker"), {{QStringLiteral("window"), hex}});
                if (c->pinning) {
                    c->pinning = false;
                    QJsonObject fields{{QStringLiteral("window"), hex}};
                    if (c->pinRect)
                        fields.insert(QStringLiteral("frame"), rectJson(rootRect(*c->pinRect)));
                    sessionResult(c->sessionId, c->sessionMode, QStringLiteral("pinned"), fields);
                }
            });

    const auto add = [this](const QString& name, bool (Harness::*mode)(const QString&, const QVariantMap&, QString&)) {
        m_modeOrder.append(name);
        m_modes.insert(name, [this, mode](const QString& id, const QVariantMap& options, QString& error) {
            return (this->*mode)(id, options, error);
        });
    };
    add(QStringLiteral("regionAfterDelay"), &Harness::regionAfterDelay);
    // The modes of the earlier sessions keep their places in the list.
    m_modes.insert(QStringLiteral("region"), [this](const QString& id, const QVariantMap& options, QString& error) {
        return region(id, options, error);
    });
    m_modes.insert(QStringLiteral("translate"), [this](const QString& id, const QVariantMap& options, QString& error) {
        return translate(id, options, error);
    });
    m_modes.insert(QStringLiteral("text"), [this](const QString& id, const QVariantMap& options, QString& error) {
        return text(id, options, error);
    });
    m_modes.insert(QStringLiteral("fullscreen"), [this](const QString& id, const QVariantMap& options, QString& error) {
        return fullscreen(id, options, error);
    });
    add(QStringLiteral("cancelDelay"), &Harness::cancelDelay);
    add(QStringLiteral("annotateClipboard"), &Harness::annotateClipboard);
    add(QStringLiteral("pin"), &Harness::pin);
    add(QStringLiteral("anchor"), &Harness::anchor);
}

CaptureCoordinator& Harness::coordinator() const
{
    return *m_coordination->coordinator;
}

bool Harness::region(const QString& id, const QVariantMap&, QString& error)
{
    if (sessionShown(error))
        return false;
    if (id.isEmpty())
        return true;
    endDelayedCapture();
    m_coordination->begin(id, QStringLiteral("region"));
    m_coordination->coordinator->captureRegion(0);
    return true;
}

bool Harness::text(const QString& id, const QVariantMap&, QString& error)
{
    if (sessionShown(error))
        return false;
    if (id.isEmpty())
        return true;
    endDelayedCapture();
    m_coordination->begin(id, QStringLiteral("text"));
    m_coordination->coordinator->captureText(0);
    return true;
}

bool Harness::translate(const QString& id, const QVariantMap&, QString& error)
{
    if (sessionShown(error))
        return false;
    if (id.isEmpty())
        return true;
    Coordination* c = m_coordination.get();
    endDelayedCapture();
    c->begin(id, QStringLiteral("translate"));
    c->sessionOpened = false;
    c->coordinator->translateRegion(0);
    // No engine can translate: the coordinator said so in a toast instead.
    if (!c->sessionOpened && m_running.remove(id))
        result(id, QStringLiteral("translate"), QStringLiteral("cancelled"), {});
    return true;
}

void Harness::scrollThroughCoordinator(const QString& id)
{
    endDelayedCapture();
    m_coordination->begin(id, QStringLiteral("scroll"));
    m_coordination->coordinator->captureScrolling(0);
}

bool Harness::fullscreen(const QString& id, const QVariantMap&, QString&)
{
    if (id.isEmpty())
        return true;
    endDelayedCapture();
    m_coordination->fullScreenId = id;
    m_coordination->coordinator->captureFullScreen(0);
    return true;
}

bool Harness::regionAfterDelay(const QString& id, const QVariantMap& options, QString& error)
{
    std::optional<int> seconds;
    if (options.contains(QStringLiteral("seconds"))) {
        // Only an integer: "1", true or a double (NaN among them) are refused.
        const std::optional<qint64> n = integerOption(options.value(QStringLiteral("seconds")));
        if (!n || *n < INT_MIN || *n > INT_MAX) {
            error = QStringLiteral("the option seconds is a whole number (i)");
            return false;
        }
        seconds = int(*n);
    }
    if (id.isEmpty())
        return true;
    endDelayedCapture();
    m_coordination->begin(id, QStringLiteral("regionAfterDelay"));
    m_coordination->coordinator->captureRegionAfterDelay(seconds);
    return true;
}

bool Harness::sessionShown(QString& error)
{
    // One session at a time: a start while one shows is refused, not left unanswered.
    const RegionScreenshotController& sessions = RegionScreenshotController::shared();
    if (!sessions.isShown() && !sessions.isStarting())
        return false;
    error = QStringLiteral("a region session is shown");
    return true;
}

void Harness::endDelayedCapture()
{
    // The coordinator ends it as the new capture starts; its id ends here.
    Coordination* c = m_coordination.get();
    if (!c->coordinator->hasDelayedCapture() || c->sessionMode != QLatin1String("regionAfterDelay"))
        return;
    if (m_running.remove(c->sessionId))
        result(c->sessionId, c->sessionMode, QStringLiteral("cancelled"), {});
}

bool Harness::cancelDelay(const QString& id, const QVariantMap&, QString&)
{
    if (id.isEmpty())
        return true;
    const bool cancelled = m_coordination->coordinator->cancelDelayedCapture();
    report(QStringLiteral("delay"), {{QStringLiteral("cancelled"), cancelled}});
    const QString counting = m_coordination->sessionId;
    if (cancelled && m_running.remove(counting))
        result(counting, m_coordination->sessionMode, QStringLiteral("cancelled"), {});
    m_running.remove(id);
    result(id, QStringLiteral("cancelDelay"), QStringLiteral("cancelled"), {});
    return true;
}

bool Harness::annotateClipboard(const QString& id, const QVariantMap&, QString&)
{
    if (id.isEmpty())
        return true;
    m_coordination->begin(id, QStringLiteral("annotateClipboard"));
    m_cards->expect(id, QStringLiteral("annotateClipboard"), true, std::nullopt);
    m_coordination->coordinator->annotateClipboardImage();
    return true;
}

bool Harness::pin(const QString& id, const QVariantMap& options, QString& error)
{
    const QStringList paths = options.value(QStringLiteral("paths")).toStringList();
    if (paths.isEmpty()) {
        error = QStringLiteral("pin mode needs the option paths (as): files to pin");
        return false;
    }
    if (id.isEmpty())
        return true;
    const bool notifyHost = options.value(QStringLiteral("notifyHost"), true).toBool();
    // Read and decoded off the main thread, each a regular file no larger than
    // a sticker's picture may be.
    QThreadPool::globalInstance()->start([this, guard = QPointer<Harness>(this), id, paths, notifyHost] {
        QList<PinnedImagePayload> read;
        QString refusal;
        for (const QString& path : paths) {
            const OptionFile file = readOptionFile(path, PinnedImagePayloadResolver::maxImageFileBytes);
            QImage image;
            if (!file.bytes || !image.loadFromData(*file.bytes)) {
                refusal = file.bytes ? QStringLiteral("not a picture: ") + path : file.error;
                break;
            }
            PinnedImagePayload payload;
            payload.image = image;
            payload.data = *file.bytes;
            payload.pasteboardType = QStringLiteral("public.png");
            payload.title = QFileInfo(path).fileName();
            payload.source = PinnedImagePayload::ImageFile{QFileInfo(path).absoluteFilePath()};
            read.append(payload);
        }
        onMainThread([this, guard, id, read, refusal, notifyHost] {
            if (!guard || !m_running.remove(id))
                return;
            if (!refusal.isEmpty()) {
                errorResult(id, QStringLiteral("pin"), refusal);
                return;
            }
            pinPictures(id, read, notifyHost);
        });
    });
    return true;
}

void Harness::pinPictures(const QString& id, const QList<PinnedImagePayload>& pictures, bool notifyHost)
{
    QList<PinnedContentPayload> payloads;
    for (const PinnedImagePayload& picture : pictures)
        payloads.append(PinnedContentPayload(picture));
    QString last;
    const QMetaObject::Connection watch =
        connect(&m_coordination->coordinator->pinnedImages(), &PinnedImageManager::onStickerPinned, this,
                [this, &last](const PinnedStickerSnapshot& snapshot) {
                    PinnedImageWindowController* controller =
                        m_coordination->coordinator->pinnedImages().controller(snapshot.id);
                    const QWindow* window =
                        controller && controller->window() ? controller->window()->nativeWindow() : nullptr;
                    last = window ? hexWindow(uint32_t(window->winId())) : QString();
                });
    m_coordination->coordinator->pin(payloads, notifyHost);
    disconnect(watch);
    result(id, QStringLiteral("pin"), QStringLiteral("pinned"), {{QStringLiteral("window"), last}});
}

bool Harness::anchor(const QString& id, const QVariantMap& options, QString& error)
{
    if (!options.contains(QStringLiteral("visible"))) {
        error = QStringLiteral("anchor mode needs the option visible (b)");
        return false;
    }
    if (id.isEmpty())
        return true;
    QWidget& window = m_coordination->host->anchor();
    const bool visible = options.value(QStringLiteral("visible")).toBool();
    window.setVisible(visible);
    m_running.remove(id);
    // Where the anchor stands, shown or not.
    result(id, QStringLiteral("anchor"), QStringLiteral("region"),
           {{QStringLiteral("rect"), rectJson(window.geometry())},
            {QStringLiteral("window"), hexWindow(uint32_t(window.winId()))}});
    return true;
}

}  // namespace CaptureHarness
