#pragma once
// The queue between other programs and the application. Requests may arrive at
// any time after the program has claimed its bus name, long before it can act
// on them: until launching has finished (launchDidFinish()) and a handler is
// set, they wait in order. Then they are delivered one per turn of the event
// loop, each only after the previous one has returned, so that a request whose
// handling runs a modal dialog does not overtake or interleave with the next.
//
// Each request may carry a completion, called once with the handler's answer
// (for Open and the "pin" service: why it was not carried out) after the
// handler returned, or later when the handler took it (answerLater()). Requests still waiting when the service goes
// away are completed with a failure of their own (notHandled). Main thread only.
#include "Platform/Concurrency/Scheduler.h"
#include "StiktoApp/AppLifecycle/ApplicationRequestHandler.h"

#include <QObject>
#include <deque>
#include <functional>

namespace StiktoApp {

class ApplicationService : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(const std::optional<RequestFailure>& failure)>;

    explicit ApplicationService(Platform::Scheduler& scheduler, QObject* parent = nullptr);
    ~ApplicationService() override;

    // The handler is not owned; clear it (nullptr) before it goes away.
    void setHandler(ApplicationRequestHandler* handler);
    void launchDidFinish();
    bool isReady() const { return m_ready; }

    void submit(ApplicationRequest request, Completion completion = {});
    qsizetype pendingCount() const { return qsizetype(m_pending.size()); }

Q_SIGNALS:
    // After a request was handed to the handler.
    void delivered(const ApplicationRequest& request);

private:
    struct Pending {
        ApplicationRequest request;
        Completion completion;
    };
    void scheduleDelivery();
    void deliverNext();

    Platform::Scheduler& m_scheduler;
    ApplicationRequestHandler* m_handler = nullptr;
    std::deque<Pending> m_pending;
    Platform::ScheduledAction m_scheduled;
    bool m_ready = false;
    bool m_delivering = false;
    // Cleared when the service goes away, so that a delivery still scheduled does nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace StiktoApp
