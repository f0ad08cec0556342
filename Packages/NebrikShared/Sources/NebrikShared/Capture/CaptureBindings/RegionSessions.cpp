#include "NebrikShared/Capture/CaptureBindings/RegionSessions.h"

#include "NebrikShared/Capture/Screenshot/RegionScreenshotController.h"

#include <QPointer>
#include <utility>

namespace NebrikShared::CaptureBindings {

void RegionSessions::capture(ResultCallback onResult)
{
    Q_EMIT sessionStarting();
    m_regions.capture([self = QPointer(this), onResult = std::move(onResult)](const AnnotationResult& result,
                                                                              std::optional<QRectF> rect) {
        if (self)
            Q_EMIT self->resultArrived(result, rect);
        if (onResult)
            onResult(result, rect);
    });
}

void RegionSessions::captureText(std::function<void(const QString&)> onText)
{
    Q_EMIT sessionStarting();
    m_regions.captureText([self = QPointer(this), onText = std::move(onText)](const QString& text) {
        if (self)
            Q_EMIT self->textArrived(text);
        if (onText)
            onText(text);
    });
}

void RegionSessions::translateRegion(ImageCallback onImage)
{
    Q_EMIT sessionStarting();
    m_regions.translateRegion(
        [self = QPointer(this), onImage = std::move(onImage)](const QImage& image, const QRectF& rect) {
            if (self)
                Q_EMIT self->imageArrived(image, rect);
            if (onImage)
                onImage(image, rect);
        });
}

void RegionSessions::pickScrollRegion(PickCallback onPicked)
{
    Q_EMIT sessionStarting();
    m_regions.pickScrollRegion(
        [self = QPointer(this), onPicked = std::move(onPicked)](const QRectF& rect, std::optional<uint32_t> window) {
            if (self)
                Q_EMIT self->scrollRegionPicked(rect, window);
            if (onPicked)
                onPicked(rect, window);
        });
}

void RegionSessions::captureFullScreen(ResultCallback onResult)
{
    m_regions.captureFullScreen([self = QPointer(this), onResult = std::move(onResult)](const AnnotationResult& result,
                                                                                        std::optional<QRectF> rect) {
        if (self)
            Q_EMIT self->fullScreenArrived(result, rect);
        if (onResult)
            onResult(result, rect);
    });
}

RegionSessions::RegionSessions(RegionScreenshotController& regions) : m_regions(regions)
{
    // The picker's end, after its start if there was one.
    connect(&m_regions, &RegionScreenshotController::sessionEnded, this, [this] {
        if (m_picker != Picker::none)
            Q_EMIT recordingPickerEnded(std::exchange(m_picker, Picker::none) == Picker::started);
    });
}

RegionSessions::~RegionSessions()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_requests))
        QObject::disconnect(connection);
}

void RegionSessions::pickRecordingTarget(
    std::function<void(const QRectF&, std::optional<uint32_t>, RecordingFormat, bool)> onStart)
{
    // One session at a time: a picker asked for while another shows never opens.
    if (m_regions.isShown() || m_regions.isStarting()) {
        Q_EMIT recordingPickerRefused();
        return;
    }
    m_picker = Picker::open;
    m_regions.pickRecordingTarget(
        [self = QPointer(this), onStart = std::move(onStart)](const QRectF& rect, std::optional<uint32_t> window,
                                                              RecordingFormat format, bool pin) {
            if (self)
                self->m_picker = Picker::started;
            if (onStart)
                onStart(rect, window, format, pin);
        });
}

void RegionSessions::cancelRecordingPicker()
{
    if (m_picker == Picker::open)
        m_regions.cancelSession();
}

void RegionSessions::setRequests(Requests requests)
{
    RegionScreenshotController& c = m_regions;
    c.onAnnotationResult = [self = QPointer(this),
                            own = std::move(requests.onAnnotationResult)](const AnnotationResult& result,
                                                                          std::optional<QRectF> rect) {
        if (self)
            Q_EMIT self->pickerResultArrived(result, rect);
        if (own)
            own(result, rect);
    };
    c.onTranslationCardRequested = std::move(requests.onTranslationCardRequested);
    // The mode switches are signals others may hear too; this binding's own
    // listeners are replaced, nobody else's.
    for (const QMetaObject::Connection& connection : std::as_const(m_requests))
        QObject::disconnect(connection);
    m_requests.clear();
    if (auto scroll = std::move(requests.onScrollCaptureRequested))
        m_requests.append(QObject::connect(&c, &RegionScreenshotController::scrollCaptureRequested, &c, scroll));
    if (auto audio = std::move(requests.onAudioRecordRequested))
        m_requests.append(QObject::connect(&c, &RegionScreenshotController::audioRecordRequested, &c, audio));
    if (auto presentation = std::move(requests.onPresentationRequested))
        m_requests.append(QObject::connect(&c, &RegionScreenshotController::presentationRequested, &c, presentation));
    if (auto text = std::move(requests.onTextCaptureRequested))
        m_requests.append(QObject::connect(&c, &RegionScreenshotController::textCaptureRequested, &c, text));
}

}  // namespace NebrikShared::CaptureBindings
