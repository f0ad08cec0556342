#pragma once
// The laser: a glowing, tapering trail that follows the pointer and fades
// within 0.55 s. It is never part of the document. Points are in the widget's
// space; time is the scheduler's uptime. Main thread only.
#include "Platform/Concurrency/Scheduler.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <functional>

class QPainter;

namespace NebrikShared {

class LiveLaserTrail {
public:
    static constexpr double lifetime = 0.55;

    struct Sample {
        QPointF point;
        double at = 0;
        bool operator==(const Sample&) const = default;
    };
    using Stroke = QList<Sample>;

    // How the trail reaches its owner: its 60 Hz tick is wanted or no longer,
    // and the canvas needs a new frame.
    struct Hooks {
        std::function<void(bool running)> setTicking;
        std::function<void()> redraw;
    };

    LiveLaserTrail(Platform::Scheduler& clock, Hooks hooks);

    const QList<Stroke>& strokes() const { return m_strokes; }
    // A press: the samples that follow form a stroke of their own.
    void beginStroke() { m_strokes.append(Stroke()); }
    // A sample closer than 1.5 to the last one only refreshes its time.
    void append(QPointF point);
    // Drops the samples older than the lifetime; the tick stops with the last.
    void tick();
    void clear();
    // The ribbons and their caps go into `layer` (resized as needed), laid over
    // at 0.72 so that strokes that cross show no darker seams, then the head.
    void paint(QPainter& painter, QImage& layer, QColor color) const;

    static double halfWidth(double age);
    // Catmull-Rom through the samples, `subdivisions` points per piece.
    static QList<Sample> smoothed(const QList<Sample>& samples, int subdivisions);
    // The outline of a stroke whose width follows the age of its samples.
    static QPainterPath ribbon(const QList<Sample>& samples, double now);

private:
    Platform::Scheduler& m_clock;
    Hooks m_hooks;
    QList<Stroke> m_strokes;
};

}  // namespace NebrikShared
