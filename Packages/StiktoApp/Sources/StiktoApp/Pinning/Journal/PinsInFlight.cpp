#include "StiktoApp/Pinning/Journal/PinsInFlight.h"

#include "StiktoApp/AppLifecycle/RunEvidence.h"

#include <QSet>
#include <utility>

namespace StiktoApp {

bool PinsInFlight::isCrash(int signal)
{
    return RunEvidence::isCrash(signal);
}

PinsInFlight::PreviousRun PinsInFlight::previousRun()
{
    const RunEvidence evidence = RunEvidence::read();
    switch (evidence.ending) {
    case RunEvidence::Ending::crashed: return {Ending::crashed, evidence.run};
    case RunEvidence::Ending::early: return {Ending::early, evidence.run};
    case RunEvidence::Ending::orderly: break;
    }
    return {Ending::orderly, evidence.run};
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
