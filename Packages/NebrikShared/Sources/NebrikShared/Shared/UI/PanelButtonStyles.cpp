#include "NebrikShared/Shared/UI/PanelButtonStyles.h"

namespace NebrikShared {

namespace {

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

}  // namespace

QColor PanelIconButtonAppearance::foreground(const PanelTheme& theme, bool enabled, bool selected, bool hovered)
{
    if (!enabled)
        return withAlpha(theme.fgTertiary(), 0.5);
    if (selected)
        return theme.accent();
    return hovered ? theme.fgPrimary() : theme.fgSecondary();
}

std::optional<QColor> PanelIconButtonAppearance::hoverFill(const PanelTheme& theme, bool enabled, bool hovered)
{
    if (enabled && hovered)
        return theme.iconHover();
    return std::nullopt;
}

QString PanelIconButtonAppearance::accessibilityLabel(const std::optional<QString>& tooltip, const QString& systemName)
{
    return tooltip ? *tooltip : systemName;
}

PanelTabPillAppearance::Colors PanelTabPillAppearance::colors(const PanelTheme& theme, bool selected, bool hovered,
                                                              const std::optional<QColor>& tint)
{
    if (selected && tint)
        return {*tint, withAlpha(*tint, 0.18)};
    if (selected)
        return {theme.isDark ? theme.accent() : theme.fgPrimary(), theme.accentSoft()};
    if (hovered)
        return {theme.fgPrimary(), theme.iconHover()};
    return {theme.fgSecondary(), std::nullopt};
}

double PanelPressableButtonStyle::opacity(double pressAmount)
{
    return 1.0 - 0.28 * pressAmount;
}

double PanelPressableButtonStyle::scale(double pressAmount)
{
    return 1.0 - 0.04 * pressAmount;
}

bool PanelTooltipAppearance::isShown(bool isVisible, const std::optional<QString>& text)
{
    return isVisible && text && !text->isEmpty();
}

bool PanelTooltipAppearance::showsChip(const std::optional<QString>& shortcut)
{
    return shortcut && !shortcut->isEmpty();
}

QRectF PanelTooltipAppearance::bubbleFrame(const QRectF& host, QSizeF bubble, PanelTooltipPlacement placement,
                                           PanelTooltipAnchor anchor)
{
    double x = host.center().x() - bubble.width() / 2;
    if (anchor == PanelTooltipAnchor::leading)
        x = host.left();
    else if (anchor == PanelTooltipAnchor::trailing)
        x = host.right() - bubble.width();
    // Lined up with the host's top (above) or bottom (below) edge, then moved
    // 34 pt away from the host.
    const double y =
        placement == PanelTooltipPlacement::above ? host.top() - offset : host.bottom() - bubble.height() + offset;
    return {x, y, bubble.width(), bubble.height()};
}

QColor PanelTooltipAppearance::chipFill(const PanelTheme& theme)
{
    return withAlpha(theme.fgPrimary(), theme.isDark ? 0.12 : 0.07);
}

QColor PanelTooltipAppearance::shadow(const PanelTheme& theme)
{
    return QColor(0, 0, 0, qRound(255 * (theme.isDark ? 0.28 : 0.14)));
}

}  // namespace NebrikShared
