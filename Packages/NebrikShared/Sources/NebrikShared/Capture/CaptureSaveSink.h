#pragma once
// The toolkit's own output end: a screenshot is written into the capture save
// folder off the main thread (under the product's screenshot name) and copied
// to the clipboard when asked; a recording's file is taken as it is. Each
// delivery is numbered as it comes in and announced once the file is
// complete, on the main thread: through the delivered signal, which any number
// may observe, and through onDelivered, which the coordinator writes. Main
// thread.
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

    // How what comes in through deliver and deliverFile is carried out, until
    // changed: whether a screenshot is saved (without, it is only copied when
    // asked) and the screen rectangle it was taken from. By default every
    // screenshot is saved, from nowhere in particular.
    struct Handling {
        bool save = true;
        std::optional<QRectF> sourceRect;
    };
    void setHandling(Handling handling);
    const Handling& handling() const { return m_handling; }

    void deliver(const QByteArray& png, bool copyToClipboard) override;
    void deliverFile(const QString& path) override;
    using CaptureOutputSink::deliver;

    // The number the last delivery handed in got; deliveries count from 1, 0
    // before the first. An announcement carries its delivery's number, so an
    // observer can tell which of several under way it is.
    quint64 lastNumber() const { return m_lastNumber; }

Q_SIGNALS:
    void delivered(const NebrikShared::CaptureDelivery& delivery, quint64 number);

private:
    void announce(const CaptureDelivery& delivery, quint64 number,
                  const std::function<void(const CaptureDelivery&)>& done);

    Platform::Pasteboard& m_pasteboard;
    Platform::UserDefaults& m_defaults;
    Handling m_handling;
    quint64 m_lastNumber = 0;
};

}  // namespace NebrikShared
