#pragma once
// A small circular progress indicator: an arc that turns on the scheduler's
// clock while it is shown, and rests while hidden.
#include "Platform/Concurrency/Scheduler.h"

#include <QColor>
#include <QWidget>

namespace NebrikShared {

class ProgressSpinner final : public QWidget {
    Q_OBJECT
public:
    ProgressSpinner(Platform::Scheduler& scheduler, QColor color, QWidget* parent = nullptr);
    ~ProgressSpinner() override;
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    // Whether a next turn is scheduled.
    bool isTurning() const { return m_turning; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void turn();

    Platform::Scheduler& m_scheduler;
    QColor m_color;
    int m_angle = 0;
    bool m_turning = false;
    Platform::ScheduledAction m_next;
};

}  // namespace NebrikShared
