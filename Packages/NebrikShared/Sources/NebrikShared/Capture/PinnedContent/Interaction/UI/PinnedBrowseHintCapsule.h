#pragma once
#include "Platform/Concurrency/Scheduler.h"

#include <QString>
#include <QWidget>
#include <functional>

namespace NebrikShared {

// The hint that a double click browses: white text on a dark capsule, faded in
// and out on the scheduler's clock. It takes no pointer input.
class PinnedBrowseHintCapsule final : public QWidget {
    Q_OBJECT
public:
    static constexpr double fadeInSeconds = 0.15;
    static constexpr double fadeOutSeconds = 0.3;

    // Starts transparent.
    PinnedBrowseHintCapsule(Platform::Scheduler& scheduler, QWidget* parent);
    ~PinnedBrowseHintCapsule() override;

    double alpha() const { return m_alpha; }
    // Fades from the current alpha to the target, linearly over the duration,
    // replacing a fade under way; done runs when it arrives.
    void fadeTo(double target, double seconds, std::function<void()> done = {});

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void step();

    Platform::Scheduler& m_scheduler;
    QString m_text;
    double m_alpha = 0;
    double m_from = 0;
    double m_target = 0;
    double m_start = 0;
    double m_duration = 0;
    std::function<void()> m_done;
    Platform::ScheduledAction m_step;
};

}  // namespace NebrikShared
