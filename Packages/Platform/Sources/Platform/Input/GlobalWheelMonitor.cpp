#include "Platform/Input/GlobalWheelMonitor.h"

#include "Platform/X11/X11RawButtonSource.h"

#include <map>
#include <memory>

namespace Platform::GlobalWheelMonitor {

namespace {

struct State {
    std::map<Token, Handler> handlers;
    Token next = 1;
    GlobalWheelSource* testSource = nullptr;
    std::unique_ptr<GlobalWheelSource> systemSource;
    GlobalWheelSource* running = nullptr;
};

State& state()
{
    static State s;
    return s;
}

void deliver(const GlobalWheelEvent& event)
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
        GlobalWheelSource* source = s.testSource;
        if (!source) {
            if (!s.systemSource)
                s.systemSource = std::make_unique<X11RawButtonSource>();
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

bool isWatching()
{
    return state().running != nullptr;
}

void setSourceForTesting(GlobalWheelSource* source)
{
    state().testSource = source;
}

}  // namespace Platform::GlobalWheelMonitor
