#include "StiktoApp/Pinning/Queue/PinQueue.h"

#include "Platform/Concurrency/Scheduler.h"
#include "Platform/System/AlternateSignalStack.h"
#include "StiktoApp/Board/TextDigest.h"

#include <QThread>
#include <QThreadPool>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <time.h>
#include <vector>

namespace StiktoApp {

using NebrikShared::PinnedContentPayload;

struct PinQueue::Batch {
    QList<Resolve> items;
    Pin pin;
    Finished finished;
    ItemDone itemDone;
    // Run once it is first at the front; cleared then.
    Starting starting;
    // A kept place (see reserve()): its number, and until it is first at
    // the front its token and what runs then.
    quint64 place = 0;
    std::shared_ptr<PinQueue::Place::Token> token;
    AtFront atFront;
    std::vector<std::future<QList<PinnedContentPayload>>> pending;
    std::vector<std::shared_ptr<Resolving>> resolving;
    qsizetype submitted = 0;
    qsizetype next = 0;
    // The payloads of the item at `next` not yet pinned.
    QList<PinnedContentPayload> current;
    qsizetype currentIndex = 0;
    // Whether the item before `next` was reported done, and whether it was
    // passed over as stalled.
    bool currentReported = true;
    bool currentStalled = false;
    // Since when (steady clock, seconds) the queue waits for the item at `next`.
    std::optional<double> waitingSince;
    int pinned = 0;
};

// Where one resolve stands, shared by the queue and its worker.
struct PinQueue::Resolving {
    enum State { queued, running, done, passedQueued };
    // Under the workers' lock.
    State state = queued;
    // Counted as a worker beyond `threads` while it runs.
    bool aside = false;
    std::optional<clockid_t> processorClock;
    // Main thread only: when it was first seen running and when its thread
    // last used the processor (steady clock, seconds), that use as last
    // seen, and whether the queue set it aside.
    std::optional<double> seenRunning;
    double lastProgress = 0;
    qint64 lastProcessorTime = -1;
    bool setAside = false;
};

namespace {

// Resolves an item and hashes its texts while still on the worker: the
// history keys every pinned text by its digest as the sticker appears.
QList<PinnedContentPayload> resolved(const PinQueue::Resolve& resolve)
{
    QList<PinnedContentPayload> payloads = resolve();
    for (const PinnedContentPayload& payload : std::as_const(payloads))
        if (const auto* text = payload.get<NebrikShared::PinnedTextPayload>())
            TextDigest::of(text->text);
    return payloads;
}

}  // namespace

struct PinQueue::Workers {
    QThreadPool pool;
    int threads = 1;
    std::mutex lock;
    // Resolves running, and those of them set aside (waiting on a read, or
    // passed over): each of those holds a worker of its own beyond `threads`,
    // however many there are, so that a read that never returns never takes
    // the worker of one that does.
    int running = 0;
    int aside = 0;

    void setThreads() { pool.setMaxThreadCount(threads + aside); }
    // Runs the resolve unless it was passed over before it began.
    QList<PinnedContentPayload> run(Resolving& resolving, const PinQueue::Resolve& resolve)
    {
        {
            const std::lock_guard<std::mutex> locked(lock);
            if (resolving.state != Resolving::queued)
                return {};
            resolving.state = Resolving::running;
            clockid_t clock = 0;
            if (::pthread_getcpuclockid(::pthread_self(), &clock) == 0)
                resolving.processorClock = clock;
            ++running;
        }
        QList<PinnedContentPayload> payloads = resolved(resolve);
        const std::lock_guard<std::mutex> locked(lock);
        --running;
        resolving.state = Resolving::done;
        if (resolving.aside) {
            --aside;
            setThreads();
        }
        return payloads;
    }
    // Main thread: the processor time its thread used so far (nanoseconds)
    // while it runs, else -1.
    qint64 processorTime(const Resolving& resolving)
    {
        const std::lock_guard<std::mutex> locked(lock);
        timespec used{};
        if (resolving.state != Resolving::running || !resolving.processorClock ||
            ::clock_gettime(*resolving.processorClock, &used) != 0)
            return -1;
        return qint64(used.tv_sec) * 1000000000 + used.tv_nsec;
    }
    // Main thread: a running resolve no longer counts among the workers.
    void setAside(Resolving& resolving)
    {
        const std::lock_guard<std::mutex> locked(lock);
        if (resolving.state != Resolving::running || resolving.aside)
            return;
        resolving.aside = true;
        ++aside;
        setThreads();
    }
    // Main thread. False when it returned meanwhile.
    bool passOver(Resolving& resolving)
    {
        const std::lock_guard<std::mutex> locked(lock);
        if (resolving.state == Resolving::queued) {
            resolving.state = Resolving::passedQueued;
            return true;
        }
        if (resolving.state != Resolving::running)
            return false;
        if (!resolving.aside) {
            resolving.aside = true;
            ++aside;
            setThreads();
        }
        return true;
    }
};

struct PinQueue::Place::Token {
    std::weak_ptr<PinQueue*> queue;
    quint64 place = 0;
    bool released = false;

