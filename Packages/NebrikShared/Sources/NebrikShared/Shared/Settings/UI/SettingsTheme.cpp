#include "NebrikShared/Shared/Settings/UI/SettingsTheme.h"

#include <QWidget>

namespace NebrikShared {

void applySettingsTheme(QWidget* root, const PanelTheme& theme)
{
    if (!root)
        return;
    setPanelTheme(root, theme);
    root->update();
    for (QWidget* child : root->findChildren<QWidget*>())
        child->update();
}

}  // namespace NebrikShared
