#include "NebrikShared/Capture/CaptureHost.h"

#include "NebrikShared/Capture/CaptureCoordinator.h"

namespace NebrikShared {

CaptureHost::CaptureHost(Platform::Scheduler& clock) : m_clock(clock) {}

CaptureHost::~CaptureHost() = default;

void CaptureHost::prepareForCapture(double extraDelay, std::function<void()> then)
{
    CaptureCoordinator::delay(m_clock, extraDelay, std::move(then));
}

}  // namespace NebrikShared
