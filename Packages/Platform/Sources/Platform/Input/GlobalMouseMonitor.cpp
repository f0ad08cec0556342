#include "Platform/Input/GlobalMouseMonitor.h"

#include "Platform/X11/X11RawButtonSource.h"

#include <map>
#include <memory>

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

struct State {
    std::map<Token, Handler> handlers;
    Token next = 1;
    GlobalMouseSource* testSource = nullptr;
    std::unique_ptr<GlobalMouseSource> systemSource;
    GlobalMouseSource* running = nullptr;
};

State& state()
{
    static State s;
    return s;
}

void deliver(const GlobalMouseEvent& event)
{
    // A handler may add or remove monitors: walk a copy.
    const auto handlers = state().handlers;
    for (const auto& [token, handler] : handlers)
        if (state().handlers.count(token))
            handler(event);
}

}  // namespace

std::optional<Token> add(Handler handler)
{
    State& s = state();
    if (!s.running) {
        GlobalMouseSource* source = s.testSource;
        if (!source) {
            if (!s.systemSource)
                s.systemSource = std::make_unique<X11MouseSource>();
            source = s.systemSource.get();
        }
        if (!source->start(&deliver))
            return std::nullopt;
        s.running = source;
    }
    const Token token = s.next++;
    s.handlers[token] = std::move(handler);
    return token;
}

void remove(Token token)
{
    State& s = state();
    s.handlers.erase(token);
    if (s.handlers.empty() && s.running) {
        s.running->stop();
        s.running = nullptr;
    }
}

void flush()
{
    if (GlobalMouseSource* running = state().running)
        running->flush();
}

bool isWatching()
{
    return state().running != nullptr;
}

void setSourceForTesting(GlobalMouseSource* source)
{
    state().testSource = source;
}

}  // namespace Platform::GlobalMouseMonitor
