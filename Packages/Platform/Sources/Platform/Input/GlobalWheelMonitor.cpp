#include "Platform/Input/GlobalWheelMonitor.h"

#include "Platform/Input/GlobalMonitorRegistry.h"
#include "Platform/X11/X11RawButtonSource.h"

namespace Platform::GlobalWheelMonitor {

namespace {

GlobalMonitorRegistry<GlobalWheelEvent, GlobalWheelSource, X11RawButtonSource>& registry()
{
    static GlobalMonitorRegistry<GlobalWheelEvent, GlobalWheelSource, X11RawButtonSource> r;
    return r;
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
