#pragma once
// A serial queue: work items run one after another, in the order submitted, on
// one thread of the queue's own. The queue's label names that thread (cut to the
// 15 characters Linux keeps), so it can be told apart in a debugger or `top -H`.
//
// Threads: async() and sync() may be called from any thread. sync() on the
// queue's own thread runs the work at once instead of waiting for itself, which
// would never end. A work item that throws ends the process, as an uncaught
// exception on any thread does.
//
// Lifetime: destroying the queue runs the work still queued, then joins the
// thread; it must not be destroyed from a work item of its own.
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Platform {

class SerialQueue {
public:
    explicit SerialQueue(QString label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    QString label() const { return m_label; }

    // Queues the work and returns.
    void async(std::function<void()> work);
    // Queues the work and waits until it has run.
    void sync(const std::function<void()>& work);
    // True on the queue's own thread.
    bool isCurrent() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    void run();

    QString m_label;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_work;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace Platform
