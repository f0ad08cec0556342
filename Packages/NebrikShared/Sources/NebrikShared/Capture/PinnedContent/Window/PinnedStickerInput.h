#pragma once
// Key presses and wheel steps as the sticker's handlers take them, apart from
// Qt's widget events so that the handling is tested headlessly. The panel turns
// its events into these.

#include <QPointF>
#include <QString>
#include <Qt>

namespace NebrikShared {

struct PinnedStickerKeyPress {
    int key = 0;  // Qt::Key
    Qt::KeyboardModifiers modifiers;

    // The character of the key whatever the modifiers, in lower case ("=", "+",
    // "-", "1", "a", " "); empty for keys without one (arrows, Escape ...).
    QString characters() const;
};

struct PinnedStickerWheelStep {
    // Positive is away from the person (scroll up, zoom in); in wheel notches,
    // or in points for precise (touchpad) deltas.
    double deltaY = 0;
    bool precise = false;
    Qt::KeyboardModifiers modifiers;
    // Global points, y up.
    QPointF pointer;
};

// What Escape does to a sticker, in order of precedence.
namespace PinnedContentEscapeKeyRouter {
enum class Action { finishTextEditing, finishImageTextSelection, close };
constexpr Action action(bool isEditingText, bool isSelectingImageText)
{
    if (isEditingText)
        return Action::finishTextEditing;
    return isSelectingImageText ? Action::finishImageTextSelection : Action::close;
}
}  // namespace PinnedContentEscapeKeyRouter

// What losing key focus does: a click elsewhere ends both transient modes.
namespace PinnedContentFocusRouter {
enum class WindowDidResignKeyAction { finishTransientMode, none };
constexpr WindowDidResignKeyAction windowDidResignKeyAction(bool isEditingText, bool isSelectingImageText)
{
    return isEditingText || isSelectingImageText ? WindowDidResignKeyAction::finishTransientMode
                                                 : WindowDidResignKeyAction::none;
}
}  // namespace PinnedContentFocusRouter

}  // namespace NebrikShared
