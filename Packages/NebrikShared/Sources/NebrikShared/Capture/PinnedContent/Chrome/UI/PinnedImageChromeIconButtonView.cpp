#include "NebrikShared/Capture/PinnedContent/Chrome/UI/PinnedImageChromeIconButtonView.h"

#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageChromeButtonAppearance.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

namespace NebrikShared {

namespace Appearance = PinnedImageChromeButtonAppearance;

PinnedImageChromeIconButtonView::PinnedImageChromeIconButtonView(QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

QSize PinnedImageChromeIconButtonView::sizeHint() const
{
    const int side = int(Appearance::hitTargetSide);
    return {side, side};
}

void PinnedImageChromeIconButtonView::setSymbol(const QString& systemSymbolName)
{
    m_symbol = systemSymbolName;
    update();
}

void PinnedImageChromeIconButtonView::setActive(bool active)
{
    m_active = active;
    update();
}

void PinnedImageChromeIconButtonView::setHelp(const QString& help)
{
    setToolTip(help);
    setAccessibleName(help);
}

QColor PinnedImageChromeIconButtonView::discColor() const
{
    QColor color = Appearance::usesAccentBackground(m_active) ? QGuiApplication::palette().color(QPalette::Highlight)
                                                              : QColor(Qt::white);
    color.setAlphaF(float(Appearance::backgroundOpacity(m_active, m_hovered)));
    return color;
}

void PinnedImageChromeIconButtonView::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    update();
}

void PinnedImageChromeIconButtonView::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}

void PinnedImageChromeIconButtonView::mousePressEvent(QMouseEvent* event)
{
    // Accepted, so that it does not reach the chrome behind and drag the sticker.
    event->accept();
    m_pressed = event->button() == Qt::LeftButton;
}

void PinnedImageChromeIconButtonView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const bool wasPressed = std::exchange(m_pressed, false);
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
        m_onClick();
}

void PinnedImageChromeIconButtonView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    const QRectF disc((width() - side) / 2, (height() - side) / 2, side, side);
    if (Appearance::showsActiveHighlight(m_active)) {
        // The glow: the accent at 45 % fading out over 5 pt around the disc.
        QColor glow = QGuiApplication::palette().color(QPalette::Highlight);
        for (int ring = 3; ring >= 1; --ring) {
            glow.setAlphaF(float(0.45 / (ring + 1)));
            painter.setPen(Qt::NoPen);
            painter.setBrush(glow);
            painter.drawEllipse(disc.adjusted(-ring * 0.8, -ring * 0.8, ring * 0.8, ring * 0.8));
        }
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(discColor());
    painter.drawEllipse(disc);
    const double symbol = m_active ? Appearance::activeSymbolPointSize : Appearance::symbolPointSize;
    QColor white(Qt::white);
    white.setAlphaF(float(Appearance::foregroundOpacity(m_active, m_hovered)));
    SymbolImage::paint(painter, m_symbol,
                       QRectF(disc.center() - QPointF(symbol / 2, symbol / 2), QSizeF(symbol, symbol)), white);
}

}  // namespace NebrikShared
