#pragma once
// What the effects view draws over a recorded region, kept apart from the
// widget: the spotlight disc under the pointer, one ring per click that grows
// and fades, and the pill of the keys being typed, which fades after a pause.
// It tells its view which rectangles changed, so that only those are painted
// again: the effects move up to 60 times a second over a whole region.
// Coordinates are the view's (top-left origin). Main thread.
#include "Platform/Concurrency/Scheduler.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;

namespace NebrikShared {

class RecordingEffectsScene {
public:
    static constexpr double discRadius = 55;
    static constexpr double ringRadius = 26;
    static constexpr double ringLineWidth = 3;
    static constexpr double ringAnimation = 0.45;
    static constexpr double ringLifetime = 0.5;
    static constexpr double pillHeight = 34;
    static constexpr double pillBottomGap = 26;
    static constexpr double pillMinimumWidth = 44;
    static constexpr double pillPadding = 28;
    static constexpr double pillShowing = 1.2;
    static constexpr double pillFade = 0.35;
    // A run of typed characters grows to this many, then starts again.
    static constexpr int pillRunLength = 18;

    enum class PillState { hidden, shown, fading };
    struct Ring {
        QPointF centre;
        QColor color;
        double born = 0;
    };

    // `textWidth` measures the pill's text; unset, in the pill's font.
    explicit RecordingEffectsScene(Platform::Scheduler& scheduler,
                                   std::function<double(const QString&)> textWidth = {});
    ~RecordingEffectsScene();

    std::function<void(const QRectF&)> onDirty;

    void setSize(QSizeF size) { m_size = size; }
    QColor highlight() const { return m_highlight; }
    // Changes the disc at once; rings already playing keep their colour.
    void setHighlight(QColor color);

    void updateSpotlight(QPointF at, bool visible);
    void hideSpotlight();
    bool isSpotlightVisible() const { return m_spotlightVisible; }
    QPointF spotlightCentre() const { return m_spotlight; }
    static QRectF discRect(QPointF centre);

    void ripple(QPointF at);
    const QList<Ring>& rings() const { return m_rings; }
    // A ring's scale and opacity at a moment of its life.
    static double ringScale(double age);
    static double ringOpacity(double age);

    void showKeyCombo(const QString& label, bool isPlainChar);
    void hideKeyPill();
    PillState pillState() const { return m_pillState; }
    QString pillText() const { return m_pillText; }
    QRectF pillFrame() const { return m_pillFrame; }
    double pillOpacity() const;

    // Hides the disc and the pill.
    void reset();

    void paint(QPainter& painter) const;
    static QFont pillFont();

private:
    void fadePill();
    void markRings();
    void scheduleFrame();
    void frame();
    void dirty(const QRectF& rect);

    Platform::Scheduler& m_scheduler;
    std::function<double(const QString&)> m_textWidth;
    QSizeF m_size;
    QColor m_highlight;
    bool m_spotlightVisible = false;
    QPointF m_spotlight;
    QList<Ring> m_rings;
    PillState m_pillState = PillState::hidden;
    QString m_pillText;
    bool m_pillIsRun = false;
    QRectF m_pillFrame;
    double m_fadeBegan = 0;
    Platform::ScheduledAction m_fadeTimer;
    Platform::ScheduledAction m_frameTimer;
};

}  // namespace NebrikShared
