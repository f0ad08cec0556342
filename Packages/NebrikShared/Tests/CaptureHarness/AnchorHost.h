#pragma once
// The harness's anchor window as the capture toolkit's host: pinned captures
// appear next to it, and each pin the coordinator tells it of is signalled.
#include "NebrikShared/Capture/CaptureHost.h"

#include <QWidget>

namespace CaptureHarness {

class AnchorHost final : public NebrikShared::CaptureHost {
    Q_OBJECT
public:
    explicit AnchorHost(Platform::Scheduler& clock);
    const QWindow* pinAnchorWindow() const override { return m_anchor.windowHandle(); }
    void captureDidPin(bool wasHostWindowVisible) override { Q_EMIT didPin(wasHostWindowVisible); }
    QWidget& anchor() { return m_anchor; }

Q_SIGNALS:
    void didPin(bool wasHostWindowVisible);

private:
    QWidget m_anchor;
};

}  // namespace CaptureHarness
