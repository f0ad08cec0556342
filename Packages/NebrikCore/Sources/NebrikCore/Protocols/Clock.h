#pragma once
// A replaceable source of time for the clip model: wall-clock time, uptime, a
// cancellable sleep and delayed actions. The clipboard monitor reads every time
// it needs from a Clock, so tests hand it a ManualClock and move time by hand.
#include <QDateTime>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <stop_token>

namespace NebrikCore {

// A length of time.
using Duration = std::chrono::nanoseconds;

// The duration's length in seconds: 1500 ms is 1.5.
constexpr double seconds(Duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// A length in seconds as a Duration, to the nanosecond. Lengths beyond what a
// Duration holds (about 291 years either way, infinities) become its largest or
// smallest; a NaN becomes zero.
Duration durationFromSeconds(double seconds);

// How a sleep ends when its task is cancelled.
class CancellationError : public std::exception {
public:
    const char* what() const noexcept override { return "CancellationError()"; }
};

// Cancels one delayed action. Copies share one callback, so cancelling any copy
// is cancelling all of them. The callback may run on any thread, any number of
// times.
class Cancellable {
public:
    explicit Cancellable(std::function<void()> cancel)
        : m_cancel(std::make_shared<const std::function<void()>>(std::move(cancel)))
    {}
    void cancel() const
    {
        if (*m_cancel)
            (*m_cancel)();
    }

private:
    std::shared_ptr<const std::function<void()>> m_cancel;
};

class Clock {
public:
    virtual ~Clock() = default;

    // The current wall-clock time.
    virtual QDateTime now() const = 0;
    // Seconds the machine has been awake since it started; never goes back.
    virtual double uptime() const = 0;
    // Blocks the calling thread for the duration. Throws CancellationError when
    // stop is requested, before or during the sleep.
    virtual void sleep(Duration duration, std::stop_token stop) = 0;
    // Runs the action once after the delay (zero or less: as soon as possible),
    // on any thread, unless the returned handle is cancelled first. A
    // cancellation that arrives while the action is about to run or running
    // does not stop it.
    virtual Cancellable schedule(Duration delay, std::function<void()> action) = 0;
};

}  // namespace NebrikCore
