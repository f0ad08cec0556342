#pragma once
// The real clock: the current date, the system's uptime, sleeps that keep
// counting while the machine is suspended, and delayed actions run on a pool of
// utility threads of the clock's own (never the main thread, so a busy main
// thread does not hold them up, and never behind other background work).
#include "NebrikCore/Protocols/Clock.h"

namespace NebrikCore {

class SystemClock final : public Clock {
public:
    // UTC.
    QDateTime now() const override;
    // CLOCK_MONOTONIC: time spent suspended does not count.
    double uptime() const override;
    // Measured on CLOCK_BOOTTIME, which keeps counting while the machine is
    // suspended; a stop request ends it at once.
    void sleep(Duration duration, std::stop_token stop) override;
    // The deadline is taken when this is called. The action holds what it
    // captures until it has run (or, when cancelled, until its deadline).
    Cancellable schedule(Duration delay, std::function<void()> action) override;
};

}  // namespace NebrikCore
