#include "NebrikShared/Shared/UI/PanelTabPillLabel.h"

#include "NebrikShared/Shared/UI/PanelTheme.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

PanelTabPillLabel::PanelTabPillLabel(QString systemName, bool isSelected, QWidget* parent)
    : QWidget(parent), m_systemName(std::move(systemName)), m_selected(isSelected)
{
    setFixedSize(30, 30);
}

void PanelTabPillLabel::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void PanelTabPillLabel::setHovered(bool hovered)
{
    m_hovered = hovered;
    update();
}

void PanelTabPillLabel::setTint(std::optional<QColor> tint)
{
    m_tint = std::move(tint);
    update();
}

PanelTabPillAppearance::Colors PanelTabPillLabel::colors() const
{
    return PanelTabPillAppearance::colors(panelTheme(this), m_selected, m_hovered, m_tint);
}

void PanelTabPillLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto [symbol, fill] = colors();
    const QRectF frame(rect());
    if (fill) {
        QPainterPath capsule;
        capsule.addRoundedRect(frame, frame.height() / 2, frame.height() / 2);
        painter.fillPath(capsule, *fill);
    }
    const QString name = m_selected ? SymbolImage::filledVariant(m_systemName) : m_systemName;
    SymbolImage::paint(painter, name, QRectF(frame.center() - QPointF(7, 7), QSizeF(14, 14)), symbol);
}

}  // namespace NebrikShared
