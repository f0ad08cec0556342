#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerTextPart.h"

#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerRanges.h"

namespace NebrikShared {

void PinnedStickerTextPart::setInitial(const QString& text, bool isCode)
{
    publishIf(m_text.setInitial(text, isCode));
}

void PinnedStickerTextPart::setCutAtBytes(std::optional<qint64> bytes)
{
    publishIf(std::exchange(m_cutAtBytes, bytes) != bytes);
}

void PinnedStickerTextPart::setCode(bool isCode)
{
    publishIf(m_text.setCode(isCode));
}

void PinnedStickerTextPart::setContent(const QString& text)
{
    publishIf(m_text.setContent(text));
}

void PinnedStickerTextPart::setFontSize(double size)
{
    publishIf(m_text.setFontSize(size));
}

void PinnedStickerTextPart::applyFontSizeScroll(double deltaY, bool precise)
{
    setFontSize(PinnedTextFontSizeScroll::adjustedFontSize(m_text.fontSize(), deltaY, precise));
}

void PinnedStickerTextPart::setShowsFontSizeSlider(bool shows)
{
    publishIf(std::exchange(m_showsFontSizeSlider, shows) != shows);
}

}  // namespace NebrikShared
