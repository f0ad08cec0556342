// The keyboard of a key sticker window: Escape and Delete, arrow nudges, the
// single-key and Command shortcuts. Inline text editing keeps the arrows,
// Delete, Return and the single keys for the text; Escape, Control-H, Command-W
// and the Command shortcuts still work.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerWindow.h"
#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "Platform/Input/CommandKey.h"
#include "Platform/Pasteboard/Pasteboard.h"

namespace NebrikShared {

using Platform::CommandKey::isCommandHeld;
using Platform::CommandKey::isControlHeld;
using Platform::CommandKey::isOptionHeld;
using Platform::CommandKey::isShiftHeld;

bool PinnedImageWindowController::handleKeyDown(const PinnedStickerKeyPress& press)
{
    if (!m_window || !m_window->isKeyWindow())
        return false;
    if (m_editSession)
        return routeEditingKey(press);
    if (m_session->isBrowsingContent())
        return false;
    const Qt::KeyboardModifiers modifiers = press.modifiers;
    const QString characters = press.characters();
    const bool editingText = m_session->isEditingText();

    if (press.key == Qt::Key_Escape) {
        switch (PinnedContentEscapeKeyRouter::action(editingText, m_session->isSelectingImageText())) {
        case PinnedContentEscapeKeyRouter::Action::finishTextEditing: m_session->finishTextEditing(); break;
        case PinnedContentEscapeKeyRouter::Action::finishImageTextSelection:
            m_session->finishImageTextSelection();
            break;
        case PinnedContentEscapeKeyRouter::Action::close: closePinnedContent(); break;
        }
        return true;
    }
    if ((press.key == Qt::Key_Backspace || press.key == Qt::Key_Delete) && !editingText &&
        !m_session->isSelectingImageText()) {
        closePinnedContent();
        return true;
    }
    if (!editingText && moveWindowByKeyboard(press))
        return true;
    if (isControlHeld(modifiers) && !isCommandHeld(modifiers) && characters == u'h') {
        if (m_callbacks.onToggleAllVisibilityRequested)
            m_callbacks.onToggleAllVisibilityRequested();
        return true;
    }
    const bool anyModifier =
        isShiftHeld(modifiers) || isControlHeld(modifiers) || isOptionHeld(modifiers) || isCommandHeld(modifiers);
    if (!editingText && (press.key == Qt::Key_Return || press.key == Qt::Key_Enter) && !anyModifier)
        return handleEditShortcut();
    if (!editingText && !isControlHeld(modifiers) && !isOptionHeld(modifiers) && !isCommandHeld(modifiers) &&
        handleSingleKeyShortcut(characters))
        return true;
    if (!isCommandHeld(modifiers))
        return false;
    if (characters == u'w') {
        closePinnedContent();
        return true;
    }
    // While a note is edited, Command-X, C, V, A and Z are the text view's own
    // editing commands: they go on to it.
    if (editingText && QStringLiteral("xcvaz").contains(characters) && !characters.isEmpty())
        return false;
    return handleCommandShortcut(characters, press);
}

bool PinnedImageWindowController::moveWindowByKeyboard(const PinnedStickerKeyPress& press)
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
    m_session->setFrame(m_session->frame().translated(offset));
    return true;
}

bool PinnedImageWindowController::handleEditShortcut()
{
    if (m_payload.kind() == PinnedContentPayload::Kind::text) {
        m_session->toggleTextEditing();
        return true;
    }
    if (!m_payload.allowsAnnotationEditing())
        return false;
    return beginEditing();
}

bool PinnedImageWindowController::handleSingleKeyShortcut(const QString& characters)
{
    if (characters == u'=' || characters == u'+') {
        m_session->zoomIn();
        return true;
    }
    if (characters == u'-') {
        m_session->zoomOut();
        return true;
    }
    if (characters == u'1') {
        m_session->resetZoomTo100();
        return true;
    }
    if (characters == u'o') {
        m_session->resetOpacityTo100();
        return true;
    }
    if (characters == u's') {
        togglePinnedShadow();
        return true;
    }
    if (characters == u'e') {
        if (!isStillImage() || !readsImageText())
            return false;
        togglePinnedImageTextSelection();
        return true;
    }
    if (characters == u'r' || characters == u'h' || characters == u'v') {
        if (!isStillImage())
            return false;
        if (characters == u'r')
            m_session->rotate90DegreesClockwise();
        else if (characters == u'h')
            m_session->flipHorizontally();
        else
            m_session->flipVertically();
        return true;
    }
    if (characters == u't') {
        if (!allowsTranslation())
            return false;
        translatePinnedImage();
        return true;
    }
    // Space reaches a video's own view, which plays and pauses.
    return false;
}

bool PinnedImageWindowController::handleCommandShortcut(const QString& characters, const PinnedStickerKeyPress& press)
{
    if (characters == u's') {
        if (m_payload.kind() == PinnedContentPayload::Kind::image)
            savePinnedContentToFile();
        else
            togglePinnedShadow();
        return true;
    }
    if (characters == u'c') {
        // While text is selected the copy is the selection's; with nothing
        // selected the key goes on.
        if (m_session->isSelectingImageText()) {
            const std::optional<QString> text = m_window ? m_window->selectedLiveText() : std::nullopt;
            if (!text || !m_pasteboard)
                return false;
            OwnPasteboard::write(NebrikPasteboard::OwnPasteboardWrite::derived, *text, *m_pasteboard);
            return true;
        }
        copyPinnedContent();
        return true;
    }
    if (press.key == Qt::Key_Return || press.key == Qt::Key_Enter)
        return handleEditShortcut();
    return handleSingleKeyShortcut(characters);
}

}  // namespace NebrikShared
