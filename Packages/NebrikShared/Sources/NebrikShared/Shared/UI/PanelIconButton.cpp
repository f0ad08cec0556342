#include "NebrikShared/Shared/UI/PanelIconButton.h"

#include "NebrikShared/Shared/UI/PanelTooltip.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

PanelIconButton::PanelIconButton(QString systemName, Options options, std::function<void()> action,
                                 Platform::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_systemName(std::move(systemName))
    , m_action(std::move(action))
    , m_press(scheduler, [this] { update(); })
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::ArrowCursor);
    m_tooltip = PanelTooltip::attach(this, scheduler);
    setOptions(options);
}

void PanelIconButton::setOptions(const Options& options)
{
    m_options = options;
    setFixedSize(sizeHint());
    setAccessibleName(PanelIconButtonAppearance::accessibilityLabel(options.tooltip, m_systemName));
    m_tooltip->setText(options.tooltip);
    m_tooltip->setShortcut(options.tooltipShortcut);
    m_tooltip->setPlacement(options.tooltipPlacement);
    m_tooltip->setAnchor(options.tooltipAnchor);
    update();
}

void PanelIconButton::setSelected(bool selected)
{
    Options options = m_options;
    options.isSelected = selected;
    setOptions(options);
}

QSize PanelIconButton::sizeHint() const
{
    const int side = qRound(m_options.frameSize);
    return {side, side};
}

QColor PanelIconButton::symbolColor() const
{
    return PanelIconButtonAppearance::foreground(panelTheme(this), m_options.enabled, m_options.isSelected, m_hovered);
}

std::optional<QColor> PanelIconButton::fillColor() const
{
    return PanelIconButtonAppearance::hoverFill(panelTheme(this), m_options.enabled, m_hovered);
}

void PanelIconButton::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    m_tooltip->setVisibleWanted(hovered);
    update();
}

void PanelIconButton::enterEvent(QEnterEvent*)
{
    setHovered(true);
}

void PanelIconButton::leaveEvent(QEvent*)
{
    setHovered(false);
}

void PanelIconButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_press.setHovered(true);
}

void PanelIconButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    m_press.setHovered(false);
    if (rect().contains(event->position().toPoint()) && m_options.enabled && m_action)
        m_action();
}

void PanelIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double press = m_press.amount();
    painter.setOpacity(PanelPressableButtonStyle::opacity(press));
    const QRectF frame(rect());
    const double scale = PanelPressableButtonStyle::scale(press);
    painter.translate(frame.center());
    painter.scale(scale, scale);
    painter.translate(-frame.center());
    if (const auto fill = fillColor()) {
        QPainterPath shape;
        shape.addRoundedRect(frame, m_options.cornerRadius, m_options.cornerRadius);
        painter.fillPath(shape, *fill);
    }
    const QString name = m_options.isSelected ? SymbolImage::filledVariant(m_systemName) : m_systemName;
    const double side = m_options.fontSize;
    painter.translate(frame.center());
    painter.rotate(m_options.iconRotationDegrees);
    SymbolImage::paint(painter, name, QRectF(-side / 2, -side / 2, side, side), symbolColor());
}

}  // namespace NebrikShared
