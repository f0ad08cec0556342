#include "StiktoApp/Pinning/Composer/PinComposerWindow.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Text/UnicodeText.h"
#include "StiktoApp/Pinning/Queue/PinSourceResolver.h"

#include <QPointer>

namespace StiktoApp {

using NebrikShared::L;

PinComposerWindow::PinComposerWindow(Platform::Pasteboard* clipboard, MakePanel makePanel, QObject* parent)
    : QObject(parent), m_clipboard(clipboard), m_makePanel(std::move(makePanel))
{}

PinComposerWindow::~PinComposerWindow() = default;

std::optional<QString> PinComposerWindow::clipboardAddress(const Platform::Pasteboard* clipboard)
{
    if (!clipboard)
        return std::nullopt;
    for (const auto& representation : clipboard->representations()) {
        if (!representation.mimeType.startsWith(u"text/plain"))
            continue;
        const QString trimmed = Platform::UnicodeText::trimmed(QString::fromUtf8(representation.data));
        if (PinSourceResolver::webURL(trimmed))
            return trimmed;
        return std::nullopt;
    }
    return std::nullopt;
}

void PinComposerWindow::show(PinComposerMode mode, PinComposerModel::OnPin onPin)
{
    const bool open = m_panel && m_panel->isVisible();
    // What the person typed and has not pinned yet stays.
    const bool holdsTypedText = open && m_model.canPin();
    m_model.setMode(mode);
    if (!holdsTypedText)
        m_model.setText(mode == PinComposerMode::webPage ? clipboardAddress(m_clipboard).value_or(QString())
                                                         : QString());
    const QPointer<PinComposerWindow> self(this);
    m_model.onPin = [self, onPin = std::move(onPin)](const NebrikShared::PinnedContentPayload& payload) {
        if (!self)
            return;
        if (onPin)
            onPin(payload);
        if (self->m_panel)
            self->m_panel->orderOut();
    };
    m_model.onCancel = [self] {
        if (self && self->m_panel)
            self->m_panel->orderOut();
    };
    if (!m_panel && m_makePanel)
        m_panel = m_makePanel(m_model);
    if (m_panel) {
        m_panel->setTitle(mode == PinComposerMode::note ? L("stikto.composer.title.note")
                                                        : L("stikto.composer.title.web"));
        m_panel->present(!open);
    }
    m_model.requestFocus();
}

}  // namespace StiktoApp
