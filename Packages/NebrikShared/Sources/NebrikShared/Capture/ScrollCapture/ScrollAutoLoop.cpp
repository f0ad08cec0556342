#include "NebrikShared/Capture/ScrollCapture/ScrollAutoLoop.h"

#include "NebrikShared/Capture/ScrollCapture/ScrollAXProbe.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollCaptureController.h"
#include "Platform/Geometry/ScreenList.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared {

namespace T = ScrollAutoTuning;

std::optional<ScrollDelivery> ScrollAutoLoop::stepDelivery(bool pointerInRegion, std::optional<int32_t> targetPid,
                                                           bool pidDeaf)
{
    if (pointerInRegion)
        return ScrollDelivery::hid();
    if (!targetPid || pidDeaf)
        return std::nullopt;
    return ScrollDelivery::toProcess(*targetPid);
}

int ScrollAutoLoop::stepLines(const State& state, int frameHeight)
{
    // After a step that moved nothing, one line: a step that happened to move
    // repeating content by whole repeats looks the same as no movement.
    if (state.pxPerLine > 0 && state.zeroMove)
        return 1;
    if (state.pxPerLine > 0)
        return std::clamp(int(std::round(state.fraction * frameHeight / state.pxPerLine)), 1, 300);
    return state.calibrationRetry ? T::calibrationRetryLines : T::calibrationLines;
}

QList<int> ScrollAutoLoop::recoveryChunks(int lastStepLines)
{
    const int total = int(std::max(lastStepLines, 1) * T::recoveryUndoFactor);
    QList<int> chunks;
    for (int done = 0; done < total;) {
        const int c = std::min(total - done, T::chunkLines);
        chunks.append(c);
        done += c;
    }
    return chunks;
}

std::optional<ScrollStitcher::Motion> ScrollAutoLoop::motion(const State& state, std::optional<double> bar)
{
    if (state.pxPerLine <= 0)
        return std::nullopt;
    const int expected = int(std::lround(state.sinceReference * state.pxPerLine));
    if (bar && state.barAtReference) {
        // The bar tells whether the content moved; the wheel steps, how far.
        if (std::abs(*bar - *state.barAtReference) < 0.0005)
            return ScrollStitcher::Motion{0, false};
        return ScrollStitcher::Motion{expected, true};
    }
    return ScrollStitcher::Motion{expected, false};
}

void ScrollAutoLoop::placed(State& loop, const std::optional<ScrollStitcher::Result>& r, std::optional<double> bar)
{
    if (!r || !r->delta)
        return;
    loop.sinceReference = 0;
    loop.barAtReference = bar;
}

void ScrollAutoLoop::reset()
{
    m_last = {};
    m_hearing = Hearing::unknown;
    m_silentNudges = 0;
}

const ScrollAutoLoop::State& ScrollAutoLoop::state() const
{
    if (const auto* run = std::get_if<Run>(&m_capture.m_phase))
        return run->state;
    return m_last;
}

bool ScrollAutoLoop::alive(quint64 run) const
{
    const auto* running = std::get_if<Run>(&m_capture.m_phase);
    return running && running->id == run;
}

ScrollAutoLoop::State* ScrollAutoLoop::stateOf(quint64 run)
{
    auto* running = std::get_if<Run>(&m_capture.m_phase);
    return running && running->id == run ? &running->state : nullptr;
}

void ScrollAutoLoop::reachedBottom()
{
    m_capture.m_model.setReachedBottom(true);
    m_capture.finish(true);
}

void ScrollAutoLoop::start(quint64 run)
{
    if (!alive(run) || !m_capture.m_grabber)
        return;
    m_capture.m_probe = m_capture.m_services.makeProbe
                            ? m_capture.m_services.makeProbe(m_capture.m_regionCenter, m_capture.m_targetPid)
                            : nullptr;
    m_capture.readBar();
    waitSettled(0.5, [this, run](bool) {
        const auto begin = [this, run] {
            State* loop = stateOf(run);
            if (loop)
                *loop = State{};
            const std::optional<double> bar = m_capture.readBar();
            if (loop)
                loop->barAtReference = bar;
            step(run);
        };
        if (!alive(run) || !m_capture.m_grabber)
            return begin();
        if (const std::optional<QImage> frame = m_capture.m_grabber->latestFrame())
            m_capture.ingestFrame(*frame, std::nullopt, [begin](std::optional<ScrollStitcher::Result>) { begin(); });
        else
            begin();
    });
}

