#include "NebrikCore/Translation/TranslationCardLayout.h"

namespace NebrikCore::CardLayout {

TranslationCardLayout toggled(TranslationCardLayout layout)
{
    return layout == TranslationCardLayout::vertical ? TranslationCardLayout::horizontal
                                                     : TranslationCardLayout::vertical;
}

QString switchSymbol(TranslationCardLayout layout)
{
    return layout == TranslationCardLayout::vertical ? QStringLiteral("rectangle.split.2x1")
                                                     : QStringLiteral("rectangle.split.1x2");
}

QString switchTooltipKey(TranslationCardLayout layout)
{
    return layout == TranslationCardLayout::vertical ? QStringLiteral("translate.card.layout.horizontal")
                                                     : QStringLiteral("translate.card.layout.vertical");
}

}  // namespace NebrikCore::CardLayout
