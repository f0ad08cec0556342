#pragma once
// The mapping between the annotation canvas's image pixels and its view
// points: the document's image fitted into the view, centred, times the zoom
// (1…6). View space is the widget's: origin top left, y down. A 400 × 300
// document in an 800 × 800 view gives contentRect (0, 100, 800, 600).
#include "NebrikShared/Capture/Annotation/AnnotationCanvasSource.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace NebrikShared {

class AnnotationCanvasViewMapping {
public:
    // Reads the document's size from `source` at each conversion.
    explicit AnnotationCanvasViewMapping(const AnnotationCanvasSource& source) : m_source(source) {}

    void setViewSize(QSizeF size) { m_viewSize = size; }
    QSizeF viewSize() const { return m_viewSize; }
    double zoomScale() const { return m_zoomScale; }
    // Kept within 1…6; a value that is not finite leaves it unchanged.
    void setZoomScale(double scale);

    // Where the image lies in the view; the whole view for an empty image or view.
    QRectF contentRect() const;
    // View points per image pixel, finite and above zero.
    double imageScale() const;
    QPointF imagePoint(QPointF view) const;
    QPointF viewPoint(QPointF image) const;
    QRectF viewRect(const QRectF& image) const;
    QRectF imageRect(const QRectF& view) const;

private:
    const AnnotationCanvasSource& m_source;
    QSizeF m_viewSize;
    double m_zoomScale = 1.0;
};

}  // namespace NebrikShared
