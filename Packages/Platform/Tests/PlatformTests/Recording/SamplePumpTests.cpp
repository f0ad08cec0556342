// Pumping samples from a reader's outputs into a writer's inputs on one serial
// worker: every sample in order, the pumps taking turns by their inputs'
// readiness, each leaving its group once, whatever ends it.
#include "Platform/Recording/SamplePump.h"

#include <atomic>
#include <gtest/gtest.h>
#include <vector>

namespace R = Platform::Recording;
using Platform::SerialQueue;

namespace {

class FakeReader final : public R::PumpReader {
public:
    Status status() const override { return current; }
    std::atomic<Status> current{Status::reading};
};

class FakeOutput final : public R::PumpOutput<int> {
public:
    explicit FakeOutput(std::vector<int> samples) : m_samples(std::move(samples)) {}
    std::optional<int> copyNextSample() override
    {
        if (m_next >= m_samples.size())
            return std::nullopt;
        return m_samples[m_next++];
    }

private:
    std::vector<int> m_samples;
    size_t m_next = 0;
};

// Ready while it holds fewer samples than it is allowed; refuses the sample
// numbered `refuse`. Everything it sees goes into the shared log, in order.
class FakeInput final : public R::PumpInput<int> {
public:
    FakeInput(std::vector<int>& log, size_t allowed) : m_log(log), allowed(allowed) {}
    bool isReadyForMoreMediaData() const override { return appended.size() < allowed; }
    bool append(int sample) override
    {
        if (sample == refuse)
            return false;
        appended.push_back(sample);
        m_log.push_back(sample);
        return true;
    }
    void finished() override { ++finishes; }

    std::vector<int>& m_log;
    size_t allowed;
    int refuse = -1;
    std::vector<int> appended;
    int finishes = 0;
};

// Whether the group has emptied, asked once the worker has run what it was
// given: a request queues a pump's call, the call may queue the group's news.
bool groupEmptied(SerialQueue& worker, std::atomic<bool>& emptied)
{
    for (int turn = 0; turn < 4; ++turn)
        worker.sync([] {});
    return emptied.load();
}

TEST(SamplePump, TwoPumpsTakeTurnsByReadinessAndTheWaitEndsOnlyWhenBothAreDone)
{
    SerialQueue worker(QStringLiteral("pump test"));
    FakeReader reader;
    std::vector<int> log;
    FakeOutput videoOut({1, 2, 3, 4, 5, 6}), soundOut({101, 102, 103, 104});
    // Each may run two samples ahead before the other has to catch up.
    FakeInput video(log, 2), sound(log, 2);
    R::PumpGroup group;
    std::atomic<bool> emptied{false};
    R::SamplePump::start<int>(video, videoOut, reader, worker, group);
    R::SamplePump::start<int>(sound, soundOut, reader, worker, group);
    group.notify(worker, [&] { emptied = true; });

    // Both stop where their inputs are full; neither has ended.
    EXPECT_FALSE(groupEmptied(worker, emptied));
    EXPECT_EQ(log, (std::vector<int>{1, 2, 101, 102}));

    // The writer lets the sound go on: only its pump runs, and it ends with
    // its output; the video still holds the group.
    worker.sync([&] {
        sound.allowed = 100;
        sound.becameReady();
        sound.becameReady();
    });
    EXPECT_FALSE(groupEmptied(worker, emptied));
    EXPECT_EQ(sound.appended, (std::vector<int>{101, 102, 103, 104}));
    EXPECT_TRUE(sound.isFinished());
    EXPECT_EQ(sound.finishes, 1);
    EXPECT_FALSE(video.isFinished());

    worker.sync([&] {
        video.allowed = 100;
        video.becameReady();
    });
    EXPECT_TRUE(groupEmptied(worker, emptied));
    EXPECT_EQ(video.appended, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(video.finishes, 1);
    group.wait();
}

// However a pump ends, it marks its input finished and leaves the group once:
// later readiness changes call nothing and leave nothing.
TEST(SamplePump, EachWayOutLeavesTheGroupExactlyOnce)
{
    struct Case {
        const char* name;
        R::PumpReader::Status statusAtFirstCall;
        int refuse;
        std::vector<int> copied;
    };
    const Case cases[] = {
        {"reader failed before the first call", R::PumpReader::Status::failed, -1, {}},
        {"reader cancelled before the first call", R::PumpReader::Status::cancelled, -1, {}},
        {"output runs dry", R::PumpReader::Status::reading, -1, {1, 2, 3}},
        {"input refuses the second sample", R::PumpReader::Status::reading, 2, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SerialQueue worker(QStringLiteral("pump test"));
        FakeReader reader;
        reader.current = c.statusAtFirstCall;
        std::vector<int> log;
        FakeOutput output({1, 2, 3});
        FakeInput input(log, 100);
        input.refuse = c.refuse;
        R::PumpGroup group;
        // A second member that never leaves shows an extra leave: it would empty the group.
        group.enter();
        std::atomic<bool> emptied{false};
        R::SamplePump::start<int>(input, output, reader, worker, group);
        group.notify(worker, [&] { emptied = true; });
        EXPECT_FALSE(groupEmptied(worker, emptied));
        EXPECT_EQ(input.appended, c.copied);
        EXPECT_TRUE(input.isFinished());
        EXPECT_EQ(input.finishes, 1);

        worker.sync([&] {
            input.becameReady();
            input.markAsFinished();
        });
        EXPECT_FALSE(groupEmptied(worker, emptied));
        EXPECT_EQ(input.finishes, 1);
        group.leave();
        EXPECT_TRUE(groupEmptied(worker, emptied));
    }
}

// An input not ready when the pump starts is served once it says it is, and
// the reader's end stops a pump between two calls.
TEST(SamplePump, AnInputNotReadyAtFirstIsServedWhenReadyAndTheReadersEndStopsThePump)
{
    SerialQueue worker(QStringLiteral("pump test"));
    FakeReader reader;
    std::vector<int> log;
    FakeOutput output({1, 2, 3, 4});
    FakeInput input(log, 0);
    R::PumpGroup group;
    std::atomic<bool> emptied{false};
    R::SamplePump::start<int>(input, output, reader, worker, group);
    group.notify(worker, [&] { emptied = true; });
    EXPECT_FALSE(groupEmptied(worker, emptied));
    EXPECT_TRUE(input.appended.empty());

    worker.sync([&] {
        input.allowed = 2;
        input.becameReady();
    });
    EXPECT_FALSE(groupEmptied(worker, emptied));
    EXPECT_EQ(input.appended, (std::vector<int>{1, 2}));

    reader.current = R::PumpReader::Status::completed;
    worker.sync([&] {
        input.allowed = 100;
        input.becameReady();
    });
    EXPECT_TRUE(groupEmptied(worker, emptied));
    EXPECT_EQ(input.appended, (std::vector<int>{1, 2})) << "nothing read once the reader has stopped";
    EXPECT_TRUE(input.isFinished());
}

}  // namespace
