#pragma once
// The small windows around a recording: the corner brackets, the countdown
// disc and the progress panel. None of them takes the pointer or the focus;
// all stand at the recording chrome level, in the stack they are given.
// Rectangles in global points, y up.
#include "Platform/Concurrency/Scheduler.h"

#include <QRectF>
#include <QWidget>
#include <functional>

class QTimer;

namespace Platform {
class FloatingWindow;
class ScreenList;
class WindowStack;
}  // namespace Platform

namespace NebrikShared {

// Red corner brackets 12 pt outside the region that breathe; steady orange
// while paused. The window is cut to the strokes, so it shows without a
// compositor too (where it does not breathe).
class RecordingBracketsWindow final : public QWidget {
public:
    // Breathes by `scheduler`'s uptime.
    RecordingBracketsWindow(const QRectF& region, Platform::Scheduler& scheduler, Platform::WindowStack& stack);
    void moveAround(const QRectF& region);
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void breathe();

    Platform::Scheduler& m_scheduler;
    Platform::FloatingWindow* m_floating = nullptr;
    QTimer* m_breath = nullptr;
    double m_breathStart = 0;
    bool m_paused = false;
};

// The 3, 2, 1 disc centred over a rectangle; `done` runs once at zero and
// never after cancel() or destruction.
class RecordingCountdownWindow final : public QWidget {
public:
    RecordingCountdownWindow(int seconds, Platform::Scheduler& scheduler, Platform::WindowStack& stack);
    ~RecordingCountdownWindow() override;
    void run(const QRectF& over, std::function<void()> done);
    void cancel();
    int remaining() const { return m_remaining; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void tick();

    Platform::Scheduler& m_scheduler;
    Platform::ScheduledAction m_next;
    std::function<void()> m_done;
    int m_remaining;
};

// A text and a percentage near the bottom of the screen under the pointer.
class RecordingProgressWindow final : public QWidget {
public:
    RecordingProgressWindow(const QString& text, Platform::ScreenList& screens, Platform::WindowStack& stack);
    void present();
    void update(double fraction);
    QString shownText() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Platform::ScreenList& m_screens;
    QString m_base;
    QString m_shown;
};

}  // namespace NebrikShared
