#include "AnchorHost.h"

namespace CaptureHarness {

AnchorHost::AnchorHost(Platform::Scheduler& clock) : CaptureHost(clock)
{
    m_anchor.setWindowTitle(QStringLiteral("Capture harness anchor"));
    m_anchor.resize(160, 90);
    m_anchor.winId();
}

}  // namespace CaptureHarness
