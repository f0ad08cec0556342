#pragma once
// The hidden switch behind the settings window's title: five clicks in a row,
// each less than 1.5 s after the one before, open a prompt that turns the
// capture-visibility setting on or off. Time is measured on the monotonic
// clock, so that a change of the wall clock (a time zone, a network time
// correction) neither opens the prompt nor keeps it from opening.
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QString>

namespace NebrikShared {

class SettingsTitleClicks {
public:
    static constexpr double maximumGap = 1.5;
    static constexpr int clicksToOpen = 5;

    explicit SettingsTitleClicks(Platform::Scheduler& scheduler) : m_scheduler(scheduler) {}

    // Counts one click; true when it opens the prompt (the count then starts
    // again from zero).
    bool registerClick();
    int count() const { return m_count; }

private:
    Platform::Scheduler& m_scheduler;
    int m_count = 0;
    // Monotonic seconds of the previous counted click; none before the first.
    double m_last = -1;
    bool m_clicked = false;
};

// What the prompt says, read afresh from the stored setting each time it is
// built; `confirm` writes the negation of the value stored at that moment.
struct CaptureVisibilityPrompt {
    QString title;
    QString message;
    QString confirmTitle;
    QString cancelTitle;

    static CaptureVisibilityPrompt current(const Platform::UserDefaults& defaults);
    static void confirm(Platform::UserDefaults& defaults);
};

}  // namespace NebrikShared
