#pragma once
// The registry behind a kind of global input monitor: handlers by token, one
// source started with the first handler and stopped with the last, and a
// source that tests put in place of the X server's. Main thread only.
#include <QtGlobal>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace Platform {

template <typename Event, typename Source, typename SystemSource>
class GlobalMonitorRegistry {
public:
    using Token = quint64;
    using Handler = std::function<void(const Event&)>;

    std::optional<Token> add(Handler handler)
    {
        if (!m_running) {
            Source* source = m_testSource;
            if (!source) {
                if (!m_systemSource)
                    m_systemSource = std::make_unique<SystemSource>();
                source = m_systemSource.get();
            }
            if (!source->start([this](const Event& event) { deliver(event); }))
                return std::nullopt;
            m_running = source;
        }
        const Token token = m_next++;
        m_handlers[token] = std::move(handler);
        return token;
    }

    void remove(Token token)
    {
        m_handlers.erase(token);
        if (m_handlers.empty() && m_running) {
            m_running->stop();
            m_running = nullptr;
        }
    }

    Source* running() const { return m_running; }
    void setSourceForTesting(Source* source) { m_testSource = source; }

private:
    void deliver(const Event& event)
    {
        // A handler may add or remove monitors: walk a copy.
        const auto handlers = m_handlers;
        for (const auto& [token, handler] : handlers)
            if (m_handlers.count(token))
                handler(event);
    }

    std::map<Token, Handler> m_handlers;
    Token m_next = 1;
    Source* m_testSource = nullptr;
    std::unique_ptr<SystemSource> m_systemSource;
    Source* m_running = nullptr;
};

}  // namespace Platform
