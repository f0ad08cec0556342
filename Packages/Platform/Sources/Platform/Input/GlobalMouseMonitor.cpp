#include "Platform/Input/GlobalMouseMonitor.h"

#include "Platform/Input/GlobalMonitorRegistry.h"
#include "Platform/X11/X11RawButtonSource.h"

namespace Platform::GlobalMouseMonitor {

namespace {

// The X source's button presses, on a connection of their own so that the
// wheel's monitors and these start and stop apart.
class X11MouseSource final : public GlobalMouseSource {
public:
    bool start(std::function<void(const GlobalMouseEvent&)> deliver) override
    {
        m_source.setButtonHandler(std::move(deliver));
        return m_source.start([](const GlobalWheelEvent&) {});
    }
    void flush() override { m_source.readPending(); }
    void stop() override
    {
        m_source.stop();
        m_source.setButtonHandler(nullptr);
    }

private:
    X11RawButtonSource m_source;
};

// Never destroyed: monitors are removed by their owners' destructors, which
// may run as late as the process's static objects are destroyed.
GlobalMonitorRegistry<GlobalMouseEvent, GlobalMouseSource, X11MouseSource>& registry()
{
    static auto* const r = new GlobalMonitorRegistry<GlobalMouseEvent, GlobalMouseSource, X11MouseSource>;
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

void flush()
{
    if (GlobalMouseSource* running = registry().running())
        running->flush();
}

bool isWatching()
{
    return registry().running() != nullptr;
}

void setSourceForTesting(GlobalMouseSource* source)
{
    registry().setSourceForTesting(source);
}

}  // namespace Platform::GlobalMouseMonitor
