#pragma once
// How the run before this one ended, as the launch log's records tell it:
// launch-state.json and launch-signal, which only the copy that holds the data
// folder reads anew and writes (LaunchDiagnostics::claimEvidence()). Every rule
// of what a start holds back asks this one: the journal's pins in flight
// (PinsInFlight) and the board's pictures alike.
#include <QString>
#include <QtGlobal>

namespace StiktoApp {

struct RunEvidence {
    // In order: it exited, or it had settled with no work in hand. Early: it
    // ended otherwise (a kill, the OOM killer, a lost X server, a power cut, a
    // hang the person ended), evidence against nothing alone. Crashed: of a
    // fatal signal of its own (isCrash()), which its handler recorded.
    enum class Ending { orderly, early, crashed };
    // Early ends in a row with the same work in hand that count as evidence
    // against it, as a crash does once.
    static constexpr int endsInARow = 3;

    Ending ending = Ending::orderly;
    // Its id, as the journal's marks name it.
    QString run;
    // What it was doing when it ended: the detail of its latest work in hand
    // (a picture being restored, the journal's pins), else its stage.
    QString stage;
    // The runs in a row, it included, that ended early with this same stage.
    qint64 earlyEndsInARow = 0;
    bool safeMode = false;

    // As the launch log read it at this start.
    static RunEvidence read();
    // Whether a fatal signal is a crash of the program's own kind.
    static bool isCrash(int signal);
    // Whether what it was doing when it ended is held back at this start:
    // it crashed doing it, or endsInARow runs in a row ended early doing it.
    bool implicatesStage() const;
};

}  // namespace StiktoApp
