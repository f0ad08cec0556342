#include "NebrikShared/Capture/Annotation/Canvas/AnnotationCanvasViewMapping.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared {

void AnnotationCanvasViewMapping::setZoomScale(double scale)
{
    if (std::isfinite(scale))
        m_zoomScale = std::clamp(scale, 1.0, 6.0);
}

QRectF AnnotationCanvasViewMapping::contentRect() const
{
    const QSizeF size = m_source.document().pixelSize();
    const double w = size.width(), h = size.height();
    const double bw = m_viewSize.width(), bh = m_viewSize.height();
    if (w > 0 && h > 0 && bw > 0 && bh > 0) {
        const double s = std::min(bw / w, bh / h) * m_zoomScale;
        return {(bw - w * s) * 0.5, (bh - h * s) * 0.5, w * s, h * s};
    }
    return {0, 0, bw, bh};
}

double AnnotationCanvasViewMapping::imageScale() const
{
    const double w = m_source.document().pixelSize().width();
    const double c = contentRect().width();
    const double s = w >= 1 ? c / w : c;
    return std::isfinite(s) ? std::max(s, 0.0001) : 0.0001;
}

QPointF AnnotationCanvasViewMapping::imagePoint(QPointF view) const
{
    const QRectF c = contentRect();
    const double s = imageScale();
    return {(view.x() - c.x()) / s, (view.y() - c.y()) / s};
}

QPointF AnnotationCanvasViewMapping::viewPoint(QPointF image) const
{
    const QRectF c = contentRect();
    const double s = imageScale();
    return {c.x() + image.x() * s, c.y() + image.y() * s};
}

QRectF AnnotationCanvasViewMapping::viewRect(const QRectF& image) const
{
    const QRectF r = image.normalized();
    const QRectF c = contentRect();
    const double s = imageScale();
    return {c.x() + s * r.x(), c.y() + s * r.y(), s * r.width(), s * r.height()};
}

QRectF AnnotationCanvasViewMapping::imageRect(const QRectF& view) const
{
    const QRectF r = view.normalized();
    const QRectF c = contentRect();
    const double s = imageScale();
    return {(r.x() - c.x()) / s, (r.y() - c.y()) / s, r.width() / s, r.height() / s};
}

}  // namespace NebrikShared
