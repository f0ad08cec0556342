// The toolkit's capture coordinator as the harness observes it: the sessions,
// scroll captures and translation cards it starts, the sink's deliveries, its
// pins next to the harness's anchor window. The modes added here start
// through it, and so do the recording and audio modes (their files reach its
// cards).
#include "AnchorHost.h"
#include "AudioMode.h"
#include "CaptureHarness.h"
#include "CardMode.h"
#include "HarnessOptions.h"
#include "HarnessSupport.h"
#include "NebrikShared/Capture/CaptureBindings/RegionSessions.h"
#include "NebrikShared/Capture/CaptureBindings/ScrollSessions.h"
#include "NebrikShared/Capture/CaptureBindings/TranslationCards.h"
#include "NebrikShared/Capture/CaptureCoordinator.h"
#include "NebrikShared/Capture/CaptureCoordinatorBindings.h"
#include "NebrikShared/Capture/CaptureToolkit.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImagePayloadResolver.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/Screenshot/RegionScreenshotController.h"
#include "PresentingMode.h"
#include "RecordingMode.h"
#include "TranslateCardMode.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>
#include <QThreadPool>
#include <QWidget>
#include <QWindow>
#include <climits>

namespace CaptureHarness {

using namespace NebrikShared;

struct Harness::Coordination {
    // The mode the coordinator runs for the harness, and the pin it asked for
    // with the region pinned.
    QString sessionId;
    QString sessionMode;
    bool pinning = false;
    std::optional<QRectF> pinRect;
    QString fullScreenId;
    // Whether the mode just asked for opened its session.
    bool sessionOpened = false;
    // The scroll capture it started, and whether one ran already.
    QString scrollId;
    bool scrollWasRunning = false;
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
    CaptureCoordinator& coordinator = m_toolkit.coordinator();
    connect(&m_host, &AnchorHost::didPin, this, [this](bool visible) {
        report(QStringLiteral("captureDidPin"), {{QStringLiteral("visible"), visible}});
    });
    connect(&coordinator, &CaptureCoordinator::countdownStarted, this, [this](int seconds) {
        report(QStringLiteral("delay"), {{QStringLiteral("seconds"), seconds}});
    });
    // A mode that finds nothing to work on ends cancelled, with the beep.
    connect(&coordinator, &CaptureCoordinator::declined, this, [this, c] {
        if (c->sessionMode == QLatin1String("annotateClipboard") && m_running.remove(c->sessionId))
            result(c->sessionId, c->sessionMode, QStringLiteral("cancelled"), {});
    });
    // Presentation snapshots: the harness writes its own file first, then the
    // coordinator copies each to the clipboard and shows its card.
    connect(m_presenting, &PresentingMode::snapshotWritten, this, [this](const QString& id) {
        m_cards->expectOngoing(id, QStringLiteral("presentation"), {{QStringLiteral("snapshot"), true}});
    });

    // The region sessions the coordinator opens are reported as the
    // harness's; what a session hands on by itself stays with the harness's
    // own reporting (CaptureHarness+Sessions.cpp).
    CaptureBindings::RegionSessions& sessions = m_toolkit.regionSessions();
    connect(&sessions, &CaptureBindings::RegionSessions::sessionStarting, this, [this, c] {
        c->sessionOpened = true;
        beginSession(c->sessionId, c->sessionMode);
        m_running.insert(c->sessionId, c->sessionMode);
    });
    connect(&sessions, &CaptureBindings::RegionSessions::textArrived, this, [this, c](const QString& text) {
        sessionResult(c->sessionId, c->sessionMode, QStringLiteral("text"), {{QStringLiteral("text"), text}});
    });
    // A finished region: the coordinator copies, saves or pins it.
    const auto finished = [this, c](const AnnotationFinished& done, std::optional<QRectF> rect) {
        const QString id = c->sessionId;
        claimSession(id);
        c->pinning = done.action == AnnotationAction::pin;
        c->pinRect = rect;
        // A copy stays on the clipboard; only a save writes into the save folder.
        m_cards->expect(id, c->sessionMode, done.action == AnnotationAction::save, rect);
    };
    connect(&sessions, &CaptureBindings::RegionSessions::resultArrived, this,
            [this, c, finished](const AnnotationResult& result, std::optional<QRectF> rect) {
                if (const auto* done = std::get_if<AnnotationFinished>(&result))
                    finished(*done, rect);
                else
                    sessionResult(c->sessionId, c->sessionMode, QStringLiteral("cancelled"), {});
            });
    // The `record` picker's region switched back to a screenshot finishes
    // through the coordinator, which this hears first; a cancel stays the
    // session's end without a result.
    connect(&sessions, &CaptureBindings::RegionSessions::pickerResultArrived, this,
            [this, c, finished](const AnnotationResult& result, std::optional<QRectF> rect) {
                const auto* done = std::get_if<AnnotationFinished>(&result);
                if (!done || m_sessionMode != QLatin1String("record") || m_sessionId.isEmpty() || m_sessionClaimed)
                    return;
                // Its pin, if asked for, is the picker's too.
                c->begin(m_sessionId, m_sessionMode);
                finished(*done, rect);
            });
    // A translated region: its card, and its picture written for the result.
    connect(&sessions, &CaptureBindings::RegionSessions::imageArrived, this,
            [this, c](const QImage& image, const QRectF& rect) {
                const QString id = c->sessionId;
                if (!claimSession(id))
                    return;
                const QRect root = rootRect(rect);
                savePng(image, QStringLiteral("translate-%1.png").arg(id), [this, id, root](const QString& path) {
                    if (path.isEmpty()) {
                        m_running.remove(id);
                        errorResult(id, QStringLiteral("translate"),
                                    QStringLiteral("the picture could not be written"));
                        return;
                    }
                    sessionResult(id, QStringLiteral("translate"), QStringLiteral("image"),
                                  {{QStringLiteral("path"), path}, {QStringLiteral("rect"), rectJson(root)}});
                });
            });
    connect(&sessions, &CaptureBindings::RegionSessions::scrollRegionPicked, this,
            [this, c] { claimSession(c->sessionId); });
    // A full screen's picture: no session of its own, so a session running
    // meanwhile stays the harness's.
    connect(&sessions, &CaptureBindings::RegionSessions::fullScreenArrived, this,
            [this, c](const AnnotationResult& result, std::optional<QRectF> rect) {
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
            });

