#pragma once
// The standard editing actions and how they reach the focused widget: like a
// responder chain, the action goes to the application's focus object and then up
// its parents, to the first one with a slot of the action's name (undo(),
// copy() ...: the slots of Qt's text fields and text views).
#include <QString>
#include <optional>

class QObject;

namespace NebrikShared {

enum class EditAction { undo, redo, cut, copy, paste, selectAll };

// "undo:", "redo:", "cut:", "copy:", "paste:", "selectAll:".
QString toSelector(EditAction action);
std::optional<EditAction> editActionFromSelector(const QString& selector);

namespace ResponderChain {

// The focus object of the window that has the keyboard focus, if any.
QObject* firstResponder();
// Sends the action up from the first responder; true when some object took it.
bool send(EditAction action);
bool send(EditAction action, QObject* from);

}  // namespace ResponderChain

}  // namespace NebrikShared
