#pragma once
// Moves every sample of one reader output into one writer input, on the serial
// worker of the copy it belongs to. A copy (a sound mix, a sound track's
// finishing) runs one pump per track it writes, all on one worker, so the
// pumps take turns one call at a time, each copying while its input takes
// more; a group tells the copy when every pump is done.
//
// A pump enters the group once when started and leaves it exactly once, at
// the moment it marks its input finished: when the reader stops reading (it
// completed or failed), the output runs dry, or the input refuses a sample.
// Whether the copy succeeded is not the pump's to say: its caller reads the
// reader's and the writer's state afterwards.
//
// Header only, for the recording module as for the program. Threads: start()
// and the group from any thread; inputs, outputs and the reader are used only
// on the worker.
#include "Platform/Concurrency/SerialQueue.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace Platform::Recording {

// A reader shared by the outputs of one copy.
class PumpReader {
public:
    enum class Status { reading, completed, failed, cancelled };
    virtual ~PumpReader() = default;
    virtual Status status() const = 0;
};

// One of its outputs: the next sample, or nothing once it has run dry.
template <typename Sample>
class PumpOutput {
public:
    virtual ~PumpOutput() = default;
    virtual std::optional<Sample> copyNextSample() = 0;
};

// One track of a writer. Its writer says when it is ready for more (it may
// hold back one track that runs ahead of the others) and calls becameReady()
// when it is again, on the worker.
template <typename Sample>
class PumpInput {
public:
    virtual ~PumpInput() = default;
    virtual bool isReadyForMoreMediaData() const = 0;
    // False: refused (the writer failed).
    virtual bool append(Sample sample) = 0;

    // No more samples come; further requests are not called.
    void markAsFinished()
    {
        if (m_finished)
            return;
        m_finished = true;
        m_whenReady = nullptr;
        finished();
    }
    bool isFinished() const { return m_finished; }

    // Calls `whenReady` on the worker now and each time the input becomes
    // ready again, until it is marked finished.
    void requestMediaDataWhenReady(SerialQueue& worker, std::function<void()> whenReady)
    {
        m_worker = &worker;
        m_whenReady = std::move(whenReady);
        becameReady();
    }
    // Told (on the worker) that the input takes more: its request runs once
    // on the worker, however often this is told before it runs.
    void becameReady()
    {
        if (!m_worker || !m_whenReady || m_scheduled || m_finished)
            return;
        m_scheduled = true;
        m_worker->async([this] {
            m_scheduled = false;
            // A copy: the request may mark the input finished, which drops it.
            if (const std::function<void()> request = m_whenReady; request && !m_finished)
                request();
        });
    }

protected:
    // The track is complete: the writer may close it.
    virtual void finished() {}

private:
    SerialQueue* m_worker = nullptr;
    std::function<void()> m_whenReady;
    bool m_scheduled = false;
    bool m_finished = false;
};

// Counts the pumps of a copy still running, and runs what waits for all of
// them on a worker once none is left.
class PumpGroup {
public:
    void enter()
    {
        std::lock_guard lock(m_mutex);
        ++m_count;
    }
    void leave()
    {
        std::vector<std::pair<SerialQueue*, std::function<void()>>> ready;
        {
            std::lock_guard lock(m_mutex);
            if (m_count == 0 || --m_count > 0)
                return;
            ready.swap(m_waiting);
        }
        m_empty.notify_all();
        for (auto& [worker, work] : ready)
            worker->async(std::move(work));
    }
    // Runs `work` on `worker` once the group is empty (at once if it is).
    void notify(SerialQueue& worker, std::function<void()> work)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_count > 0) {
                m_waiting.emplace_back(&worker, std::move(work));
                return;
            }
        }
        worker.async(std::move(work));
    }
    // Blocks until the group is empty. Not on a worker whose pumps it waits for.
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_empty.wait(lock, [this] { return m_count == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_empty;
    int m_count = 0;
    std::vector<std::pair<SerialQueue*, std::function<void()>>> m_waiting;
};

namespace SamplePump {

// Pumps `output` into `input` on `worker`; all three (and `reader` and
// `group`) must outlive the pump, which ends when `group` is left.
template <typename Sample>
void start(PumpInput<Sample>& input, PumpOutput<Sample>& output, const PumpReader& reader, SerialQueue& worker,
           PumpGroup& group)
{
    group.enter();
    const auto pump = [&input, &output, &reader, &group] {
        if (!input.isReadyForMoreMediaData())
            return;  // called again once it is
        while (reader.status() == PumpReader::Status::reading) {
            std::optional<Sample> sample = output.copyNextSample();
            if (!sample)
                break;
            if (!input.append(std::move(*sample))) {
                input.markAsFinished();
                group.leave();
                return;
            }
            if (!input.isReadyForMoreMediaData())
                return;
        }
        // The reader stopped, or the output ran dry.
        input.markAsFinished();
        group.leave();
    };
    // The input is used on the worker only, its request too.
    worker.async([&input, &worker, pump] { input.requestMediaDataWhenReady(worker, pump); });
}

}  // namespace SamplePump

}  // namespace Platform::Recording
