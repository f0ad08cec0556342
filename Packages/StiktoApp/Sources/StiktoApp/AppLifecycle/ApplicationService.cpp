#include "StiktoApp/AppLifecycle/ApplicationService.h"

#include "NebrikShared/Shared/Localization/Localization.h"

#include <utility>

namespace StiktoApp {

ApplicationService::ApplicationService(Platform::Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_scheduler(scheduler)
{}

ApplicationService::~ApplicationService()
{
    *m_alive = false;
    m_scheduled.cancel();
    std::deque<Pending> pending;
    pending.swap(m_pending);
    for (const Pending& waiting : pending)
        if (waiting.completion)
            waiting.completion(RequestFailure{RequestFailure::Kind::notHandled,
                                              NebrikShared::L(QStringLiteral("stikto.service.quitBeforeHandled"))});
}

void ApplicationService::setHandler(ApplicationRequestHandler* handler)
{
    m_handler = handler;
    scheduleDelivery();
}

void ApplicationService::launchDidFinish()
{
    m_ready = true;
    scheduleDelivery();
}

void ApplicationService::submit(ApplicationRequest request, Completion completion)
{
    m_pending.push_back({std::move(request), std::move(completion)});
    scheduleDelivery();
}

void ApplicationService::scheduleDelivery()
{
    if (!m_ready || !m_handler || m_delivering || m_pending.empty() || m_scheduled.isValid())
        return;
    m_scheduled = m_scheduler.after(0, [this, alive = std::weak_ptr<bool>(m_alive)] {
        const std::shared_ptr<bool> still = alive.lock();
        if (!still || !*still)
            return;
        m_scheduled = {};
        deliverNext();
    });
}

void ApplicationService::deliverNext()
{
    if (!m_ready || !m_handler || m_pending.empty())
        return;
    Pending next = std::move(m_pending.front());
    m_pending.pop_front();
    m_delivering = true;
    const std::shared_ptr<bool> alive = m_alive;
    std::optional<RequestFailure> failure;
    struct Deliver {
        ApplicationRequestHandler& handler;
        std::optional<RequestFailure>& failure;
        void operator()(const ApplicationRequest::Activate&) const { handler.activate(); }
        void operator()(const ApplicationRequest::Open& open) const { failure = handler.open(open.urls); }
        void operator()(const ApplicationRequest::Perform& perform) const { handler.perform(perform.action); }
        void operator()(const ApplicationRequest::Pin& pin) const { failure = handler.pin(pin.request); }
    };
    m_handler->m_answer = next.completion;
    m_handler->m_answerTaken = false;
    std::visit(Deliver{*m_handler, failure}, next.request.value);
    // A handler that took the answer gives it once it can.
    bool answersLater = false;
    if (*alive && m_handler) {
        answersLater = std::exchange(m_handler->m_answerTaken, false);
        m_handler->m_answer = {};
    }
    if (next.completion && !answersLater)
        next.completion(failure);
    // The handler may have ended the application, and with it this service.
    if (!*alive)
        return;
    m_delivering = false;
    Q_EMIT delivered(next.request);
    scheduleDelivery();
}

}  // namespace StiktoApp
