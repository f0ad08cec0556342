#pragma once
// Records what the user copies. The monitor polls the pasteboard's change count
// on a serial queue of its own ("app.nebrik.capture") with a period that follows
// activity (the configuration's active interval while the pasteboard changes, its
// idle interval once it has been quiet for idleAfter seconds), skips this
// program's transient and already-recorded writes through the own-pasteboard
// ledger, reads each new content through the source and the reader, and hands
// every capture to the store on a background task, which then applies the
// retention policy and calls onCaptured.
//
// Time comes from the Clock only: its uptime measures quiet, its now() dates the
// captures and its delayed actions drive the polls, so a ManualClock drives the
// monitor step by step.
//
// Threads: the six operations may be called from any thread, not from the
// monitor's own queue; each waits until its body has run there. The source and
// the reader are used on that queue. Store calls and onCaptured run on
// background threads, several at a time when captures follow each other
// closely; store failures are dropped without retry (that content is not
// captured again unless the pasteboard changes).
//
// Whatever is on the pasteboard when the monitor is made is never captured.
// Destroying the monitor shuts it down first.
#include "NebrikCore/Models/CaptureConfig.h"
#include "NebrikCore/Protocols/ClipStore.h"
#include "NebrikCore/Protocols/Clock.h"
#include "NebrikPasteboard/ClipCapturing.h"
#include "NebrikPasteboard/OwnPasteboardLedger.h"
#include "NebrikPasteboard/PasteboardReader.h"
#include "NebrikPasteboard/PasteboardSource.h"

#include <functional>
#include <memory>

namespace NebrikPasteboard {

class ClipboardMonitor final : public ClipCapturing {
public:
    ClipboardMonitor(std::shared_ptr<PasteboardSource> source, PasteboardReader reader,
                     std::shared_ptr<NebrikCore::ClipStore> store, std::shared_ptr<NebrikCore::Clock> clock,
                     NebrikCore::CaptureConfig config, OwnPasteboardLedger& ownWrites);
    ~ClipboardMonitor() override;
    ClipboardMonitor(const ClipboardMonitor&) = delete;
    ClipboardMonitor& operator=(const ClipboardMonitor&) = delete;

    // Called after each capture has been stored, on the storing thread. Set it
    // before start(): a capture takes the callback set when it is handed over.
    void setOnCaptured(std::function<void()> callback);
    std::function<void()> onCaptured() const;

    void start() override;
    // Stops the polls until resume() or start(); a second pause() does nothing.
    void pause() override;
    void resume() override;
    // Checks once, in every state; the period stays as it is.
    void pollNow() override;
    // Ends the polls; the period in force is kept for a later start().
    void shutdown() override;
    // The new application lists, pause flag and retention policy count from the
    // next check; the period changes at the next tick that changes it.
    void apply(const NebrikCore::CaptureConfig& config) override;

private:
    class Core;
    std::shared_ptr<Core> m_core;
};

}  // namespace NebrikPasteboard
