#include "NebrikShared/Capture/Translation/TranslationCardFontSize.h"

#include "NebrikShared/Capture/Translation/TranslationCardTextSize.h"

namespace NebrikShared {

TranslationCardFontSize::TranslationCardFontSize(double size) : m_size(size) {}

bool TranslationCardFontSize::set(double size)
{
    const double value = TranslationCardTextSize::clamped(size);
    if (value == m_size)
        return false;
    m_size = value;
    return true;
}

bool TranslationCardFontSize::scroll(double delta)
{
    const auto [steps, remainder] = TranslationCardTextSize::scrollSteps(m_scrollRemainder, delta);
    m_scrollRemainder = remainder;
    return steps != 0 && set(TranslationCardTextSize::stepped(m_size, steps));
}

}  // namespace NebrikShared