void ScrollAutoLoop::step(quint64 run)
{
    if (!alive(run) || !m_capture.m_document || m_capture.m_document->frameHeight() < 1)
        return;
    State& loop = *stateOf(run);
    const int lines = stepLines(loop, m_capture.m_document->frameHeight());
    loop.lines = lines;
    injectLines(lines, run, [this, run, lines](bool allToProcess) {
        if (State* loop = stateOf(run))
            loop->sinceReference += lines;
        // Stitches the settled picture with the bar's reading `v`.
        const auto stitch = [this, run, allToProcess](std::optional<double> v) {
            ingestSettled(run, motion(*stateOf(run), v),
                          [this, run, v, allToProcess](std::optional<ScrollStitcher::Result> r) {
                              if (!alive(run))
                                  return;
                              decide(run, r, v, allToProcess);
                          });
        };
        if (!m_capture.m_grabber) {
            if (alive(run))
                stitch(m_capture.readBar());
            return;
        }
        waitSettled(T::settleTimeout, [this, run, stitch](bool moved) {
            if (!alive(run))
                return;
            const std::optional<double> v = m_capture.readBar();
            const std::optional<ScrollStitcher::Motion> told = motion(*stateOf(run), v);
            if (moved || !told || !told->certain)
                return stitch(v);
            // The bar moved yet the picture did not: a target that updates its
            // model before it repaints, on a busy machine late. Stitched now,
            // the old picture would be placed blind by the step and the
            // repaint matched after it, the step's rows twice; one more wait
            // lets a late repaint in.
            waitSettled(T::settleTimeout, [this, run, stitch](bool) {
                if (alive(run))
                    stitch(m_capture.readBar());
            });
        });
    });
}

void ScrollAutoLoop::decide(quint64 run, std::optional<ScrollStitcher::Result> r, std::optional<double> v,
                            bool allToProcess)
{
    // Gone once the loop ends: each branch that ends it returns at once.
    State& s = *stateOf(run);
    const auto next = [this, run] { m_capture.later(0, [this, run] { step(run); }); };
    if (!r || !r->delta) {
        // Steps that lose the overlap count even when a recovery finds it
        // again: the same step would only lose it again, back and forth.
        ++s.lostSteps;
        recoverOverlap(s.lines, run, [this, run, next](bool recovered) {
            State* loop = stateOf(run);
            if (!loop)
                return;
            if (recovered) {
                loop->failedRecoveries = 0;
            } else if (++loop->failedRecoveries >= T::maxFailedSteps) {
                m_capture.switchToManual();
                return;
            }
            if (loop->lostSteps >= T::maxFailedSteps) {
                if (m_capture.m_services.log)
                    m_capture.m_services.log(QStringLiteral("scroll capture: the overlap was lost %1 steps in a row; "
                                                            "scrolling is left to the person")
                                                 .arg(loop->lostSteps));
                m_capture.switchToManual();
                return;
            }
            loop->fraction = std::max(loop->fraction * T::overshootShrink, T::minFraction);
            loop->cleanStreak = 0;
            next();
        });
        return;
    }
    const int moved = s.sinceReference;
    placed(s, r, v);
    const int delta = *r->delta;
    if (delta < 3) {
        if (allToProcess && m_hearing != Hearing::proven) {
            if (++m_silentNudges >= T::maxUnresponsive)
                m_hearing = Hearing::deaf;
            return next();
        }
        if (s.pxPerLine > 0) {
            // Only the bottom ends the capture: where the bar is known, its
            // end; else two steps in a row that moved nothing.
            if (v && *v >= ScrollCaptureController::barBottom) {
                reachedBottom();
                return;
            }
            if (!s.zeroMove) {
                s.zeroMove = true;
                return next();
            }
            if (!v) {
                reachedBottom();
                return;
            }
            // The bar says there is more, yet nothing moves: the person goes on.
            if (m_capture.m_services.log)
                m_capture.m_services.log(QStringLiteral("scroll capture: no movement at %1 % of the scroll range; "
                                                        "scrolling is left to the person")
                                             .arg(int(*v * 100)));
            m_capture.switchToManual();
            return;
        }
        if (s.calibrationRetry) {
            m_capture.switchToManual();
            return;
        }
        s.calibrationRetry = true;
        return next();
    }
    if (allToProcess)
        m_hearing = Hearing::proven;
    s.lostSteps = 0;
    if (r->join == ScrollStitcher::Result::Join::blind) {
        // Where the wheel steps put it: nothing measured. Without a bar a blank
        // that goes on and on is taken for the page's end.
        if (++s.blindSteps >= maxBlindSteps && !v) {
            reachedBottom();
            return;
        }
    } else {
        s.blindSteps = 0;
        const double measured = double(delta) / std::max(moved, 1);
        // A guess between repeats measures little; it only starts an estimate.
        const bool measures = r->join == ScrollStitcher::Result::Join::matched || s.pxPerLine <= 0;
        if (measures && measured >= T::pxPerLineMin && measured <= T::pxPerLineMax)
            s.pxPerLine = s.pxPerLine > 0 ? 0.7 * s.pxPerLine + 0.3 * measured : measured;
    }
    const int frameHeight = m_capture.m_document ? m_capture.m_document->frameHeight() : 0;
    if (delta <= T::thinOverlapFraction * frameHeight) {
        if (++s.cleanStreak >= T::cleanStreakToGrow) {
            s.fraction = std::min(s.fraction + T::fractionGrowStep, T::maxFraction);
            s.cleanStreak = 0;
        }
    } else {
        s.fraction = std::max(s.fraction * T::overshootShrink, T::minFraction);
        s.cleanStreak = 0;
    }
    s.failedRecoveries = 0;
    s.zeroMove = false;
    s.calibrationRetry = false;
    next();
}

