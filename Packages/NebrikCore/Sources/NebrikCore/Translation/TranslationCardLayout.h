#pragma once
// How the translation result card arranges source and translation. Stored by
// its raw value in the user's settings.
#include "NebrikCore/RawEnum.h"

#include <QString>
#include <cstdint>

namespace NebrikCore {

enum class TranslationCardLayout : std::uint8_t { vertical, horizontal };
RawTexts<u"vertical", u"horizontal"> rawValues(TranslationCardLayout);

namespace CardLayout {

TranslationCardLayout toggled(TranslationCardLayout layout);
// The symbol and the tooltip key of the card's layout switch; both name the
// layout the switch leads to.
QString switchSymbol(TranslationCardLayout layout);
QString switchTooltipKey(TranslationCardLayout layout);

}  // namespace CardLayout

}  // namespace NebrikCore
