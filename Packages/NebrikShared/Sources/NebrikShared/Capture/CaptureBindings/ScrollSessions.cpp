#include "NebrikShared/Capture/CaptureBindings/ScrollSessions.h"

#include "NebrikShared/Capture/ScrollCapture/ScrollCaptureController.h"

#include <QPointer>
#include <utility>

namespace NebrikShared::CaptureBindings {

void ScrollSessions::start(const QRectF& rect, std::optional<uint32_t> window, ResultCallback onResult)
{
    ScrollCaptureController* scroll = &m_scroll;
    Q_EMIT captureStarting(rect, window);
    m_scroll.start(rect, window,
                   [self = QPointer(this), scroll, onResult = std::move(onResult)](std::optional<QImage> image,
                                                                                   double scale, bool cancelled) {
                       const bool mayBeMissing = !cancelled && scroll->doubts().any();
                       if (self)
                           Q_EMIT self->captureEnded(image, scale, cancelled, mayBeMissing);
                       if (onResult)
                           onResult(std::move(image), scale, cancelled, mayBeMissing);
                   });
    Q_EMIT captureStarted(rect, window);
}

}  // namespace NebrikShared::CaptureBindings
