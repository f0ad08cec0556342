#pragma once
// The size each tool's next elements get: its base (the font size for text and
// badges, else its default width) until one is chosen, by a preset or by the
// wheel over the bare canvas, which also shows a read-out by the pointer for
// 1.1 s. Time is the scheduler's uptime. Main thread only.
#include "LiveAnnotationTool.h"
#include "LiveContextMenu.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QColor>
#include <QPointF>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>

class QPainter;

namespace NebrikShared {

class LiveToolSizes {
public:
    static constexpr double hintDuration = 1.1;
    struct Hint {
        QPointF at;
        double until = 0;
    };

    // `fontSize` is the owner's, read whenever a base is asked for; `redraw`
    // asks for a frame while the read-out shows.
    LiveToolSizes(Platform::Scheduler& clock, const double& fontSize, std::function<void()> redraw);
    ~LiveToolSizes();
    LiveToolSizes(const LiveToolSizes&) = delete;
    LiveToolSizes& operator=(const LiveToolSizes&) = delete;

    // Text and badges are sized by their font.
    static bool measuredByFont(LiveAnnotationTool tool)
    {
        return tool == LiveAnnotationTool::text || tool == LiveAnnotationTool::step;
    }
    double baseSize(LiveAnnotationTool tool) const;
    std::optional<double> pendingSize(LiveAnnotationTool tool) const;
    double effectiveSize(LiveAnnotationTool tool) const { return pendingSize(tool).value_or(baseSize(tool)); }
    void setPending(LiveAnnotationTool tool, double size) { m_pending[tool] = size; }
    void applyPreset(LiveAnnotationTool tool, LiveSizePreset preset);
    // A wheel's step over the bare canvas: the next size within 1…60 (10…160
    // for a font), and the read-out at the point.
    void step(LiveAnnotationTool tool, double step, QPointF point);

    const std::optional<Hint>& hint() const { return m_hint; }
    // The read-out's opacity with that much of it left: whole until its last 0.35 s.
    static double hintAlpha(double remaining) { return std::clamp(remaining / 0.35, 0.0, 1.0); }
    // The tool's size as a dot (a letter for a font) in `ink`, and its number.
    void paintHint(QPainter& painter, LiveAnnotationTool tool, QColor ink) const;

private:
    void showHint(QPointF point);
    void tickHint();

    Platform::Scheduler& m_clock;
    const double& m_fontSize;
    std::function<void()> m_redraw;
    std::map<LiveAnnotationTool, double> m_pending;
    std::optional<Hint> m_hint;
    Platform::ScheduledAction m_hintTick;
};

}  // namespace NebrikShared
