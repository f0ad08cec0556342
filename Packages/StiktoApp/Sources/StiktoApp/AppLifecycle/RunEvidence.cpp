#include "StiktoApp/AppLifecycle/RunEvidence.h"

#include "NebrikShared/Shared/System/LaunchDiagnostics.h"

#include <csignal>
#include <optional>

namespace StiktoApp {

namespace LaunchDiagnostics = NebrikShared::LaunchDiagnostics;

RunEvidence RunEvidence::read()
{
    RunEvidence evidence;
    const std::optional<LaunchDiagnostics::SessionState> previous = LaunchDiagnostics::previousSession();
    evidence.run = previous ? previous->run : QString();
    evidence.stage = previous ? previous->stage : QString();
    evidence.earlyEndsInARow = LaunchDiagnostics::earlyEndsInARow();
    evidence.safeMode = LaunchDiagnostics::isSafeMode();
    // A crash is one whenever it came, settled or not.
    if (const std::optional<int> signal = LaunchDiagnostics::previousRunFatalSignal(); signal && isCrash(*signal))
        evidence.ending = Ending::crashed;
    else if (LaunchDiagnostics::previousRunEndedEarly())
        evidence.ending = Ending::early;
    return evidence;
}

bool RunEvidence::isCrash(int signal)
{
    return signal == SIGSEGV || signal == SIGABRT || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
}

bool RunEvidence::implicatesStage() const
{
    return ending == Ending::crashed || (ending == Ending::early && earlyEndsInARow >= endsInARow);
}

}  // namespace StiktoApp
