#include "NebrikShared/Shared/UI/TextInputEditingCommands.h"

#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace NebrikShared {

using NebrikPasteboard::OwnPasteboardWrite;

namespace TextInputEditingCommands {

namespace {

bool isTextView(const QObject* object)
{
    return qobject_cast<const QLineEdit*>(object) || qobject_cast<const QTextEdit*>(object) ||
           qobject_cast<const QPlainTextEdit*>(object);
}

}  // namespace

std::optional<EditAction> selector(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (!(modifiers & Qt::ControlModifier) || (modifiers & Qt::MetaModifier))
        return std::nullopt;
    switch (event.key()) {
    case Qt::Key_A: return EditAction::selectAll;
    case Qt::Key_C: return EditAction::copy;
    case Qt::Key_V: return EditAction::paste;
    case Qt::Key_X: return EditAction::cut;
    case Qt::Key_Z: return (modifiers & Qt::ShiftModifier) ? EditAction::redo : EditAction::undo;
    default: return std::nullopt;
    }
}

bool hasTextSelection(const QObject* responder)
{
    if (const auto* field = qobject_cast<const QLineEdit*>(responder))
        return field->hasSelectedText();
    if (const auto* view = qobject_cast<const QTextEdit*>(responder))
        return view->textCursor().hasSelection();
    if (const auto* view = qobject_cast<const QPlainTextEdit*>(responder))
        return view->textCursor().hasSelection();
    return false;
}

bool performIfNeeded(const QKeyEvent& event, bool transientCopies, Platform::Pasteboard& pasteboard)
{
    const std::optional<EditAction> action = selector(event);
    if (!action)
        return false;
    QObject* responder = ResponderChain::firstResponder();
    const bool copies = *action == EditAction::copy || *action == EditAction::cut;
    if (!copies)
        return ResponderChain::send(*action, responder);
    if (isTextView(responder) && !hasTextSelection(responder))
        return false;
    const OwnPasteboardWrite kind = transientCopies ? OwnPasteboardWrite::transient : OwnPasteboardWrite::derived;
    return OwnPasteboard::relay(kind, pasteboard, nullptr, Platform::MainBundle::identifier(),
                                [&] { return ResponderChain::send(*action, responder); })
        .handled;
}

bool shouldForward(const QKeyEvent& event, bool searchQueryEmpty)
{
    if (!searchQueryEmpty)
        return true;
    const std::optional<EditAction> action = selector(event);
    return !(action == EditAction::undo || action == EditAction::redo);
}

}  // namespace TextInputEditingCommands

}  // namespace NebrikShared
