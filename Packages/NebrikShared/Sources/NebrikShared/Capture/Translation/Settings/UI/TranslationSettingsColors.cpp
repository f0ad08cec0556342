#include "NebrikShared/Capture/Translation/Settings/UI/TranslationSettingsColors.h"

#include "NebrikShared/Shared/UI/PanelTheme.h"

#include <QWidget>

namespace NebrikShared {

namespace TranslationSettingsColors {

QColor green(const QWidget& widget)
{
    return panelTheme(&widget).isDark ? QColor(0x30, 0xd1, 0x58) : QColor(0x28, 0xa7, 0x45);
}

QColor red(const QWidget& widget)
{
    return panelTheme(&widget).isDark ? QColor(0xff, 0x45, 0x3a) : QColor(0xd7, 0x2c, 0x20);
}

QColor orange(const QWidget& widget)
{
    return panelTheme(&widget).isDark ? QColor(0xff, 0x9f, 0x0a) : QColor(0xe0, 0x7b, 0x00);
}

QColor secondary(const QWidget& widget)
{
    return panelTheme(&widget).fgSecondary();
}

QColor tertiary(const QWidget& widget)
{
    return panelTheme(&widget).fgTertiary();
}

}  // namespace TranslationSettingsColors

}  // namespace NebrikShared
