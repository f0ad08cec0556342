#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerText.h"

#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerRanges.h"

#include <cmath>

namespace NebrikShared {

namespace {
constexpr double threshold = 0.0001;
constexpr double codeFontSize = 13.0;
}  // namespace

bool PinnedStickerText::setInitial(const QString& text, bool isCode)
{
    m_isTextSticker = true;
    if (!m_content.isEmpty())
        return false;
    m_content = text;
    if (isCode) {
        m_isCode = true;
        m_fontSize = codeFontSize;
    }
    return true;
}

bool PinnedStickerText::setCode(bool isCode)
{
    if (!m_isTextSticker || isCode == m_isCode)
        return false;
    m_isCode = isCode;
    return true;
}

bool PinnedStickerText::setContent(const QString& text)
{
    if (text == m_content)
        return false;
    m_content = text;
    return true;
}

bool PinnedStickerText::setFontSize(double size)
{
    const double clamped = PinnedTextFontSizeRange::clamp(size);
    if (std::abs(clamped - m_fontSize) <= threshold)
        return false;
    m_fontSize = clamped;
    return true;
}

bool PinnedStickerText::restore(std::optional<double> fontSize, std::optional<bool> isCode)
{
    if (!m_isTextSticker)
        return false;
    bool changed = fontSize && setFontSize(*fontSize);
    if (isCode && *isCode != m_isCode) {
        m_isCode = *isCode;
        changed = true;
    }
    return changed;
}

}  // namespace NebrikShared