void ScrollAutoLoop::waitSettled(double timeout, std::function<void(bool moved)> done)
{
    if (!m_capture.m_grabber)
        return done(false);
    const ScrollSettleState baseline = m_capture.m_grabber->settleState();
    const double start = m_capture.m_services.clock->uptime();
    if (!m_capture.isActive())
        return done(false);
    const double motionDeadline = start + std::min(timeout, T::motionWait);
    const double deadline = start + timeout;
    const quint64 session = m_capture.m_session;
    auto rest = std::make_shared<std::function<void(bool)>>();
    *rest = [this, session, deadline, done, weakRest = std::weak_ptr<std::function<void(bool)>>(rest)](bool moved) {
        const std::shared_ptr<std::function<void(bool)>> self = weakRest.lock();
        if (!m_capture.isActive() || session != m_capture.m_session || !m_capture.m_grabber ||
            m_capture.m_services.clock->uptime() >= deadline)
            return done(moved);
        const ScrollSettleState s = m_capture.m_grabber->settleState();
        if (s.quietFrames >= T::settleQuietFrames || s.sinceLastFrame >= T::settleNoFrameInterval)
            return done(moved);
        m_capture.later(0.03, [self, moved] { (*self)(moved); });
    };
    auto motion = std::make_shared<std::function<void()>>();
    *motion = [this, session, baseline, motionDeadline, rest,
               weakMotion = std::weak_ptr<std::function<void()>>(motion)] {
        const std::shared_ptr<std::function<void()>> self = weakMotion.lock();
        if (session != m_capture.m_session || !m_capture.m_grabber)
            return (*rest)(false);
        if (m_capture.m_grabber->settleState().changeCount > baseline.changeCount)
            return (*rest)(true);
        if (m_capture.m_services.clock->uptime() >= motionDeadline)
            return (*rest)(false);
        m_capture.later(0.02, [self] { (*self)(); });
    };
    (*motion)();
}

void ScrollAutoLoop::injectLines(int lines, quint64 run, std::function<void(bool allToProcess)> done)
{
    struct Post {
        int direction;
        int remaining;
        bool allToProcess = true;
    };
    auto post = std::make_shared<Post>(Post{lines >= 0 ? 1 : -1, std::abs(lines)});
    auto chunk = std::make_shared<std::function<void()>>();
    *chunk = [this, run, post, done, weakChunk = std::weak_ptr<std::function<void()>>(chunk)] {
        const std::shared_ptr<std::function<void()>> self = weakChunk.lock();
        if (post->remaining < 1 || !alive(run))
            return done(post->allToProcess);
        ScrollDelivery delivery;
        if (m_capture.m_options.forceWarp) {
            if (!m_capture.m_pointerToRestore)
                m_capture.m_pointerToRestore = m_capture.m_services.screens->pointerLocation();
            m_capture.m_services.injector->warpPointer(m_capture.m_regionCenter);
            delivery = ScrollDelivery::hid();
            post->allToProcess = false;
        } else {
            const std::optional<ScrollDelivery> chosen =
                stepDelivery(m_capture.pointerInRegion(), m_capture.m_targetPid, pidDeaf());
            if (!chosen) {
                waitForPointer(run, [self] { (*self)(); });
                return;
            }
            delivery = *chosen;
            if (delivery.isHid())
                post->allToProcess = false;
        }
        const int c = std::min(post->remaining, T::chunkLines);
        m_capture.m_services.injector->postLines(post->direction * c, m_capture.m_regionCenter, delivery);
        post->remaining -= c;
        if (post->remaining >= 1)
            m_capture.later(T::interChunkDelay, [self] { (*self)(); });
        else
            done(post->allToProcess);
    };
    (*chunk)();
}

