#pragma once
#include "Platform/Concurrency/Scheduler.h"

#include <QWidget>

namespace NebrikShared {

// A translation settings row's spinner: it turns on the scheduler while it
// is shown. Main thread only.
class SmallSpinner final : public QWidget {
    Q_OBJECT
public:
    explicit SmallSpinner(Platform::Scheduler& scheduler, QWidget* parent = nullptr);
    ~SmallSpinner() override;
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tick();
    Platform::Scheduler& m_scheduler;
    Platform::ScheduledAction m_next;
    double m_angle = 0;
};

}  // namespace NebrikShared
