#pragma once
// Pins what outside requests hand the program (files and pin URLs named by
// D-Bus, drops, the clipboard) without holding up the event loop: the content is resolved
// (read, decoded) on worker threads, a few items ahead of the one being
// pinned, and the stickers are pinned in the order asked, a slice at a time,
// so that the tray menu and D-Bus keep answering while thousands of files or
// one huge picture are being pinned.
//
// Batches are pinned one after another in the order they were added; a batch
// without items only runs its `finished`, in its turn. A batch with a
// `starting` waits until every batch before it is done: nothing of it, or of
// any batch after it, is resolved before `starting` ran and agreed. Items that give
// nothing (a file gone by the time it is read) are passed over, however many
// in a row and wherever they stand. A place kept for content still being
// read (reserve()) holds the batches after it until it is given up.
//
// A resolve that does not return (a file on a share that stopped answering)
// holds up nothing after it for longer than the bound. The bound is for reads
// that do not return, not for work that progresses: it counts from when the
// resolve's thread last used the processor (a huge picture being decoded is
// waited for until it is done), or, while no worker took it up, from when the
// queue first waited for it. Once past it, the resolve is passed over as
// stalled and the queue goes on; the ones after it that wait without using
// the processor as well (files of the same share) are then passed over as
// soon as they were seen waiting so (waitingAfter), not given the bound again
// each, until one answers. A resolve seen waiting so no longer counts among
// the few resolved ahead, and its worker, like a passed-over one's, is left
// to it: however many reads never return, the others have workers of their
// own. Main thread; the workers only run the resolvers. Destroying the queue
// waits for the resolvers still running, but not for those set aside (nor,
// past the bound, for one that still does not return), and pins nothing more.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"

#include <QList>
#include <deque>
#include <functional>
#include <memory>

namespace Platform {
class Scheduler;
}

namespace StiktoApp {

class PinQueue {
public:
    // Runs on a worker thread: the payloads of one item (a file, a clipboard's content).
    using Resolve = std::function<QList<NebrikShared::PinnedContentPayload>()>;
    // Main thread: pins the index-th payload of the batch; isLast for its last one.
    using Pin = std::function<void(const NebrikShared::PinnedContentPayload& payload, int index, bool isLast)>;
    // Main thread: after the batch, with the number of payloads pinned.
    using Finished = std::function<void(int pinned)>;
    // Main thread: the index-th item is done, with the number of its payloads
    // pinned (none when it gave nothing; `stalled` when its resolve did not
    // return within the bound), after its last pin.
    using ItemDone = std::function<void(qsizetype item, int pinned)>;
    static constexpr int stalled = -1;
    // How long the queue waits for a resolve that does not progress, in
    // seconds of the machine's clock (not the scheduler's).
    static constexpr double defaultResolveBound = 20;
    // How long a resolve goes without using the processor before it is taken
    // to wait on a read (at most a quarter of the bound).
    static constexpr double defaultWaitingAfter = 1;
    // Main thread: the batch is next and nothing of it is resolved yet;
    // false passes it over whole (nothing resolved or pinned, nothing called).
    using Starting = std::function<bool()>;

    // A place in the queue kept for content that is still being read (the
    // clipboard's). Given up by release() or with its last copy; an empty
    // one holds nothing.
    class Place {
    public:
        struct Token;
        Place() = default;
        void release() const;

    private:
        friend class PinQueue;
        explicit Place(std::shared_ptr<Token> token) : m_token(std::move(token)) {}
        std::shared_ptr<Token> m_token;
    };
    using AtFront = std::function<void(Place place)>;

    explicit PinQueue(Platform::Scheduler& scheduler, double sliceSeconds = 0.008, int resolvesAhead = 4,
                      double resolveBound = defaultResolveBound, double waitingAfter = defaultWaitingAfter);
    ~PinQueue();
    PinQueue(const PinQueue&) = delete;
    PinQueue& operator=(const PinQueue&) = delete;

    void add(QList<Resolve> items, Pin pin, Finished finished = {}, ItemDone itemDone = {}, Starting starting = {});
    // Keeps a place after the batches added so far: once they are pinned,
    // `atFront` runs with it, and nothing after it is resolved or pinned
    // until the place is given up. Batches added at it (addAt) are pinned in
    // its stead, in the order added.
    void reserve(AtFront atFront);
    // add(), the batch going before the place while it is kept, else last.
    void addAt(const Place& place, QList<Resolve> items, Pin pin, Finished finished = {}, ItemDone itemDone = {},
               Starting starting = {});
    bool isIdle() const;
    // How many items and payloads are still to be pinned after the one being
    // pinned now (inside a Pin): the rest of its item, of its batch, and the
    // items of later batches. An item not resolved yet counts as one.
    qsizetype waitingAfter() const;

private:
    friend struct Place::Token;
    struct Batch;
    struct Workers;
    struct Resolving;
    // How a slice of pinning ended: with more to do now (the next slice is
    // scheduled), with every batch done, or held by a kept place at the front
    // (giving the place up schedules the next slice).
    enum class SliceEnd { moreToDo, allDone, heldByPlace };
    SliceEnd runSlice();
    // Whether the item at the front has been waited for past the bound; it
    // is then passed over, unless it returned meanwhile.
    bool passOverStalled(Batch& batch);
    // Notes which resolves ahead progress, and sets aside those that wait.
    void watch();
    void submitAhead();
    void scheduleSlice();
    void giveUp(quint64 place);
    std::unique_ptr<Batch> batch(QList<Resolve> items, Pin pin, Finished finished, ItemDone itemDone,
                                 Starting starting) const;

    Platform::Scheduler& m_scheduler;
    double m_sliceSeconds;
    int m_resolvesAhead;
    double m_resolveBound;
    double m_waitingAfter;
    // A resolve was passed over as stalled, and none answered since.
    bool m_stalling = false;
    std::deque<std::unique_ptr<Batch>> m_batches;
    bool m_sliceScheduled = false;
    quint64 m_lastPlace = 0;
    std::unique_ptr<Workers> m_workers;
    std::shared_ptr<PinQueue*> m_self;
};

}  // namespace StiktoApp
