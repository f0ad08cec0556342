#pragma once
// What the bar of a recording of sound alone shows: the elapsed time, the
// pause state and the input level, with the three actions of its buttons. The
// level rises at once and falls back gradually: each report keeps 72 % of the
// shown level unless the new one is higher. Main thread.
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

namespace NebrikShared {

class AudioHUDModel final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    double elapsed() const { return m_elapsed; }
    bool isPaused() const { return m_isPaused; }
    double audioLevel() const { return m_audioLevel; }
    // The sound server is gone: the bar says so in place of the level.
    bool isSoundLost() const { return m_soundLost; }

    void setElapsed(double elapsed);
    // Pausing zeroes the level.
    void setPaused(bool paused);
    // Ignored while paused.
    void report(float level);
    // Zeroes the level when lost.
    void setSoundLost(bool lost);
    // Time 0, not paused, level 0, sound there.
    void reset();

    std::function<void()> onPause = [] {};
    std::function<void()> onStop = [] {};
    std::function<void()> onDiscard = [] {};

    // "m:ss" below an hour, "h:mm:ss" from then on; negative and NaN are 0.
    static QString timeText(double seconds);
    // Where a bar of `size` first appears, top left in Qt's coordinates:
    // centred 24 px above the bottom of the work area of the screen under the
    // pointer (else the first screen). `screens` holds each screen's frame and
    // work area.
    static QPoint defaultTopLeft(const QSize& size, const QPoint& pointer, const QList<QPair<QRect, QRect>>& screens);

Q_SIGNALS:
    void changed();

private:
    double m_elapsed = 0;
    bool m_isPaused = false;
    double m_audioLevel = 0;
    bool m_soundLost = false;
};

}  // namespace NebrikShared
