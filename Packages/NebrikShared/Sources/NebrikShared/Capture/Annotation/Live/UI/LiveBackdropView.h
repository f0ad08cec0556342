#pragma once
// What lies behind the live ink: nothing, a dimming, a whiteboard or a
// blackboard. Never takes the pointer; a change shows at once.
#include "NebrikShared/Capture/Annotation/Live/LiveAnnotationTool.h"

#include <QColor>
#include <QImage>
#include <QWidget>

namespace NebrikShared {

class LiveBackdropView final : public QWidget {
public:
    explicit LiveBackdropView(QWidget* parent);
    void apply(LiveAnnotationBackdrop backdrop);
    LiveAnnotationBackdrop backdrop() const { return m_backdrop; }
    static QColor color(LiveAnnotationBackdrop backdrop);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LiveAnnotationBackdrop m_backdrop = LiveAnnotationBackdrop::none;
};

// Darkens everything but a circle around a point.
class LiveSpotlightView final : public QWidget {
public:
    explicit LiveSpotlightView(QWidget* parent);
    double radius() const { return m_radius; }
    void setRadius(double radius);
    bool isOn() const { return m_on; }
    // Switching off hides the wash at once; switching on shows nothing until
    // the next update().
    void setOn(bool on);
    // Moves the lit circle (a point of this view) and shows or hides the wash.
    void update(QPointF at, bool visible);
    bool isWashVisible() const { return m_washVisible; }
    // The darkened area: the bounds and the circle, filled odd-even.
    QPainterPath washPath() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QColor washColor();
    // The lit circle's bounds, a pixel wider for its soft edge.
    QRect holeRect() const;
    const QImage& holeImage(const QRect& hole);

    double m_radius = 150;
    // The radius of the circle on screen.
    double m_paintedRadius = 150;
    bool m_on = false;
    bool m_washVisible = false;
    std::optional<QPointF> m_centre;
    QImage m_hole;
    QPointF m_holeOffset;
    double m_holeRadius = 0;
};

}  // namespace NebrikShared
