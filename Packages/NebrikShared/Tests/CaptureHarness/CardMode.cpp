#include "CardMode.h"

#include "HarnessOptions.h"
#include "HarnessSupport.h"
#include "NebrikShared/Capture/CaptureCard/UI/CaptureCardWindow.h"
#include "NebrikShared/Capture/CaptureCoordinatorBindings.h"
#include "NebrikShared/Capture/CaptureSaveSink.h"
#include "NebrikShared/Capture/CaptureToolkit.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImagePayloadResolver.h"
#include "NebrikShared/Capture/Recording/AudioPreviewPlayer.h"
#include "Platform/Concurrency/InFlightWork.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/WindowStack.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <iterator>
#include <map>

namespace CaptureHarness {

using namespace NebrikShared;

// What the harness expects of a delivery of the toolkit's sink.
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
    explicit State(CaptureSaveSink& sink) : sink(sink) {}
    Reporting reporting;
    AnnotationTooltip* tooltip = nullptr;
    CaptureSaveSink& sink;
    // Each card's window numbered, its first frame, actions and close
    // reported as `shown` and `card` lines.
    std::unique_ptr<CaptureCardPanel> makePanel(std::weak_ptr<State> weak);
    // By the number of the first delivery each applies to: a request holds
    // for the deliveries after it until the next, as the sink's handling does.
    std::map<quint64, Request> requests;
    // Asks the sink to carry out its next deliveries as `request` says.
    void expect(Request request)
    {
        sink.setHandling({request.save, request.rect});
        requests[sink.lastNumber() + 1] = std::move(request);
        // Deliveries finish in about the order they came in: old requests go.
        while (requests.size() > 64)
            requests.erase(requests.begin());
    }
    Request requestOf(quint64 number) const
    {
        auto it = requests.upper_bound(number);
        return it == requests.begin() ? Request{} : std::prev(it)->second;
    }
    void carriedOut(const CaptureDelivery& delivery, quint64 number);
    QHash<QString, QString> modeOf;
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

void CardMode::State::carriedOut(const CaptureDelivery& delivery, quint64 number)
{
    Request request = requestOf(number);
    // A picture finished elsewhere (a drop shadow grows it) is reported at its delivered size.
    if (request.sized && !request.extra.contains(QStringLiteral("width")))
        if (const std::optional<QByteArray> png = delivery.imageData()) {
            QBuffer buffer;
            buffer.setData(*png);
            const QSize size = QImageReader(&buffer, "png").size();
            request.extra.insert(QStringLiteral("width"), size.width());
            request.extra.insert(QStringLiteral("height"), size.height());
        }
    const QString mode = modeOf.take(request.id);
    if (delivery.filePath) {
        QJsonObject fields = request.extra;
        fields.insert(QStringLiteral("path"), *delivery.filePath);
        reporting.result(request.id, mode, QStringLiteral("file"), fields);
    }
    if (delivery.copiedToClipboard) {
        QJsonObject fields = request.extra;
        fields.insert(QStringLiteral("types"), QJsonArray{QStringLiteral("image/png")});
        if (request.ongoing) {
            fields.insert(QStringLiteral("id"), request.id);
            fields.insert(QStringLiteral("mode"), mode);
            fields.insert(QStringLiteral("result"), QStringLiteral("clipboard"));
            reporting.report(QStringLiteral("result"), fields);
        } else {
            reporting.result(request.id, mode, QStringLiteral("clipboard"), fields);
        }
    }
    if (request.save && !delivery.filePath && std::holds_alternative<CaptureDelivery::Image>(delivery.content))
        reporting.result(request.id, mode, QStringLiteral("error"),
                         QJsonObject{{QStringLiteral("message"), QStringLiteral("the picture could not be saved")}});
    reporting.report(QStringLiteral("delivered"),
                     QJsonObject{{QStringLiteral("id"), request.id},
                                 {QStringLiteral("path"),
                                  delivery.filePath ? QJsonValue(*delivery.filePath) : QJsonValue()},
                                 {QStringLiteral("copied"), delivery.copiedToClipboard},
                                 {QStringLiteral("rect"), rectValue(delivery.sourceRect)}});
}

CardMode::CardMode(Reporting reporting, AnnotationTooltip* tooltip, CaptureToolkit& toolkit, QObject* parent)
    : QObject(parent), m_state(std::make_shared<State>(toolkit.sink()))
{
    m_state->reporting = std::move(reporting);
    m_state->tooltip = tooltip;
    State* state = m_state.get();
    // Reported before anyone else hears of it (the capture card comes after).
    connect(&toolkit.sink(), &CaptureSaveSink::delivered, this,
            [state](const CaptureDelivery& delivery, quint64 number) { state->carriedOut(delivery, number); });
    toolkit.cardStack().setPanelMaker([weak = std::weak_ptr<State>(m_state)]() -> std::unique_ptr<CaptureCardPanel> {
        const std::shared_ptr<State> state = weak.lock();
        return state ? state->makePanel(weak) : nullptr;
    });
    // A card's delete asks, then moves the file to the trash: the card's `deleted` or `kept`.
    connect(&toolkit, &CaptureToolkit::trashAnswered, this, [state](const QString& path, bool deleted) {
        state->reporting.report(QStringLiteral("card"),
                                QJsonObject{{QStringLiteral("card"), state->cardOfFile.value(path)},
                                            {QStringLiteral("action"),
                                             deleted ? QStringLiteral("deleted") : QStringLiteral("kept")}});
    });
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
    // As large as a sticker's picture may be. A quit waits for the picture
    // read to reach the sink, which then holds the quit until it is saved.
    withOptionFile(path, PinnedImagePayloadResolver::maxImageFileBytes, true, this,
                   [this, id, save, copy, global,
                    hold = Platform::InFlightWork::begin(QStringLiteral("harness delivery"))](const OptionFile& file) {
                       if (!file.bytes) {
                           m_state->reporting.result(id, QStringLiteral("deliver"), QStringLiteral("error"),
                                                     QJsonObject{{QStringLiteral("message"), file.error}});
                           return;
                       }
                       m_state->modeOf.insert(id, QStringLiteral("deliver"));
                       m_state->expect({id, save, global, {}});
                       m_state->sink.deliver(*file.bytes, copy);
                   });
    return true;
}

void CardMode::deliverPicture(const QString& id, const QString& mode, const QByteArray& png, bool copy, bool save,
                              std::optional<QRectF> rect, const QJsonObject& extra)
{
    m_state->modeOf.insert(id, mode);
    m_state->expect({id, save, rect, extra});
    m_state->sink.deliver(png, copy);
}

void CardMode::expect(const QString& id, const QString& mode, bool save, std::optional<QRectF> rect,
                      const QJsonObject& extra)
{
    m_state->modeOf.insert(id, mode);
    m_state->expect({id, save, rect, extra, true});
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
    m_state->expect({id, false, std::nullopt, {}});
    m_state->sink.deliverFile(QFileInfo(path).absoluteFilePath());
    return true;
}

void CardMode::expectOngoing(const QString& id, const QString& mode, const QJsonObject& extra)
{
    m_state->modeOf.insert(id, mode);
    m_state->expect({id, false, std::nullopt, extra, false, true});
}

std::unique_ptr<CaptureCardPanel> CardMode::State::makePanel(std::weak_ptr<State> weak)
{
    // The cards are the toolkit's and may outlive the harness: they report while it lives.
    const QString card = QString::number(nextCard++);
    const auto say = [weak, card](const QString& action) {
        if (const std::shared_ptr<State> state = weak.lock())
            state->reporting.report(QStringLiteral("card"),
                                    QJsonObject{{QStringLiteral("card"), card}, {QStringLiteral("action"), action}});
    };
    CaptureCardView::Services services{Platform::Scheduler::shared(), tooltip, &preview, say};
    auto window =
        std::make_unique<CaptureCardWindow>(services, Platform::ScreenList::system(), Platform::WindowStack::shared());
    window->onFirstFrame = [weak, card](CaptureCardWindow& shown) {
        const std::shared_ptr<State> state = weak.lock();
        if (!state)
            return;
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
    return std::make_unique<ReportingPanel>(std::move(window), [weak, card](const CaptureCardItem& item) {
        if (const std::shared_ptr<State> state = weak.lock())
            state->reporting.report(QStringLiteral("card"),
                                    QJsonObject{{QStringLiteral("card"), card},
                                                {QStringLiteral("action"), QStringLiteral("content")},
                                                {QStringLiteral("buttons"), buttonNames(item)}});
    });
}

}  // namespace CaptureHarness
