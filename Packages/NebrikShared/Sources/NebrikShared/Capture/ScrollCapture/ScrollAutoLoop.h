#pragma once
// The automatic scroll loop of a scroll capture: post a step, wait for the
// picture to move and rest, stitch it, size the next step from how far it
// moved; back up when the overlap is lost, end at the bottom, hand over to
// manual capture when no progress can be made.
//
// The session it drives (grabber, document, model, scheduler) is the
// controller's; the loop holds the sizing rules, whether the target process
// hears its steps, and the state of the last run. Every wait is a scheduler
// turn; a run ends at its next check once the session ends, the mode changes
// or a newer run starts. Main thread.
#include "NebrikShared/Capture/ScrollCapture/ScrollDriver.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollStitcher.h"

#include <QList>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace NebrikShared {

class ScrollCaptureController;

class ScrollAutoLoop {
public:
    struct State {
        double fraction = ScrollAutoTuning::stepFraction;
        double pxPerLine = 0;
        int cleanStreak = 0;
        int failedRecoveries = 0;
        bool zeroMove = false;
        bool calibrationRetry = false;
        int lines = 0;
        // Lines posted since the last frame that was placed, and the scroll
        // bar's fraction then.
        int sinceReference = 0;
        std::optional<double> barAtReference;
        // Steps in a row that lost the overlap, recovered or not; steps in a
        // row placed with nothing to match.
        int lostSteps = 0;
        int blindSteps = 0;
    };
    // One run of the loop: a newer run retires the older one's pending turns.
    struct Run {
        quint64 id = 0;
        State state;
    };

    // Steps in a row with nothing to match after which a capture without a
    // scroll bar takes the blank for the page's end.
    static constexpr int maxBlindSteps = 12;

    // Where a step goes without a forced pointer move: at the pointer when it
    // is in the region, else to a live, hearing target; nothing means wait.
    static std::optional<ScrollDelivery> stepDelivery(bool pointerInRegion, std::optional<int32_t> targetPid,
                                                      bool pidDeaf);
    // The lines of the next step.
    static int stepLines(const State& state, int frameHeight);
    // The scroll-back of a recovery: chunks of at most 5 lines.
    static QList<int> recoveryChunks(int lastStepLines);
    // What the stitcher is told of a movement: the lines posted since the last
    // frame placed times the pixels per line, once those are measured. With a
    // scroll bar (`bar` now, `barAtReference` then) the content moved only when
    // the bar did, and then surely.
    static std::optional<ScrollStitcher::Motion> motion(const State& state, std::optional<double> bar);
    // After an ingest of the loop: a placed frame is the new reference.
    static void placed(State& state, const std::optional<ScrollStitcher::Result>& r, std::optional<double> bar);

    explicit ScrollAutoLoop(ScrollCaptureController& session) : m_capture(session) {}
    ScrollAutoLoop(const ScrollAutoLoop&) = delete;
    ScrollAutoLoop& operator=(const ScrollAutoLoop&) = delete;

    // A new session: nothing known of the target, no last run.
    void reset();
    // A fresh run, newer than every other.
    Run begin() { return Run{++m_runs, {}}; }
    // A run that ends leaves its state for state().
    void ended(const Run& run) { m_last = run.state; }
    // Starts the loop of `run`, the session's running one.
    void start(quint64 run);

    // The running loop's state, else the last one's until the next session.
    const State& state() const;
    bool pidDeaf() const { return m_hearing == Hearing::deaf; }
    bool pidProven() const { return m_hearing == Hearing::proven; }

private:
    // Whether the target process hears the steps posted to it alone.
    enum class Hearing { unknown, proven, deaf };

    bool alive(quint64 run) const;
    // The state of the run while it is the running one, else nothing.
    State* stateOf(quint64 run);
    void step(quint64 run);
    void decide(quint64 run, std::optional<ScrollStitcher::Result> r, std::optional<double> v, bool viaPid);
    void reachedBottom();
    void waitSettled(double timeout, std::function<void(bool moved)> done);
    void injectLines(int lines, quint64 run, std::function<void(bool allToProcess)> done);
    void waitForPointer(quint64 run, std::function<void()> done);
    void ingestSettled(quint64 run, std::optional<ScrollStitcher::Motion> motion,
                       std::function<void(std::optional<ScrollStitcher::Result>)> done);
    void recoverOverlap(int lastStepLines, quint64 run, std::function<void(bool)> done);

    ScrollCaptureController& m_capture;
    quint64 m_runs = 0;
    State m_last;
    Hearing m_hearing = Hearing::unknown;
    int m_silentNudges = 0;
};

}  // namespace NebrikShared
