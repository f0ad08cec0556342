// The keys of a sticker being annotated: which finish, which cancel, which go
// on to the canvas and its open fields.
#include "NebrikShared/Capture/PinnedContent/Editing/PinnedImageEditingKeys.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using PinnedImageEditingKeys::Action;
using PinnedImageEditingKeys::EditorState;

TEST(PinnedImageEditingKeys, RoutesEachKeyByTheEditorsState)
{
    const EditorState plain{};
    const EditorState field{.fieldOpen = true};
    const EditorState selected{.hasSelection = true};
    const EditorState none{.hasEditor = false};
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        EditorState state;
        Action action;
    };
    const Case cases[] = {
        {"Return finishes with a copy", Qt::Key_Return, {}, plain, Action::finishCopy},
        {"keypad Enter too", Qt::Key_Enter, Qt::KeypadModifier, plain, Action::finishCopy},
        {"Shift+Return too", Qt::Key_Return, Qt::ShiftModifier, plain, Action::finishCopy},
        {"Return goes to an open field", Qt::Key_Return, {}, field, Action::passOn},
        {"Enter goes to an open field", Qt::Key_Enter, Qt::KeypadModifier, field, Action::passOn},
        {"Return with a selection finishes", Qt::Key_Return, {}, selected, Action::finishCopy},
        {"Return without an editor finishes", Qt::Key_Return, {}, none, Action::finishCopy},
        {"Alt+Return goes on", Qt::Key_Return, Qt::AltModifier, plain, Action::passOn},
        {"Escape cancels", Qt::Key_Escape, {}, plain, Action::cancel},
        {"Escape clears a selection first", Qt::Key_Escape, {}, selected, Action::passOn},
        {"Escape closes an open field first", Qt::Key_Escape, {}, field, Action::passOn},
        {"Escape without an editor cancels", Qt::Key_Escape, {}, none, Action::cancel},
        {"Ctrl+S saves", Qt::Key_S, Qt::ControlModifier, plain, Action::finishSave},
        {"Ctrl+Shift+S saves", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, field, Action::finishSave},
        {"Ctrl+P pins", Qt::Key_P, Qt::ControlModifier, plain, Action::finishPin},
        {"Ctrl+Alt+S goes on", Qt::Key_S, Qt::ControlModifier | Qt::AltModifier, plain, Action::passOn},
        {"Ctrl+Z goes on to the canvas", Qt::Key_Z, Qt::ControlModifier, plain, Action::passOn},
        {"a tool key goes on", Qt::Key_R, {}, plain, Action::passOn},
        {"plain S goes on", Qt::Key_S, {}, plain, Action::passOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PinnedImageEditingKeys::route(c.key, c.modifiers, c.state), c.action);
    }
}
