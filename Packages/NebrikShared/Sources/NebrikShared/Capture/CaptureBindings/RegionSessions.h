#pragma once
// The coordinator's region sessions bound to the toolkit's region screenshot
// controller. Main thread.
#include "NebrikShared/Capture/CapturePorts.h"
#include "NebrikShared/Capture/Kit/RecordingFormat.h"

#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace NebrikShared {

class RegionScreenshotController;

namespace CaptureBindings {

// Each session's start and what it hands back are signalled before the
// coordinator's callback has it.
class RegionSessions final : public QObject, public CapturePorts::RegionSessions {
    Q_OBJECT
public:
    explicit RegionSessions(RegionScreenshotController& regions);
    ~RegionSessions() override;
    void capture(ResultCallback onResult) override;
    void captureText(std::function<void(const QString&)> onText) override;
    void translateRegion(ImageCallback onImage) override;
    void pickScrollRegion(PickCallback onPicked) override;
    void captureFullScreen(ResultCallback onResult) override;
    void setRequests(Requests requests) override;
    // The screen recording's target picker: refused while another session
    // shows or starts; `onStart` has the picked target.
    void pickRecordingTarget(
        std::function<void(const QRectF&, std::optional<uint32_t>, NebrikShared::RecordingFormat, bool)> onStart);
    // Ends the picker's session while it shows; a picked target has started.
    void cancelRecordingPicker();

Q_SIGNALS:
    // A picture, text, translation or scroll-pick session was asked for.
    void sessionStarting();
    void resultArrived(const NebrikShared::AnnotationResult& result, std::optional<QRectF> rect);
    void textArrived(const QString& text);
    void imageArrived(const QImage& image, const QRectF& rect);
    void scrollRegionPicked(const QRectF& rect, std::optional<uint32_t> window);
    // A full screen's picture: it has no session of its own.
    void fullScreenArrived(const NebrikShared::AnnotationResult& result, std::optional<QRectF> rect);
    // What a recording picker's session gave instead of a target (switched
    // back to a screenshot and finished, or cancelled), before the
    // coordinator's own callback has it.
    void pickerResultArrived(const NebrikShared::AnnotationResult& result, std::optional<QRectF> rect);
    // A recording picker asked for while another session shows; none opened.
    void recordingPickerRefused();
    // The recording picker's session ended, after its target's start if
    // `started`.
    void recordingPickerEnded(bool started);

private:
    RegionScreenshotController& m_regions;
    // The mode requests this binding listens to, replaced by each setRequests.
    QList<QMetaObject::Connection> m_requests;
    enum class Picker { none, open, started };
    Picker m_picker = Picker::none;
};

}  // namespace CaptureBindings

}  // namespace NebrikShared
