#include "NebrikShared/Shared/Settings/UI/SettingsTheme.h"

#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QWidget>

namespace NebrikShared {

QPalette settingsPalette(const PanelTheme& theme)
{
    const SemanticColors colors = SemanticColors::of(theme);
    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? colors.tertiary() : colors.primary();
        palette.setColor(group, QPalette::Window, theme.background());
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, colors.textBackground());
        palette.setColor(group, QPalette::AlternateBase, colors.controlBackground());
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::PlaceholderText, colors.tertiary());
        palette.setColor(group, QPalette::Button, colors.controlBackground());
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::ToolTipBase, theme.tooltipBackground());
        palette.setColor(group, QPalette::ToolTipText, colors.primary());
        palette.setColor(group, QPalette::Highlight, colors.accent);
        palette.setColor(group, QPalette::HighlightedText, theme.accentInk());
        palette.setColor(group, QPalette::Link, colors.accent);
        palette.setColor(group, QPalette::Mid, colors.separator());
    }
    return palette;
}

void applySettingsTheme(QWidget* root, const PanelTheme& theme)
{
    if (!root)
        return;
    setPanelTheme(root, theme);
    root->setPalette(settingsPalette(theme));
    root->update();
    for (QWidget* child : root->findChildren<QWidget*>())
        child->update();
}

void paintProductIcon(QPainter& painter, const QRect& bounds, const QRectF& symbol, const QColor& symbolColor)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QIcon icon = QGuiApplication::windowIcon();
    if (!icon.isNull()) {
        icon.paint(&painter, bounds);
        return;
    }
    const QString name = BuildTarget::current().product == BuildProduct::nebrik ? QStringLiteral("doc.on.clipboard")
                                                                                : QStringLiteral("camera.viewfinder");
    SymbolImage::paint(painter, name, symbol, symbolColor);
}

}  // namespace NebrikShared
