#include "StiktoApp/Pinning/PinQueue.h"

#include "Platform/Concurrency/Scheduler.h"
#include "Platform/System/AlternateSignalStack.h"
#include "StiktoApp/Board/TextDigest.h"

#include <QThread>
#include <QThreadPool>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <future>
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
    std::vector<std::future<QList<PinnedContentPayload>>> pending;
    qsizetype submitted = 0;
    qsizetype next = 0;
    // The payloads of the item at `next` not yet pinned.
    QList<PinnedContentPayload> current;
    qsizetype currentIndex = 0;
    // Whether the item before `next` was reported done.
    bool currentReported = true;
    int pinned = 0;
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
};

PinQueue::PinQueue(Platform::Scheduler& scheduler, double sliceSeconds, int resolvesAhead)
    : m_scheduler(scheduler)
    , m_sliceSeconds(sliceSeconds)
    , m_resolvesAhead(std::max(1, resolvesAhead))
    , m_workers(std::make_unique<Workers>())
    , m_self(std::make_shared<PinQueue*>(this))
{
    m_workers->pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, m_resolvesAhead));
}

PinQueue::~PinQueue()
{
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

void PinQueue::add(QList<Resolve> items, Pin pin, Finished finished, ItemDone itemDone, Starting starting)
{
    auto batch = std::make_unique<Batch>();
    batch->starting = std::move(starting);
    batch->items = std::move(items);
    batch->pin = std::move(pin);
    batch->finished = std::move(finished);
    batch->itemDone = std::move(itemDone);
    batch->pending.resize(size_t(batch->items.size()));
    m_batches.push_back(std::move(batch));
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
        if (batch->starting)
            return;
        while (batch->submitted < batch->items.size() &&
               inFlight + (batch->submitted - batch->next) < m_resolvesAhead) {
            auto task = std::make_shared<std::packaged_task<QList<PinnedContentPayload>()>>(
                [resolve = std::move(batch->items[batch->submitted])] { return resolved(resolve); });
            batch->pending[size_t(batch->submitted)] = task->get_future();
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
        submitAhead();
        if (m_batches.empty())
            break;
        Batch& batch = *m_batches.front();
        const auto reportItem = [&batch] {
            if (batch.currentReported)
                return;
            batch.currentReported = true;
            if (batch.itemDone)
                batch.itemDone(batch.next - 1, int(batch.current.size()));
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
            if (future.wait_until(deadline) != std::future_status::ready)
                return false;
            batch.current = future.get();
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

}  // namespace StiktoApp
