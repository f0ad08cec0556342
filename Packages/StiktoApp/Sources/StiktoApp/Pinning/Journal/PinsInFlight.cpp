#include "StiktoApp/Pinning/Journal/PinsInFlight.h"

#include <QSet>
#include <utility>

namespace StiktoApp {

PinsInFlight::Plan PinsInFlight::plan(const RunEvidence& previous, const QList<Waiting>& waiting)
{
    Plan plan;
    // In flight when the run before ended: begun by it and not done.
    QSet<QUuid> inFlight;
    if (previous.ending != RunEvidence::Ending::orderly && !previous.run.isEmpty())
        for (const Waiting& pin : waiting)
            if (pin.begun > 0 && pin.begunIn == previous.run)
                inFlight.insert(pin.id);
    const bool crashed = previous.ending == RunEvidence::Ending::crashed;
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
        if (wasInFlight && (pin.begun >= RunEvidence::endsInARow || (crashed && inFlight.size() == 1))) {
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
