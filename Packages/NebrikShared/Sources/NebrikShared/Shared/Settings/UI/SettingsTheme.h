#pragma once
// Gives a settings window (or any widget tree) a panel theme and repaints
// every widget in it, so that the blocks, which read their colours when they
// are drawn, show the new appearance or accent at once.
#include "NebrikShared/Shared/UI/PanelTheme.h"

class QWidget;

namespace NebrikShared {

void applySettingsTheme(QWidget* root, const PanelTheme& theme);

}  // namespace NebrikShared
