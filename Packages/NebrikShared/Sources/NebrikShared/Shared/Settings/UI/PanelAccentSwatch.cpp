#include "NebrikShared/Shared/Settings/UI/PanelAccentSwatch.h"

#include "NebrikShared/Shared/Settings/UI/SettingsDrawing.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

namespace {

using SettingsDrawing::paintCardShape;
using SettingsDrawing::rounded;
using SettingsDrawing::withOpacity;

constexpr double cornerRadius = 8;

}  // namespace

PanelAccentSwatch::PanelAccentSwatch(AccentColor accent, Platform::Scheduler& scheduler, QWidget* parent)
    : SettingsHoverButton(scheduler, SettingsHoverButtonStyle::settingsHover(cornerRadius), parent), m_accent(accent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PanelAccentSwatch::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize PanelAccentSwatch::sizeHint() const
{
    return {80, int(barHeight + 4)};
}

QSize PanelAccentSwatch::minimumSizeHint() const
{
    return {40, int(barHeight + 4)};
}

QRectF PanelAccentSwatch::barRect() const
{
    return QRectF(2, 2, width() - 4, barHeight);
}

QRectF PanelAccentSwatch::dotRect() const
{
    const QRectF bar = barRect();
    return QRectF(bar.left() + 8, bar.center().y() - 9, 18, 18);
}

void PanelAccentSwatch::paintLabel(QPainter& painter, const QRectF& rect)
{
    const SemanticColors colors = semanticColors(this);
    const QColor color = colorFromHex(hex(m_accent));
    if (m_selected)
        paintCardShape(painter, rect, cornerRadius, withOpacity(color, 0.1), withOpacity(color, 0.8), 1.5);
    else
        paintCardShape(painter, rect, cornerRadius, colors.controlBackground(), colors.primary(0.14), 1);
    painter.fillPath(rounded(barRect(), 6), withOpacity(color, 0.22));
    QPainterPath dot;
    dot.addEllipse(dotRect());
    painter.fillPath(dot, color);
    if (m_selected) {
        const QRectF mark(dotRect().center().x() - 5, dotRect().center().y() - 5, 10, 10);
        SymbolImage::paint(painter, QStringLiteral("checkmark"), mark, colorFromHex(inkHex(m_accent)));
    }
}

}  // namespace NebrikShared