    ~Token() { release(); }
    void release()
    {
        if (std::exchange(released, true))
            return;
        if (const auto self = queue.lock())
            (*self)->giveUp(place);
    }
};

void PinQueue::Place::release() const
{
    if (m_token)
        m_token->release();
}

PinQueue::PinQueue(Platform::Scheduler& scheduler, double sliceSeconds, int resolvesAhead, double resolveBound,
                   double waitingAfter)
    : m_scheduler(scheduler)
    , m_sliceSeconds(sliceSeconds)
    , m_resolvesAhead(std::max(1, resolvesAhead))
    , m_resolveBound(resolveBound)
    , m_waitingAfter(std::min(waitingAfter, resolveBound / 4))
    , m_workers(std::make_unique<Workers>())
    , m_self(std::make_shared<PinQueue*>(this))
{
    m_workers->threads = std::clamp(QThread::idealThreadCount(), 1, m_resolvesAhead);
    m_workers->setThreads();
}

PinQueue::~PinQueue()
{
    // Nothing more is resolved; those running are waited for, those passed
    // over are not: a read that never returns must not hold the quit.
    m_workers->pool.clear();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(qint64(m_resolveBound * 1e6));
    for (;;) {
        {
            const std::lock_guard<std::mutex> locked(m_workers->lock);
            if (m_workers->running == 0)
                break;
            if (m_workers->running == m_workers->aside || std::chrono::steady_clock::now() >= deadline) {
                // Left to them: their worker pool is never destroyed (it would
                // wait for them), and they touch nothing else of the queue.
                static auto* const leftBehind = new std::vector<Workers*>();
                leftBehind->push_back(m_workers.release());
                return;
            }
        }
        m_workers->pool.waitForDone(10);
    }
    m_workers->pool.waitForDone();
}

bool PinQueue::isIdle() const
{
    return m_batches.empty();
}

qsizetype PinQueue::waitingAfter() const
{
    qsizetype waiting = 0;
    for (size_t i = 0; i < m_batches.size(); ++i) {
        const Batch& batch = *m_batches[i];
        waiting +=
            i == 0 ? batch.current.size() - batch.currentIndex + batch.items.size() - batch.next : batch.items.size();
    }
    return waiting;
}

std::unique_ptr<PinQueue::Batch> PinQueue::batch(QList<Resolve> items, Pin pin, Finished finished, ItemDone itemDone,
                                                 Starting starting) const
{
    auto batch = std::make_unique<Batch>();
    batch->starting = std::move(starting);
    batch->items = std::move(items);
    batch->pin = std::move(pin);
    batch->finished = std::move(finished);
    batch->itemDone = std::move(itemDone);
    batch->pending.resize(size_t(batch->items.size()));
    batch->resolving.resize(size_t(batch->items.size()));
    return batch;
}

void PinQueue::add(QList<Resolve> items, Pin pin, Finished finished, ItemDone itemDone, Starting starting)
{
    m_batches.push_back(
        batch(std::move(items), std::move(pin), std::move(finished), std::move(itemDone), std::move(starting)));
    scheduleSlice();
}

void PinQueue::reserve(AtFront atFront)
{
    if (!atFront)
        return;
    auto held = std::make_unique<Batch>();
    held->place = ++m_lastPlace;
    held->token = std::make_shared<Place::Token>();
    held->token->queue = m_self;
    held->token->place = held->place;
    held->atFront = std::move(atFront);
    m_batches.push_back(std::move(held));
    scheduleSlice();
}

void PinQueue::addAt(const Place& place, QList<Resolve> items, Pin pin, Finished finished, ItemDone itemDone,
                     Starting starting)
{
    const quint64 number = place.m_token && !place.m_token->released ? place.m_token->place : 0;
    const auto at = std::find_if(m_batches.begin(), m_batches.end(), [number](const std::unique_ptr<Batch>& batch) {
        return number && batch->place == number;
    });
    m_batches.insert(at, batch(std::move(items), std::move(pin), std::move(finished), std::move(itemDone),
                               std::move(starting)));
    scheduleSlice();
}

void PinQueue::giveUp(quint64 place)
{
    const auto at = std::find_if(m_batches.begin(), m_batches.end(),
                                 [place](const std::unique_ptr<Batch>& batch) { return batch->place == place; });
    if (at == m_batches.end())
        return;
    // Ended once out of the queue: what it still holds may give up nothing more.
    const std::unique_ptr<Batch> held = std::move(*at);
    m_batches.erase(at);
    scheduleSlice();
}

void PinQueue::scheduleSlice()
{
    if (m_sliceScheduled)
        return;
    m_sliceScheduled = true;
    std::weak_ptr<PinQueue*> weak = m_self;
    m_scheduler.after(0, [weak] {
        const auto self = weak.lock();
        if (!self)
            return;
        (*self)->m_sliceScheduled = false;
        if ((*self)->runSlice() == SliceEnd::moreToDo)
            (*self)->scheduleSlice();
    });
}

void PinQueue::submitAhead()
{
    // Keeps a few items resolving ahead of the one being pinned, across
    // batches: a burst of one-item batches (pin URLs) would otherwise resolve
    // one at a time, each waiting for the pin before it.
    qsizetype inFlight = 0;
    // A batch that must start first is started at the front, or passed over.
    while (!m_batches.empty() && m_batches.front()->starting) {
        if (std::exchange(m_batches.front()->starting, {})())
            break;
        m_batches.pop_front();
    }
    for (const std::unique_ptr<Batch>& batch : m_batches) {
        if (batch->starting || batch->place)
            return;
        // One set aside waits on a read and holds no worker of the few:
        // another is resolved in its stead.
        qsizetype ahead = 0;
        for (qsizetype i = batch->next; i < batch->submitted; ++i)
            ahead += batch->resolving[size_t(i)] && batch->resolving[size_t(i)]->setAside ? 0 : 1;
        while (batch->submitted < batch->items.size() && inFlight + ahead < m_resolvesAhead) {
            auto resolving = std::make_shared<Resolving>();
            auto task = std::make_shared<std::packaged_task<QList<PinnedContentPayload>()>>(
                [resolve = std::move(batch->items[batch->submitted]), resolving, workers = m_workers.get()] {
                    return workers->run(*resolving, resolve);
                });
            batch->pending[size_t(batch->submitted)] = task->get_future();
            batch->resolving[size_t(batch->submitted)] = std::move(resolving);
            ++batch->submitted;
            ++ahead;
            m_workers->pool.start([task] {
                Platform::AlternateSignalStack::ensureForThisThread();
                (*task)();
            });
        }
        inFlight += ahead;
        if (inFlight >= m_resolvesAhead)
            return;
    }
}

PinQueue::SliceEnd PinQueue::runSlice()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(qint64(m_sliceSeconds * 1e6));
    watch();
    while (!m_batches.empty()) {
        // A kept place at the front: told once, then it holds the rest.
        if (Batch& held = *m_batches.front(); held.place) {
            if (!held.atFront)
                return SliceEnd::heldByPlace;
            const AtFront atFront = std::exchange(held.atFront, {});
            atFront(Place(std::move(held.token)));
            continue;
        }
        submitAhead();
        if (m_batches.empty())
            break;
        if (m_batches.front()->place)
            continue;
        Batch& batch = *m_batches.front();
        const auto reportItem = [&batch] {
            if (batch.currentReported)
                return;
            batch.currentReported = true;
            if (batch.itemDone)
                batch.itemDone(batch.next - 1, batch.currentStalled ? stalled : int(batch.current.size()));
        };
        while (batch.currentIndex >= batch.current.size() && batch.next < batch.items.size()) {
            reportItem();
            // Items that gave nothing were passed without a turn of the outer
            // loop: the ones after them are submitted now.
            if (batch.next >= batch.submitted)
                submitAhead();
            // Only an item submitted to the workers is waited for.
            Q_ASSERT_X(batch.next < batch.submitted && batch.pending[size_t(batch.next)].valid(), "PinQueue",
                       "waiting for an item never submitted");
            std::future<QList<PinnedContentPayload>>& future = batch.pending[size_t(batch.next)];
            if (future.wait_until(deadline) != std::future_status::ready) {
                if (!passOverStalled(batch))
                    return SliceEnd::moreToDo;
                batch.current = {};
                batch.currentStalled = true;
            } else {
                batch.current = future.get();
                batch.currentStalled = false;
                // Something answers again: the next read that does not is given the whole bound.
                m_stalling = false;
            }
            batch.pending[size_t(batch.next)] = {};
            batch.resolving[size_t(batch.next)].reset();
            batch.waitingSince.reset();
            batch.currentIndex = 0;
            batch.currentReported = false;
            ++batch.next;
        }
        if (batch.currentIndex < batch.current.size()) {
            const bool isLast = batch.currentIndex == batch.current.size() - 1 && batch.next >= batch.items.size();
            const PinnedContentPayload payload = std::move(batch.current[batch.currentIndex++]);
            batch.pin(payload, batch.pinned++, isLast);
            if (batch.currentIndex >= batch.current.size())
                reportItem();
        } else {
            reportItem();
            // Every item resolved and pinned.
            std::unique_ptr<Batch> done = std::move(m_batches.front());
            m_batches.pop_front();
            if (done->finished)
                done->finished(done->pinned);
        }
        if (m_batches.empty())
            m_stalling = false;
        if (std::chrono::steady_clock::now() >= deadline)
            return m_batches.empty() ? SliceEnd::allDone : SliceEnd::moreToDo;
    }
    return SliceEnd::allDone;
}

