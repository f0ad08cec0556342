#pragma once
#include "NebrikShared/Shared/UI/PanelTheme.h"

class QAbstractScrollArea;

namespace NebrikShared {

// A scroll area's bars drawn in the card's appearance: the style draws them
// from their palette, which the card's style sheets keep from inheriting.
void themeScrollBars(QAbstractScrollArea& area, const PanelTheme& theme);

}  // namespace NebrikShared
