#pragma once
// The toolkit's own output end: a screenshot is written into the capture save
// folder off the main thread (under the product's screenshot name) and copied
// to the clipboard when asked; a recording's file is taken as it is. Each
// delivery is announced once the file is complete, on the main thread:
// through the delivered signal, which any number may observe, and through
// onDelivered, which the coordinator writes. Main thread.
#include "NebrikShared/Capture/CaptureOutputSink.h"

#include <QObject>
#include <QRectF>
#include <functional>
#include <optional>

namespace Platform {
class Pasteboard;
class UserDefaults;
}  // namespace Platform

namespace NebrikShared {

class CaptureSaveSink final : public QObject, public CaptureOutputSink {
    Q_OBJECT
public:
    // `defaults` holds the save folder; both must outlive the sink.
    CaptureSaveSink(Platform::Pasteboard& pasteboard, Platform::UserDefaults& defaults, QObject* parent = nullptr);

    // Saved and copied when asked; `done` runs with the delivery just before
    // it is announced. A picture that could not be saved is announced without
    // a path.
    void deliverPicture(const QByteArray& png, bool copy, bool save, std::optional<QRectF> sourceRect,
                        std::function<void(const CaptureDelivery&)> done = {});
    // A recording's file, announced with the screen rectangle it was taken from.
    void deliverRecording(const QString& path, std::optional<QRectF> sourceRect,
                          std::function<void(const CaptureDelivery&)> done = {});

    // Every screenshot is saved.
    void deliver(const QByteArray& png, bool copyToClipboard) override;
    void deliverFile(const QString& path) override;
    using CaptureOutputSink::deliver;

Q_SIGNALS:
    void delivered(const NebrikShared::CaptureDelivery& delivery);

private:
    void announce(const CaptureDelivery& delivery, const std::function<void(const CaptureDelivery&)>& done);

    Platform::Pasteboard& m_pasteboard;
    Platform::UserDefaults& m_defaults;
};

}  // namespace NebrikShared
