#include "StiktoApp/Pinning/Queue/PinQueue.h"

#include "Platform/Concurrency/Scheduler.h"
#include "Platform/System/AlternateSignalStack.h"
#include "StiktoApp/Board/TextDigest.h"

#include <QThread>
#include <QThreadPool>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <optional>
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
    enum State { queued, running, done, passedQueued, passedRunning };
    std::atomic<int> state{queued};
    // When the queue first saw it running (steady clock, seconds), main thread only.
    std::optional<double> seenRunning;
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
    // Resolves running, and those of them passed over: each of those holds
    // a worker of its own beyond `threads`.
    int running = 0;
    int passedRunning = 0;

    void setThreads() { pool.setMaxThreadCount(threads + std::min(passedRunning, maximumLeftBehind)); }
    // Runs the resolve unless it was passed over before it began.
    QList<PinnedContentPayload> run(Resolving& resolving, const PinQueue::Resolve& resolve)
    {
        {
            const std::lock_guard<std::mutex> locked(lock);
            int expected = Resolving::queued;
            if (!resolving.state.compare_exchange_strong(expected, Resolving::running))
                return {};
            ++running;
        }
        QList<PinnedContentPayload> payloads = resolved(resolve);
        const std::lock_guard<std::mutex> locked(lock);
        --running;
        int expected = Resolving::running;
        if (!resolving.state.compare_exchange_strong(expected, Resolving::done)) {
            // Passed over: its worker is no longer one more.
            --passedRunning;
            setThreads();
        }
        return payloads;
    }
    // Main thread. False when it returned meanwhile.
    bool passOver(Resolving& resolving)
    {
        const std::lock_guard<std::mutex> locked(lock);
        int expected = Resolving::queued;
        if (resolving.state.compare_exchange_strong(expected, Resolving::passedQueued))
            return true;
        if (expected != Resolving::running ||
            !resolving.state.compare_exchange_strong(expected, Resolving::passedRunning))
            return false;
        ++passedRunning;
        setThreads();
        return true;
    }
    // At most this many workers are added for resolves that do not return.
    static constexpr int maximumLeftBehind = 32;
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

PinQueue::PinQueue(Platform::Scheduler& scheduler, double sliceSeconds, int resolvesAhead, double resolveBound)
    : m_scheduler(scheduler)
    , m_sliceSeconds(sliceSeconds)
    , m_resolvesAhead(std::max(1, resolvesAhead))
    , m_resolveBound(resolveBound)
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
            if (m_workers->passedRunning == 0 && m_workers->running == 0)
                break;
            if (m_workers->running == m_workers->passedRunning || std::chrono::steady_clock::now() >= deadline) {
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
        if (!(*self)->runSlice())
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
        while (batch->submitted < batch->items.size() &&
               inFlight + (batch->submitted - batch->next) < m_resolvesAhead) {
            auto resolving = std::make_shared<Resolving>();
            auto task = std::make_shared<std::packaged_task<QList<PinnedContentPayload>()>>(
                [resolve = std::move(batch->items[batch->submitted]), resolving, workers = m_workers.get()] {
                    return workers->run(*resolving, resolve);
                });
            batch->pending[size_t(batch->submitted)] = task->get_future();
            batch->resolving[size_t(batch->submitted)] = std::move(resolving);
            ++batch->submitted;
            m_workers->pool.start([task] {
                Platform::AlternateSignalStack::ensureForThisThread();
                (*task)();
            });
        }
        inFlight += batch->submitted - batch->next;
        if (inFlight >= m_resolvesAhead)
            return;
    }
}

bool PinQueue::runSlice()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(qint64(m_sliceSeconds * 1e6));
    while (!m_batches.empty()) {
        // A kept place at the front: told once, then it holds the rest.
        if (Batch& held = *m_batches.front(); held.place) {
            if (!held.atFront)
                return true;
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
                    return false;
                batch.current = {};
                batch.currentStalled = true;
            } else {
                batch.current = future.get();
                batch.currentStalled = false;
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
        if (std::chrono::steady_clock::now() >= deadline)
            return m_batches.empty();
    }
    return true;
}

bool PinQueue::passOverStalled(Batch& batch)
{
    // The clock of the machine, whatever the scheduler's: a read that never
    // returns takes real time.
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (!batch.waitingSince)
        batch.waitingSince = now;
    // The resolves ahead began together: one that was seen running long
    // before its turn has had its time.
    for (qsizetype i = batch.next; i < batch.submitted; ++i) {
        const std::shared_ptr<Resolving>& resolving = batch.resolving[size_t(i)];
        if (resolving && !resolving->seenRunning && resolving->state.load() != Resolving::queued)
            resolving->seenRunning = now;
    }
    const Resolving& front = *batch.resolving[size_t(batch.next)];
    const double since = std::min(*batch.waitingSince, front.seenRunning.value_or(now));
    if (now - since < m_resolveBound)
        return false;
    return m_workers->passOver(*batch.resolving[size_t(batch.next)]);
}

}  // namespace StiktoApp
