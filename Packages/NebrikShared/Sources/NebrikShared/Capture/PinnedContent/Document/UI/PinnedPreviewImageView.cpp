#include "NebrikShared/Capture/PinnedContent/Document/UI/PinnedPreviewImageView.h"

#include "NebrikShared/Capture/PinnedContent/Document/UI/PinnedDocumentPage.h"

#include <QPainter>
#include <utility>

namespace NebrikShared {

PinnedPreviewImageView::PinnedPreviewImageView(QImage image, QWidget* parent)
    : QWidget(parent), m_image(std::move(image))
{}

void PinnedPreviewImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintDocumentPage(painter, rect());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect area = rect().adjusted(12, 12, -12, -12);
    const QSize fitted = m_image.size().scaled(area.size(), Qt::KeepAspectRatio);
    const QRect target(area.center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted);
    painter.drawImage(target, m_image);
}

}  // namespace NebrikShared
