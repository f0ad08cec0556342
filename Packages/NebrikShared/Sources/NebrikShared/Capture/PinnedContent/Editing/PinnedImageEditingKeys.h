#pragma once
// What a key does to a sticker being annotated, before the canvas sees it:
// Return finishes with a copy, Ctrl+S with a save, Ctrl+P with a pin, Escape
// cancels; a key an open field, a text draft or a selection still needs goes on
// to the canvas. Pure; any thread.
#include <Qt>
#include <QtGlobal>

namespace NebrikShared::PinnedImageEditingKeys {

enum class Action { passOn, finishCopy, finishSave, finishPin, cancel };

struct EditorState {
    bool hasEditor = true;
    // A text element, badge or watermark field is open in place, or a text
    // draft waits: Return and Escape belong to it.
    bool fieldOpen = false;
    // Elements are selected: the first Escape clears them.
    bool hasSelection = false;
};

// `modifiers` as Qt reports them (Ctrl is the program's Command key).
Action route(int key, Qt::KeyboardModifiers modifiers, const EditorState& state);

}  // namespace NebrikShared::PinnedImageEditingKeys