void ScrollAutoLoop::waitForPointer(quint64 run, std::function<void()> done)
{
    m_capture.m_model.setAwaitingPointer(true);
    m_capture.setBorderPaused(true);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [this, run, done, weakPoll = std::weak_ptr<std::function<void()>>(poll)] {
        const std::shared_ptr<std::function<void()>> self = weakPoll.lock();
        if (alive(run) && !m_capture.pointerInRegion()) {
            m_capture.later(0.15, [self] { (*self)(); });
            return;
        }
        m_capture.m_model.setAwaitingPointer(false);
        m_capture.setBorderPaused(false);
        done();
    };
    (*poll)();
}

void ScrollAutoLoop::ingestSettled(quint64 run, std::optional<ScrollStitcher::Motion> motion,
                                   std::function<void(std::optional<ScrollStitcher::Result>)> done)
{
    if (!m_capture.m_grabber)
        return done(std::nullopt);
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [this, run, motion, done, weakAttempt = std::weak_ptr<std::function<void(int)>>(attempt)](int i) {
        const std::shared_ptr<std::function<void(int)>> self = weakAttempt.lock();
        const auto check = [this, run, done, self, i](std::optional<ScrollStitcher::Result> r) {
            if (!alive(run) || (r && r->delta) || i + 1 >= T::ingestRetries)
                return done(r);
            waitSettled(0.5, [self, i](bool) { (*self)(i + 1); });
        };
        const std::optional<QImage> frame = m_capture.m_grabber ? m_capture.m_grabber->latestFrame() : std::nullopt;
        if (frame)
            m_capture.ingestFrame(*frame, motion, check);
        else
            check(std::nullopt);
    };
    (*attempt)(0);
}

void ScrollAutoLoop::recoverOverlap(int lastStepLines, quint64 run, std::function<void(bool)> done)
{
    if (!m_capture.m_grabber)
        return done(false);
    const QList<int> chunks = recoveryChunks(lastStepLines);
    // Each try is told how far the content should be from the reference by now.
    const auto tryNewest = [this, run](std::function<void(bool)> then) {
        const std::optional<QImage> frame = m_capture.m_grabber ? m_capture.m_grabber->latestFrame() : std::nullopt;
        if (!frame)
            return then(false);
        const std::optional<double> bar = m_capture.readBar();
        const State* loop = stateOf(run);
        m_capture.ingestFrame(*frame, motion(loop ? *loop : State{}, bar),
                              [this, run, bar, then](std::optional<ScrollStitcher::Result> r) {
                                  if (State* loop = stateOf(run))
                                      placed(*loop, r, bar);
                                  then(r && r->delta);
                              });
    };
    waitSettled(0.6, [this, run, done, chunks, tryNewest](bool) {
        if (!alive(run))
            return done(false);
        auto back = std::make_shared<std::function<void(qsizetype)>>();
        *back = [this, run, done, chunks, tryNewest,
                 weakBack = std::weak_ptr<std::function<void(qsizetype)>>(back)](qsizetype index) {
            const std::shared_ptr<std::function<void(qsizetype)>> self = weakBack.lock();
            if (index >= chunks.size() || !alive(run))
                return done(false);
            injectLines(-chunks[index], run, [this, run, done, self, index, chunks, tryNewest](bool) {
                if (State* loop = stateOf(run))
                    loop->sinceReference -= chunks[index];
                waitSettled(0.4, [this, run, done, self, index, tryNewest](bool) {
                    if (!alive(run))
                        return (*self)(index + 1);
                    tryNewest([done, self, index](bool found) {
                        if (found)
                            return done(true);
                        (*self)(index + 1);
                    });
                });
            });
        };
        tryNewest([this, run, done, back](bool found) {
            // Found without going back: the picture had only been slow to
            // settle, nothing rocked.
            if (found) {
                if (State* loop = stateOf(run))
                    loop->lostSteps = 0;
                return done(true);
            }
            (*back)(0);
        });
    });
}

}  // namespace NebrikShared
