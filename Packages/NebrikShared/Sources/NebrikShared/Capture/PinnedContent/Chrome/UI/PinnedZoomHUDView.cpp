#include "NebrikShared/Capture/PinnedContent/Chrome/UI/PinnedZoomHUDView.h"

#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageZoomHUDWindow.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/UI/FloatingWidget.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

PinnedZoomHUDView::PinnedZoomHUDView(PinnedImageZoomHUDWindow& model, Platform::WindowStack& stack) : m_model(&model)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_floating =
        Platform::makeFloating(*this, Platform::FloatingWindow::Kind::overlay, Platform::WindowLevel::overlay, stack);
    connect(&model, &PinnedImageZoomHUDWindow::changed, this, &PinnedZoomHUDView::follow);
    connect(&model, &QObject::destroyed, this, &QWidget::hide);
    // Made while the label is already up.
    follow();
}

PinnedZoomHUDView::~PinnedZoomHUDView() = default;

void PinnedZoomHUDView::follow()
{
    if (!m_model || !m_model->isVisible()) {
        m_floating->hide();
        return;
    }
    const QRect frame = Platform::ScreenGeometry::toQt(m_model->frame()).toAlignedRect();
    if (geometry() != frame)
        setGeometry(frame);
    update();
    if (!isVisible())
        m_floating->show();
}

void PinnedZoomHUDView::paintEvent(QPaintEvent*)
{
    if (!m_model)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QPainterPath capsule;
    const QRectF bounds = rect();
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    painter.fillPath(capsule, QColor(0, 0, 0, 140));
    QFont font = QGuiApplication::font();
    font.setPointSizeF(10);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(bounds, Qt::AlignCenter, m_model->text());
}

}  // namespace NebrikShared
