#include "NebrikShared/Capture/PinnedContent/Editing/PinnedImageEditingKeys.h"

namespace NebrikShared::PinnedImageEditingKeys {

Action route(int key, Qt::KeyboardModifiers modifiers, const EditorState& state)
{
    const Qt::KeyboardModifiers held = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held == Qt::ControlModifier) {
        if (key == Qt::Key_S)
            return Action::finishSave;
        if (key == Qt::Key_P)
            return Action::finishPin;
    }
    if (held != Qt::NoModifier)
        return Action::passOn;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Any open field takes its Return (a badge or watermark too, not only text).
        if (state.hasEditor && state.fieldOpen)
            return Action::passOn;
        return Action::finishCopy;
    }
    if (key == Qt::Key_Escape) {
        if (!state.hasEditor)
            return Action::cancel;
        if (state.fieldOpen || state.hasSelection)
            return Action::passOn;
        return Action::cancel;
    }
    return Action::passOn;
}

}  // namespace NebrikShared::PinnedImageEditingKeys