    // Scroll captures, reported as the harness's own (ScrollMode.cpp); the
    // picture goes to the coordinator, which copies and saves it: a `file`
    // result with its size and scale, then `clipboard`.
    CaptureBindings::ScrollSessions& scroll = m_toolkit.scrollSessions();
    connect(&scroll, &CaptureBindings::ScrollSessions::captureStarting, this, [this, c] {
        c->scrollId = c->sessionId;
        c->scrollWasRunning = watchScrollCapture(c->scrollId);
    });
    connect(&scroll, &CaptureBindings::ScrollSessions::captureStarted, this,
            [this, c](const QRectF& rect, std::optional<uint32_t> window) {
                scrollCaptureStarted(c->scrollId, rect, window, c->scrollWasRunning);
            });
    connect(&scroll, &CaptureBindings::ScrollSessions::captureEnded, this,
            [this, c](const std::optional<QImage>& image, double scale, bool cancelled, bool mayBeMissing) {
                const QString id = c->scrollId;
                if (scrollCaptureEnded(id, image, cancelled))
                    m_cards->expect(id, QStringLiteral("scroll"), true, std::nullopt,
                                    {{QStringLiteral("scale"), scale}, {QStringLiteral("mayBeMissing"), mayBeMissing}});
            });

    // The translation cards the coordinator presents, each reported with the
    // session it came from (TranslateCardMode.cpp).
    TranslateCardMode::setCards(m_toolkit.translationCards());
    if (CaptureBindings::TranslationCards* cards = m_toolkit.translationCardPort())
        connect(cards, &CaptureBindings::TranslationCards::presenting, this,
                [this, c] { TranslateCardMode::watchNextCard(*this, c->sessionId); });

    connect(&coordinator.pinnedImages(), &PinnedImageManager::onStickerPinned, this,
            [this, c](const PinnedStickerSnapshot& snapshot) {
                PinnedImageWindowController* controller =
                    m_toolkit.coordinator().pinnedImages().controller(snapshot.id);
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
    return m_toolkit.coordinator();
}

bool Harness::region(const QString& id, const QVariantMap&, QString& error)
{
    if (sessionShown(error))
        return false;
    if (id.isEmpty())
        return true;
    endDelayedCapture();
    m_coordination->begin(id, QStringLiteral("region"));
    coordinator().captureRegion(0);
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
    coordinator().captureText(0);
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
    coordinator().translateRegion(0);
    // No engine can translate: the coordinator said so in a toast instead.
    if (!c->sessionOpened && m_running.remove(id))
        result(id, QStringLiteral("translate"), QStringLiteral("cancelled"), {});
    return true;
}

void Harness::scrollThroughCoordinator(const QString& id)
{
    endDelayedCapture();
    m_coordination->begin(id, QStringLiteral("scroll"));
    coordinator().captureScrolling(0);
}

bool Harness::fullscreen(const QString& id, const QVariantMap&, QString&)
{
    if (id.isEmpty())
        return true;
    endDelayedCapture();
    m_coordination->fullScreenId = id;
    coordinator().captureFullScreen(0);
    return true;
}

bool Harness::regionAfterDelay(const QString& id, const QVariantMap& options, QString& error)
{
    std::optional<int> seconds;
    if (options.contains(QStringLiteral("seconds"))) {
        // Only an integer: "1", true or a double (NaN among them) are refused.
        const std::optional<qint64> n = integerOption(options.value(QStringLiteral("seconds")), INT_MIN, 3600);
        if (!n) {
            error = QStringLiteral("the option seconds is a whole number of at most 3600 (i)");
            return false;
        }
        seconds = int(*n);
    }
    if (id.isEmpty())
        return true;
    endDelayedCapture();
    m_coordination->begin(id, QStringLiteral("regionAfterDelay"));
    coordinator().captureRegionAfterDelay(seconds);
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
    if (!coordinator().hasDelayedCapture() || c->sessionMode != QLatin1String("regionAfterDelay"))
        return;
    if (m_running.remove(c->sessionId))
        result(c->sessionId, c->sessionMode, QStringLiteral("cancelled"), {});
}

bool Harness::cancelDelay(const QString& id, const QVariantMap&, QString&)
{
    if (id.isEmpty())
        return true;
    const bool cancelled = coordinator().cancelDelayedCapture();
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
    coordinator().annotateClipboardImage();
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
        connect(&coordinator().pinnedImages(), &PinnedImageManager::onStickerPinned, this,
                [this, &last](const PinnedStickerSnapshot& snapshot) {
                    PinnedImageWindowController* controller = coordinator().pinnedImages().controller(snapshot.id);
                    const QWindow* window =
                        controller && controller->window() ? controller->window()->nativeWindow() : nullptr;
                    last = window ? hexWindow(uint32_t(window->winId())) : QString();
                });
    coordinator().pin(payloads, notifyHost);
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
    QWidget& window = m_host.anchor();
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
