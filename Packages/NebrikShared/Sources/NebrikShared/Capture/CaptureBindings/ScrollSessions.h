#pragma once
// The coordinator's scroll sessions bound to the toolkit's scroll capture
// controller. Main thread.
#include "NebrikShared/Capture/CapturePorts.h"

#include <QImage>
#include <QObject>
#include <QRectF>
#include <cstdint>
#include <optional>

namespace NebrikShared {

class ScrollCaptureController;

namespace CaptureBindings {

// A capture's start and end are signalled: just before and just after it
// starts, and its end before the coordinator's callback has it.
class ScrollSessions final : public QObject, public CapturePorts::ScrollSessions {
    Q_OBJECT
public:
    explicit ScrollSessions(ScrollCaptureController& scroll) : m_scroll(scroll) {}
    void start(const QRectF& rect, std::optional<uint32_t> window, ResultCallback onResult) override;

Q_SIGNALS:
    void captureStarting(const QRectF& rect, std::optional<uint32_t> window);
    void captureStarted(const QRectF& rect, std::optional<uint32_t> window);
    void captureEnded(const std::optional<QImage>& image, double scale, bool cancelled, bool mayBeMissing);

private:
    ScrollCaptureController& m_scroll;
};

}  // namespace CaptureBindings

}  // namespace NebrikShared
