#include "CardMode.h"

#include "HarnessOptions.h"
#include "HarnessSupport.h"
#include "NebrikShared/Capture/CaptureCard/CaptureCardController.h"
#include "NebrikShared/Capture/CaptureCard/UI/CaptureCardWindow.h"
#include "NebrikShared/Capture/CaptureCoordinatorBindings.h"
#include "NebrikShared/Capture/CaptureDeletion.h"
#include "NebrikShared/Capture/CaptureOutputSink.h"
#include "NebrikShared/Capture/CaptureSaveSink.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImagePayloadResolver.h"
#include "NebrikShared/Capture/Recording/AudioPreviewPlayer.h"
#include "NebrikShared/Capture/Recording/AudioRecordingController.h"
#include "NebrikShared/Capture/UI/CaptureDeletionDialogs.h"
#include "NebrikShared/Shared/Settings/LiveAppSettings.h"
#include "NebrikShared/Shared/Settings/SystemAppearance.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Windows/WindowStack.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace CaptureHarness {

using namespace NebrikShared;

// The harness's sink: the toolkit's own sink saves (when asked) and copies
// (when asked); each delivery is reported with what the harness expected of it.
class HarnessOutputSink final : public CaptureOutputSink {
public:
    CaptureSaveSink* saving = nullptr;
    struct Request {
        QString id;
        bool save = true;
        std::optional<QRectF> rect;
        // More fields of the file and clipboard results.
        QJsonObject extra;
        // Whether they carry the picture's width and height.
        bool sized = false;
        // A picture of a mode that goes on running: its lines do not end it.
        bool ongoing = false;
    };
    // What the next delivery belongs to.
    Request next;
    // Per delivery, its request, once carried out.
    std::function<void(const Request&, const CaptureDelivery&)> onCarriedOut;

    void deliver(const QByteArray& png, bool copyToClipboard) override
    {
        Request request = next;
        // A picture finished elsewhere (a drop shadow grows it) is reported at its delivered size.
        if (request.sized && !request.extra.contains(QStringLiteral("width"))) {
            QBuffer buffer;
            buffer.setData(png);
            const QSize size = QImageReader(&buffer, "png").size();
            request.extra.insert(QStringLiteral("width"), size.width());
            request.extra.insert(QStringLiteral("height"), size.height());
        }
        saving->deliverPicture(png, copyToClipboard, request.save, request.rect, carriedOut(request));
    }

    void deliverFile(const QString& path) override { saving->deliverRecording(path, next.rect, carriedOut(next)); }

private:
    std::function<void(const CaptureDelivery&)> carriedOut(const Request& request)
    {
        return [this, request](const CaptureDelivery& delivery) {
            if (onCarriedOut)
                onCarriedOut(request, delivery);
            if (onDelivered)
                onDelivered(delivery);
        };
    }
};

// The card's preview port over the recordings' player.
class PlayerPreview final : public CaptureCardAudioPreview {
public:
    bool isPlaying(const QString& path) const override
    {
        return AudioPreviewPlayer::shared().isPlaying(QUrl::fromLocalFile(path));
    }
    void toggle(const QString& path) override { AudioPreviewPlayer::shared().toggle(QUrl::fromLocalFile(path)); }
    void watch(QObject* context, std::function<void()> changed) override
    {
        QObject::connect(&AudioPreviewPlayer::shared(), &AudioPreviewPlayer::playingURLChanged, context,
                         std::move(changed));
    }
};

// A card's window that tells what each content it is given offers, so that a
// content changed in place (recognised text) can be seen from outside.
class ReportingPanel final : public CaptureCardPanel {
public:
    ReportingPanel(std::unique_ptr<CaptureCardWindow> window, std::function<void(const CaptureCardItem&)> rendered)
        : m_window(std::move(window)), m_rendered(std::move(rendered))
    {}
    QRectF frame() const override { return m_window->frame(); }
    void setFrame(const QRectF& frame) override { m_window->setFrame(frame); }
    double alpha() const override { return m_window->alpha(); }
    void setAlpha(double alpha) override { m_window->setAlpha(alpha); }
    void orderFront() override { m_window->orderFront(); }
    void orderOut() override { m_window->orderOut(); }
    void animate(std::optional<QRectF> frame, std::optional<double> alpha, double seconds, Timing timing,
                 std::function<void()> done) override
    {
        m_window->animate(frame, alpha, seconds, timing, std::move(done));
    }
    void render(const CaptureCardItem& item, CaptureCardCorner corner, const PanelTheme& theme,
                CaptureCardViewPorts actions) override
    {
        m_window->render(item, corner, theme, std::move(actions));
        m_rendered(item);
    }
    void clearContent() override { m_window->clearContent(); }
    std::optional<QRectF> screenVisibleFrame() const override { return m_window->screenVisibleFrame(); }

private:
    std::unique_ptr<CaptureCardWindow> m_window;
    std::function<void(const CaptureCardItem&)> m_rendered;
};

