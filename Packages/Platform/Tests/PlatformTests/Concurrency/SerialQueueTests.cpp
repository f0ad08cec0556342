// A serial queue: one thread of its own, work in submission order, sync() that
// waits, and nothing left behind when it goes away.
#include "Platform/Concurrency/SerialQueue.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

TEST(SerialQueueTest, RunsWorkOneAtATimeInOrderOnItsOwnThread)
{
    std::vector<int> order;
    std::atomic<int> running = 0;
    std::atomic<bool> overlapped = false;
    std::thread::id worker;
    {
        Platform::SerialQueue queue(QStringLiteral("app.nebrik.capture"));
        for (int i = 0; i < 200; ++i)
            queue.async([&, i] {
                if (++running > 1)
                    overlapped = true;
                order.push_back(i);  // only ever touched on the queue
                worker = std::this_thread::get_id();
                --running;
            });
        // sync() returns after everything queued before it, and its own work.
        bool ran = false;
        queue.sync([&] {
            ran = true;
            EXPECT_TRUE(queue.isCurrent());
        });
        EXPECT_TRUE(ran);
        EXPECT_EQ(order.size(), 200u);
        EXPECT_FALSE(queue.isCurrent());
        EXPECT_NE(worker, std::this_thread::get_id());

        // The thread carries the label, cut to what the kernel keeps.
        std::ostringstream path;
        queue.sync([&] { path << "/proc/self/task/" << gettid() << "/comm"; });
        std::ifstream comm(path.str());
        std::string name;
        std::getline(comm, name);
        EXPECT_EQ(name, "app.nebrik.capt");

        // Called on the queue itself, sync() runs the work at once.
        int nested = 0;
        queue.sync([&] { queue.sync([&] { nested = 1; }); });
        EXPECT_EQ(nested, 1);

        // Work still queued when the queue goes away is run first.
        for (int i = 200; i < 300; ++i)
            queue.async([&, i] { order.push_back(i); });
    }
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 300u);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(order[i], i);
}

TEST(SerialQueueTest, SyncFromManyThreadsAtOnce)
{
    Platform::SerialQueue queue(QStringLiteral("test"));
    int counter = 0;  // touched only on the queue
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i)
                queue.sync([&] { ++counter; });
        });
    for (std::thread& thread : threads)
        thread.join();
    queue.sync([] {});
    EXPECT_EQ(counter, 1000);
}

}  // namespace
