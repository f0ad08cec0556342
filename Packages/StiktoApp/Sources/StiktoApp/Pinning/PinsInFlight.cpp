#include "StiktoApp/Pinning/PinsInFlight.h"

#include "NebrikShared/Shared/System/LaunchDiagnostics.h"

#include <QSet>
#include <csignal>
#include <utility>

namespace StiktoApp {

namespace LaunchDiagnostics = NebrikShared::LaunchDiagnostics;

bool PinsInFlight::isCrash(int signal)
{
    return signal == SIGSEGV || signal == SIGABRT || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
}

PinsInFlight::PreviousRun PinsInFlight::previousRun()
{
    const std::optional<LaunchDiagnostics::SessionState> previous = LaunchDiagnostics::previousSession();
    const QString run = previous ? previous->run : QString();
    // A crash is one whenever it came, settled or not.
    if (const std::optional<int> signal = LaunchDiagnostics::previousRunFatalSignal(); signal && isCrash(*signal))
        return {Ending::crashed, run};
    return {LaunchDiagnostics::previousRunEndedEarly() ? Ending::early : Ending::orderly, run};
}

PinsInFlight::Plan PinsInFlight::plan(const PreviousRun& previous, const QList<Waiting>& waiting)
{
    Plan plan;
    // In flight when the run before ended: begun by it and not done.
    QSet<QUuid> inFlight;
    if (previous.ending != Ending::orderly && !previous.run.isEmpty())
        for (const Waiting& pin : waiting)
            if (pin.begun > 0 && pin.begunIn == previous.run)
                inFlight.insert(pin.id);
    const bool crashed = previous.ending == Ending::crashed;
    const bool crashedUnknown = crashed && inFlight.isEmpty();
    QList<QUuid> batch;
    const auto flush = [&] {
        if (!batch.isEmpty())
            plan.batches.append(std::exchange(batch, {}));
    };
    for (const Waiting& pin : waiting) {
        const bool wasInFlight = inFlight.contains(pin.id);
        if (pin.begun > 0 && !wasInFlight)
            plan.cleared.append(pin.id);
        if (wasInFlight && (pin.begun >= startsInARow || (crashed && inFlight.size() == 1))) {
            plan.heldBack.append(pin.id);
            continue;
        }
        if (wasInFlight || crashedUnknown) {
            flush();
            plan.batches.append({pin.id});
            continue;
        }
        batch.append(pin.id);
        if (batch.size() >= batchSize)
            flush();
    }
    flush();
    return plan;
}

}  // namespace StiktoApp
