#include "NebrikShared/Capture/Translation/Card/UI/CardScrollBars.h"

#include "Platform/Appearance/SystemColorScheme.h"

#include <QAbstractScrollArea>
#include <QPalette>
#include <QScrollBar>

namespace NebrikShared {

void themeScrollBars(QAbstractScrollArea& area, const PanelTheme& theme)
{
    using Platform::SystemColorScheme::Scheme;
    const QPalette colors = Platform::SystemColorScheme::palette(theme.isDark ? Scheme::dark : Scheme::light);
    for (QScrollBar* bar : {area.verticalScrollBar(), area.horizontalScrollBar()})
        if (bar->palette() != colors)
            bar->setPalette(colors);
}

}  // namespace NebrikShared