namespace {

// The clock of the machine, whatever the scheduler's: a read that never
// returns takes real time.
double steadyNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void PinQueue::watch()
{
    // Work that progresses (a huge picture being decoded) uses the processor;
    // a read that does not return waits without it.
    const double now = steadyNow();
    for (const std::unique_ptr<Batch>& batch : m_batches) {
        for (qsizetype i = batch->next; i < batch->submitted; ++i) {
            Resolving* resolving = batch->resolving[size_t(i)].get();
            if (!resolving)
                continue;
            const qint64 used = m_workers->processorTime(*resolving);
            if (used < 0)
                continue;
            if (!resolving->seenRunning || used != resolving->lastProcessorTime) {
                if (!resolving->seenRunning)
                    resolving->seenRunning = now;
                resolving->lastProcessorTime = used;
                resolving->lastProgress = now;
            } else if (!resolving->setAside && now - resolving->lastProgress >= m_waitingAfter) {
                resolving->setAside = true;
                m_workers->setAside(*resolving);
            }
        }
    }
}

bool PinQueue::passOverStalled(Batch& batch)
{
    const double now = steadyNow();
    if (!batch.waitingSince)
        batch.waitingSince = now;
    // Waited for since its thread last used the processor, or, while no
    // worker took it up, since the queue first waited for it. Once a read was
    // passed over, the ones after it that wait as it did are not given the
    // whole bound again each: they are on the same share, most likely.
    Resolving& front = *batch.resolving[size_t(batch.next)];
    const double since = front.seenRunning ? front.lastProgress : *batch.waitingSince;
    const double bound = front.seenRunning && m_stalling ? m_waitingAfter : m_resolveBound;
    if (now - since < bound || !m_workers->passOver(front))
        return false;
    front.setAside = true;
    m_stalling = true;
    return true;
}

}  // namespace StiktoApp
