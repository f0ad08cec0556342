#include "LiveInkPicture.h"

#include "NebrikAnnotation/AnnotationRenderer.h"

#include <QPainter>

namespace NebrikShared {

using namespace NebrikAnnotation;

void LiveInkPicture::paint(QPainter& painter, const AnnotationDocument& document, MosaicEngine& mosaic, QSizeF size,
                           std::optional<QUuid> hidden, const QSet<QUuid>& dimmed)
{
    m_lastFromPicture = false;
    if (hidden) {
        AnnotationRenderer::drawElements(document, painter, mosaic, false, hidden);
        return;
    }
    if (!dimmed.isEmpty()) {
        AnnotationDocument faded = document;
        for (AnnotationElement& element : faded.elements)
            if (dimmed.contains(element.id))
                element.style.opacity /= 2;
        AnnotationRenderer::drawElements(faded, painter, mosaic);
        return;
    }
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QSize pixels = (size * ratio).toSize().expandedTo(QSize(1, 1));
    // Comparing lists that still share their data costs nothing.
    const bool pictureFits = m_picture.size() == pixels && m_picture.devicePixelRatio() == ratio;
    if (!pictureFits || !m_pictureElements || *m_pictureElements != document.elements) {
        if (!m_lastDirectElements || *m_lastDirectElements != document.elements) {
            m_lastDirectElements = document.elements;
            AnnotationRenderer::drawElements(document, painter, mosaic);
            return;
        }
        if (m_picture.size() != pixels)
            m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        QPainter ink(&m_picture);
        ink.setRenderHint(QPainter::Antialiasing);
        AnnotationRenderer::drawElements(document, ink, mosaic);
        m_pictureElements = document.elements;
    }
    painter.drawImage(QPointF(0, 0), m_picture);
    m_lastFromPicture = true;
}

}  // namespace NebrikShared
