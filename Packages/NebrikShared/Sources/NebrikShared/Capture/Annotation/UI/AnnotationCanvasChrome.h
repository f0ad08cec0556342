#pragma once
// The canvas's chrome, drawn in view points over the document: crop dimming,
// the hover outline, selection frames and handles (turned with their
// elements), the magnifier's dial, the watermark's tile and dial line, the
// drafted effect's border, the marquee and the opacity readout. Colours come
// from the accent and white, never from the document; dashes are 4 on, 3 off
// at 1.5 points. Reads the canvas logic and its editor at the time of the call.
#include "NebrikShared/Capture/Annotation/AnnotationCanvasLogic.h"

#include <QColor>
#include <QPointF>
#include <QString>
#include <array>

class QPainter;

namespace NebrikShared {

class AnnotationCanvasChrome {
public:
    AnnotationCanvasChrome(const AnnotationCanvasLogic& logic, QColor accent) : m_logic(logic), m_accent(accent) {}

    void drawCropAffordance(QPainter& painter) const;
    void drawHover(QPainter& painter) const;
    void drawSelection(QPainter& painter) const;
    void drawDraftEffectBorder(QPainter& painter) const;
    void drawMarquee(QPainter& painter) const;
    void drawOpacityReadout(QPainter& painter, const QString& text, QPointF anchor) const;

    bool strokeLiveTextFrame(QPainter& painter, const NebrikAnnotation::AnnotationElement& element) const;
    void strokeWatermarkTile(QPainter& painter, const NebrikAnnotation::AnnotationElement& element, QColor color,
                             bool dashed) const;
    void strokeElementFrame(QPainter& painter, const NebrikAnnotation::AnnotationElement& element, QColor color,
                            bool dashed) const;
    void drawElementHandles(QPainter& painter, const NebrikAnnotation::AnnotationElement& element, double alpha) const;

private:
    void strokePolygon(QPainter& painter, const std::array<QPointF, 4>& imageCorners, QColor color, bool dashed) const;
    QColor accent(double alpha) const;

    const AnnotationCanvasLogic& m_logic;
    QColor m_accent;
};

}  // namespace NebrikShared
