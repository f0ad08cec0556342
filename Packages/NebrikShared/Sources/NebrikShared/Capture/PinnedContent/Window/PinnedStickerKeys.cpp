#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerKeys.h"

#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "Platform/Input/CommandKey.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <utility>

namespace NebrikShared {

using Platform::CommandKey::isCommandHeld;
using Platform::CommandKey::isControlHeld;
using Platform::CommandKey::isOptionHeld;
using Platform::CommandKey::isShiftHeld;
using Action = PinnedImageContextMenu::Action;

PinnedStickerKeys::PinnedStickerKeys(const PinnedContentPayload& payload, PinnedImageSessionController& session,
                                     Platform::Pasteboard* pasteboard, Sticker sticker)
    : m_payload(payload), m_session(session), m_pasteboard(pasteboard), m_sticker(std::move(sticker))
{}

bool PinnedStickerKeys::keyDown(const PinnedStickerKeyPress& press)
{
    if (!m_sticker.isKeyWindow())
        return false;
    if (const std::optional<bool> used = m_sticker.editorKey(press))
        return *used;
    if (m_session.isBrowsingContent())
        return false;
    const Qt::KeyboardModifiers modifiers = press.modifiers;
    const QString characters = press.characters();
    const bool editingText = m_session.isEditingText();

    if (press.key == Qt::Key_Escape) {
        switch (PinnedContentEscapeKeyRouter::action(editingText, m_session.isSelectingImageText())) {
        case PinnedContentEscapeKeyRouter::Action::finishTextEditing: m_session.finishTextEditing(); break;
        case PinnedContentEscapeKeyRouter::Action::finishImageTextSelection:
            m_session.finishImageTextSelection();
            break;
        case PinnedContentEscapeKeyRouter::Action::close: m_sticker.perform(Action::close); break;
        }
        return true;
    }
    if ((press.key == Qt::Key_Backspace || press.key == Qt::Key_Delete) && !editingText &&
        !m_session.isSelectingImageText()) {
        m_sticker.perform(Action::close);
        return true;
    }
    if (!editingText && moveWindowByKeyboard(press))
        return true;
    if (isControlHeld(modifiers) && !isCommandHeld(modifiers) && characters == u'h') {
        m_sticker.toggleAllVisibility();
        return true;
    }
    const bool anyModifier =
        isShiftHeld(modifiers) || isControlHeld(modifiers) || isOptionHeld(modifiers) || isCommandHeld(modifiers);
    if (!editingText && (press.key == Qt::Key_Return || press.key == Qt::Key_Enter) && !anyModifier)
        return editShortcut();
    if (!editingText && !isControlHeld(modifiers) && !isOptionHeld(modifiers) && !isCommandHeld(modifiers) &&
        singleKeyShortcut(characters))
        return true;
    if (!isCommandHeld(modifiers))
        return false;
    if (characters == u'w') {
        m_sticker.perform(Action::close);
        return true;
    }
    // While a note is edited, Command-X, C, V, A and Z are the text view's own
    // editing commands: they go on to it.
    if (editingText && QStringLiteral("xcvaz").contains(characters) && !characters.isEmpty())
        return false;
    return commandShortcut(characters, press);
}

bool PinnedStickerKeys::moveWindowByKeyboard(const PinnedStickerKeyPress& press)
{
    const double step = isShiftHeld(press.modifiers) ? 10 : 1;
    QPointF offset;
    switch (press.key) {
    case Qt::Key_Left: offset = {-step, 0}; break;
    case Qt::Key_Right: offset = {step, 0}; break;
    case Qt::Key_Up: offset = {0, step}; break;
    case Qt::Key_Down: offset = {0, -step}; break;
    default: return false;
    }
    m_session.setFrame(m_session.frame().translated(offset));
    return true;
}

bool PinnedStickerKeys::editShortcut()
{
    if (m_payload.kind() == PinnedContentPayload::Kind::text) {
        m_session.toggleTextEditing();
        return true;
    }
    if (!m_payload.allowsAnnotationEditing())
        return false;
    return m_sticker.beginEditing();
}

bool PinnedStickerKeys::singleKeyShortcut(const QString& characters)
{
    if (characters == u'=' || characters == u'+') {
        m_session.zoomIn();
        return true;
    }
    if (characters == u'-') {
        m_session.zoomOut();
        return true;
    }
    if (characters == u'1') {
        m_session.resetZoomTo100();
        return true;
    }
    if (characters == u'o') {
        m_session.setOpacity(1.0);
        return true;
    }
    if (characters == u's') {
        m_sticker.perform(Action::toggleShadow);
        return true;
    }
    if (characters == u'e') {
        if (!m_sticker.isStillImage() || !m_sticker.readsImageText())
            return false;
        m_sticker.perform(Action::toggleImageTextSelection);
        return true;
    }
    if (characters == u'r' || characters == u'h' || characters == u'v') {
        if (!m_sticker.isStillImage())
            return false;
        if (characters == u'r')
            m_session.rotate90DegreesClockwise();
        else if (characters == u'h')
            m_session.flipHorizontally();
        else
            m_session.flipVertically();
        return true;
    }
    if (characters == u't') {
        if (!m_sticker.allowsTranslation())
            return false;
        m_sticker.perform(Action::translate);
        return true;
    }
    // Space reaches a video's own view, which plays and pauses.
    return false;
}

bool PinnedStickerKeys::commandShortcut(const QString& characters, const PinnedStickerKeyPress& press)
{
    if (characters == u's') {
        if (m_payload.kind() == PinnedContentPayload::Kind::image)
            m_sticker.perform(Action::saveToFile);
        else
            m_sticker.perform(Action::toggleShadow);
        return true;
    }
    if (characters == u'c') {
        // While text is selected the copy is the selection's; with nothing
        // selected the key goes on.
        if (m_session.isSelectingImageText()) {
            const std::optional<QString> text = m_sticker.selectedLiveText();
            if (!text || !m_pasteboard)
                return false;
            OwnPasteboard::write(NebrikPasteboard::OwnPasteboardWrite::derived, *text, *m_pasteboard);
            return true;
        }
        m_sticker.perform(Action::copy);
        return true;
    }
    if (press.key == Qt::Key_Return || press.key == Qt::Key_Enter)
        return editShortcut();
    return singleKeyShortcut(characters);
}

}  // namespace NebrikShared