// The row's buttons of a card's content, in their order.
QJsonArray buttonNames(const CaptureCardItem& item)
{
    QJsonArray names;
    const std::pair<const CaptureCardItem::Action*, const char*> row[] = {
        {&item.onCopy, "copy"},    {&item.onCopyText, "copyText"}, {&item.onTranslate, "translate"},
        {&item.onEdit, "edit"},    {&item.onPin, "pin"},           {&item.onReveal, "reveal"},
        {&item.onDelete, "delete"}};
    for (const auto& [action, name] : row)
        if (*action)
            names.append(QString::fromLatin1(name));
    return names;
}

struct CardMode::State {
    Reporting reporting;
    AnnotationTooltip* tooltip;
    HarnessOutputSink sink;
    std::unique_ptr<CaptureCardController> cards;
    // Cards on screen follow the appearance.
    LiveAppSettings::ObservationToken settingsObservation;
    QHash<QString, QString> modeOf;
    std::unique_ptr<CaptureBindings::CardStack> stack;
    // The card each delivered file is shown on.
    QHash<QString, QString> cardOfFile;
    PlayerPreview preview;
    int nextCard = 1;
};

namespace {

QJsonValue rectValue(const std::optional<QRectF>& rect)
{
    return rect ? QJsonValue(rectJson(rootRect(*rect))) : QJsonValue();
}

}  // namespace

CardMode::CardMode(Reporting reporting, AnnotationTooltip* tooltip, CaptureSaveSink& saving, QObject* parent)
    : QObject(parent), m_state(std::make_unique<State>())
{
    m_state->sink.saving = &saving;
    m_state->reporting = std::move(reporting);
    m_state->tooltip = tooltip;
    State* state = m_state.get();
    state->sink.onCarriedOut = [state](const HarnessOutputSink::Request& request, const CaptureDelivery& delivery) {
        const QString mode = state->modeOf.take(request.id);
        if (delivery.filePath) {
            QJsonObject fields = request.extra;
            fields.insert(QStringLiteral("path"), *delivery.filePath);
            state->reporting.result(request.id, mode, QStringLiteral("file"), fields);
        }
        if (delivery.copiedToClipboard) {
            QJsonObject fields = request.extra;
            fields.insert(QStringLiteral("types"), QJsonArray{QStringLiteral("image/png")});
            if (request.ongoing) {
                fields.insert(QStringLiteral("id"), request.id);
                fields.insert(QStringLiteral("mode"), mode);
                fields.insert(QStringLiteral("result"), QStringLiteral("clipboard"));
                state->reporting.report(QStringLiteral("result"), fields);
            } else {
                state->reporting.result(request.id, mode, QStringLiteral("clipboard"), fields);
            }
        }
        if (request.save && !delivery.filePath && std::holds_alternative<CaptureDelivery::Image>(delivery.content))
            state->reporting.result(request.id, mode, QStringLiteral("error"),
                                    QJsonObject{
                                        {QStringLiteral("message"), QStringLiteral("the picture could not be saved")}});
        state->reporting.report(QStringLiteral("delivered"),
                                QJsonObject{{QStringLiteral("id"), request.id},
                                            {QStringLiteral("path"),
                                             delivery.filePath ? QJsonValue(*delivery.filePath) : QJsonValue()},
                                            {QStringLiteral("copied"), delivery.copiedToClipboard},
                                            {QStringLiteral("rect"), rectValue(delivery.sourceRect)}});
    };
}

CardMode::~CardMode() = default;

bool CardMode::deliver(const QString& id, const QVariantMap& options, QString& error)
{
    const QString path = options.value(QStringLiteral("path")).toString();
    std::optional<QRect> rect;
    if (options.contains(QStringLiteral("rect"))) {
        rect = rectOption(options.value(QStringLiteral("rect")));
        if (!rect || rect->isEmpty()) {
            error = QStringLiteral("the option rect is [x, y, w, h] with w and h above 0");
            return false;
        }
    }
    if (path.isEmpty()) {
        error = QStringLiteral("deliver mode needs the option path (s): a PNG file");
        return false;
    }
    if (id.isEmpty())
        return true;
    const bool save = options.value(QStringLiteral("save"), true).toBool();
    const bool copy = options.value(QStringLiteral("copy"), false).toBool();
    const std::optional<QRectF> global = rect ? std::optional<QRectF>(globalRect(*rect)) : std::nullopt;
    // As large as a sticker's picture may be.
    withOptionFile(path, PinnedImagePayloadResolver::maxImageFileBytes, true, this,
                   [this, id, save, copy, global](const OptionFile& file) {
                       if (!file.bytes) {
                           m_state->reporting.result(id, QStringLiteral("deliver"), QStringLiteral("error"),
                                                     QJsonObject{{QStringLiteral("message"), file.error}});
                           return;
                       }
                       m_state->modeOf.insert(id, QStringLiteral("deliver"));
                       m_state->sink.next = {id, save, global, {}};
                       m_state->sink.deliver(*file.bytes, copy);
                   });
    return true;
}

