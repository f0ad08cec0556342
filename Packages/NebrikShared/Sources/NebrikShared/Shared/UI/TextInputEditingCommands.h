#pragma once
// The standard editing shortcuts for the text fields of windows that have no
// menu of their own: a key event is mapped to the editing action it stands for
// and performed on the focused widget. Copy and cut go through the program's own
// pasteboard marking, so that text copied inside the program is known as its
// own.
//
// Inside the program Command is Ctrl and Control is the Super (Meta) key, as in
// Qt's own shortcuts.
#include "NebrikShared/Shared/UI/EditAction.h"

#include <optional>

class QKeyEvent;
class QObject;

namespace Platform {
class Pasteboard;
}

namespace NebrikShared {

namespace TextInputEditingCommands {

// Ctrl held and Super not held (Alt and Shift may be); then by the key, ignoring
// modifiers: A select all, C copy, V paste, X cut, Z undo (redo with Shift).
std::optional<EditAction> selector(const QKeyEvent& event);

// Performs the event's action on the focused widget; answers whether it was
// handled. A copy or cut with nothing selected in a text field is not handled,
// so that the event goes on. Copies are marked transient when asked, else as
// derived from the user's content.
bool performIfNeeded(const QKeyEvent& event, bool transientCopies, Platform::Pasteboard& pasteboard);

// The object is a text field or text view with a non-empty selection.
bool hasTextSelection(const QObject* responder);

// False only for Undo and Redo while the search query is empty, which keeps them
// away from an empty search field.
bool shouldForward(const QKeyEvent& event, bool searchQueryEmpty);

}  // namespace TextInputEditingCommands

}  // namespace NebrikShared
