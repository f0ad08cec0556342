#pragma once
// Ink that lives for a while: each element is stamped when it is finished,
// fades out in the last 0.6 s of its lifetime and then leaves the document (no
// undo step). The stamp keeps the full opacity, which comes back when fading is
// switched off. Time is the scheduler's uptime. Main thread only.
#include "NebrikAnnotation/AnnotationDocument.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QSet>
#include <QUuid>
#include <functional>
#include <map>

namespace NebrikShared {

class LiveInkLifetime {
public:
    static constexpr double fadeDuration = 0.6;

    // How the lifetime reaches its owner.
    struct Hooks {
        // The expiry tick (every 0.05 s) is wanted or no longer.
        std::function<void(bool running)> setTicking;
        // Ink still being drawn or typed neither fades nor goes.
        std::function<bool(const QUuid&)> isInUse;
        // These left the document.
        std::function<void(const QSet<QUuid>&)> expired;
        std::function<void()> redraw;
    };

    // The document is the owner's and outlives this.
    LiveInkLifetime(Platform::Scheduler& clock, NebrikAnnotation::AnnotationDocument& document, Hooks hooks);

    // Seconds; 0 or less keeps ink.
    double lifetime() const { return m_lifetime; }
    void setLifetime(double seconds);
    // The element was finished now.
    void stamp(const QUuid& id);
    // Elements without a stamp (an undo brought them back) get one now; stamps
    // of elements that went are dropped.
    void stampMissing();
    // The document was emptied.
    void forgetAll();
    void tick();

private:
    struct Birthday {
        double at = 0;
        double opacity = 1;
    };

    void ensureTicking();
    void restoreOpacities();
    NebrikAnnotation::AnnotationElement* find(const QUuid& id);

    Platform::Scheduler& m_clock;
    NebrikAnnotation::AnnotationDocument& m_document;
    Hooks m_hooks;
    double m_lifetime = 0;
    // Ordered by id, so a tick walks them the same way every time.
    std::map<QUuid, Birthday> m_birthdays;
};

}  // namespace NebrikShared