void CardMode::deliverPicture(const QString& id, const QString& mode, const QByteArray& png, bool copy, bool save,
                              std::optional<QRectF> rect, const QJsonObject& extra)
{
    m_state->modeOf.insert(id, mode);
    m_state->sink.next = {id, save, rect, extra};
    m_state->sink.deliver(png, copy);
}

CaptureOutputSink& CardMode::sink()
{
    return m_state->sink;
}

void CardMode::expect(const QString& id, const QString& mode, bool save, std::optional<QRectF> rect,
                      const QJsonObject& extra)
{
    m_state->modeOf.insert(id, mode);
    m_state->sink.next = {id, save, rect, extra, true};
}

bool CardMode::deliverFile(const QString& id, const QVariantMap& options, QString& error)
{
    const QString path = options.value(QStringLiteral("path")).toString();
    if (path.isEmpty()) {
        error = QStringLiteral("deliverFile mode needs the option path (s)");
        return false;
    }
    if (id.isEmpty())
        return true;
    m_state->modeOf.insert(id, QStringLiteral("deliverFile"));
    m_state->sink.next = {id, false, std::nullopt, {}};
    m_state->sink.deliverFile(QFileInfo(path).absoluteFilePath());
    return true;
}

void CardMode::expectOngoing(const QString& id, const QString& mode, const QJsonObject& extra)
{
    m_state->modeOf.insert(id, mode);
    m_state->sink.next = {id, false, std::nullopt, extra, false, true};
}

CapturePorts::CardStack& CardMode::cardStack()
{
    State* state = m_state.get();
    if (state->stack)
        return *state->stack;
    state->cards = std::make_unique<CaptureCardController>(
        CaptureCardController::Environment{[] { return std::unique_ptr<CaptureCardPanel>(); },
                                           Platform::ScreenList::system(), Platform::Scheduler::shared(),
                                           [] { return SystemAppearance::isDark(); }});
    CaptureCardController* cards = state->cards.get();
    state->settingsObservation =
        LiveAppSettings::shared().observe([cards](const AppSettings& changed) { cards->settingsChanged(changed); });
    state->stack = std::make_unique<CaptureBindings::CardStack>(*cards);
    // Each card's window is numbered, and reports its first frame, its actions and its close.
    state->stack->makePanel = [state]() -> std::unique_ptr<CaptureCardPanel> {
        const QString card = QString::number(state->nextCard++);
        const auto say = [state, card](const QString& action) {
            state->reporting.report(QStringLiteral("card"),
                                    QJsonObject{{QStringLiteral("card"), card}, {QStringLiteral("action"), action}});
        };
        CaptureCardView::Services services{Platform::Scheduler::shared(), state->tooltip, &state->preview, say};
        auto window = std::make_unique<CaptureCardWindow>(services, Platform::ScreenList::system(),
                                                          Platform::WindowStack::shared());
        window->onFirstFrame = [state, card](CaptureCardWindow& shown) {
            QWidget* widget = shown.widget();
            const CaptureCardItem* item = shown.view() ? &shown.view()->item() : nullptr;
            if (item && item->filePath)
                state->cardOfFile.insert(*item->filePath, card);
            state->reporting.report(QStringLiteral("shown"),
                                    QJsonObject{{QStringLiteral("what"), QStringLiteral("capture card")},
                                                {QStringLiteral("card"), card},
                                                {QStringLiteral("title"), item ? item->title : QString()},
                                                {QStringLiteral("note"), item ? item->note : QString()},
                                                {QStringLiteral("window"), hexWindow(uint32_t(widget->winId()))},
                                                {QStringLiteral("rect"), rectJson(rootRect(shown.targetFrame()))}});
        };
        window->onOrderedOut = [say] { say(QStringLiteral("closed")); };
        return std::make_unique<ReportingPanel>(std::move(window), [state, card](const CaptureCardItem& item) {
            state->reporting.report(QStringLiteral("card"),
                                    QJsonObject{{QStringLiteral("card"), card},
                                                {QStringLiteral("action"), QStringLiteral("content")},
                                                {QStringLiteral("buttons"), buttonNames(item)}});
        });
    };
    return *state->stack;
}

void CardMode::trash(const QString& path, std::function<void(bool)> done)
{
    State* state = m_state.get();
    CaptureDeletion::trash({path}, Platform::UserDefaults::standard(), CaptureDeletionDialogs::services(nullptr),
                           [state, path, done = std::move(done)](bool deleted) {
                               state->reporting.report(
                                   QStringLiteral("card"),
                                   QJsonObject{{QStringLiteral("card"), state->cardOfFile.value(path)},
                                               {QStringLiteral("action"),
                                                deleted ? QStringLiteral("deleted") : QStringLiteral("kept")}});
                               done(deleted);
                           });
}

}  // namespace CaptureHarness
