#pragma once
// Bookkeeping for "only the newest request counts, one at a time", shared by the
// Live Text analyser and the text-region detector.
//
// Every new request raises the generation and flags the running one as
// cancelled. A request made while another still runs waits for it to finish
// (requests never overlap) and then starts only if no newer request came in the
// meantime. Whoever delivers a result compares the request's generation with
// the current one, so the result of an older request is dropped. Main thread
// only.
#include "Platform/Recognition/TextRecognition.h"

#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {

class NewestRequestChain {
public:
    // Runs a request: its work gets the request's cancel flag and must call
    // finished exactly once, on the main thread, when it is over.
    using Body =
        std::function<void(const Platform::TextRecognition::CancelFlag& cancelled, std::function<void()> finished)>;

    NewestRequestChain();

    qint64 generation() const { return m_state->generation; }
    // Raises the generation and cancels the running request, if any. Returns
    // the new generation.
    qint64 supersede();
    // Runs body for the current generation: now when nothing runs, else once
    // the running request has finished, if the generation is still the same.
    void run(Body body);
    bool isRunning() const { return m_state->running; }

private:
    struct State {
        qint64 generation = 0;
        bool running = false;
        Platform::TextRecognition::CancelFlag runningFlag;
        struct Queued {
            qint64 generation;
            Body body;
        };
        std::optional<Queued> queued;
    };
    static void start(const std::shared_ptr<State>& state, Body body);

    std::shared_ptr<State> m_state;
};

}  // namespace NebrikShared
