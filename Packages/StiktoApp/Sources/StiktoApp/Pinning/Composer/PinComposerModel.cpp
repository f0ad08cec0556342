#include "StiktoApp/Pinning/Composer/PinComposerModel.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Text/UnicodeText.h"
#include "StiktoApp/Pinning/Queue/PinSourceResolver.h"

namespace StiktoApp {

using NebrikShared::L;

void PinComposerModel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT changed();
}

void PinComposerModel::setMode(PinComposerMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT changed();
}

void PinComposerModel::requestFocus()
{
    ++m_focusToken;
    Q_EMIT changed();
}

bool PinComposerModel::canPin() const
{
    return !Platform::UnicodeText::isBlank(m_text);
}

bool PinComposerModel::willPinAsWebPage() const
{
    return PinSourceResolver::webURL(Platform::UnicodeText::trimmed(m_text)).has_value();
}

bool PinComposerModel::buttonPinsWebPage() const
{
    return willPinAsWebPage() || (m_mode == PinComposerMode::webPage && !canPin());
}

void PinComposerModel::pin()
{
    if (!canPin())
        return;
    const auto payload = PinSourceResolver::payloadForTypedText(m_text, L("stikto.composer.noteTitle"));
    if (payload && onPin)
        onPin(*payload);
}

void PinComposerModel::cancel()
{
    if (onCancel)
        onCancel();
}

}  // namespace StiktoApp
