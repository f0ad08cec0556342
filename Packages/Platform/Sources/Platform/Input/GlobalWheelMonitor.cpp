#include "Platform/Input/GlobalWheelMonitor.h"

#include "Platform/Input/GlobalMonitorRegistry.h"
#include "Platform/X11/X11RawButtonSource.h"

namespace Platform::GlobalWheelMonitor {

namespace {

// Never destroyed: monitors are removed by their owners' destructors, which
// may run as late as the process's static objects are destroyed.
GlobalMonitorRegistry<GlobalWheelEvent, GlobalWheelSource, X11RawButtonSource>& registry()
{
    static auto* const r = new GlobalMonitorRegistry<GlobalWheelEvent, GlobalWheelSource, X11RawButtonSource>;
    return *r;
}

}  // namespace

std::optional<Token> add(Handler handler)
{
    return registry().add(std::move(handler));
}

void remove(Token token)
{
    registry().remove(token);
}

bool isWatching()
{
    return registry().running() != nullptr;
}

void setSourceForTesting(GlobalWheelSource* source)
{
    registry().setSourceForTesting(source);
}

}  // namespace Platform::GlobalWheelMonitor
