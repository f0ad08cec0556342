#pragma once
// The text the user selected in the Live Text overlay under a widget, for the
// copy command of the window or canvas that shows it. The pasteboard is not
// touched here.
#include <QString>
#include <optional>

class QWidget;

namespace NebrikShared::LiveTextSelectionCopy {

// The selected text of the first overlay under the widget
// (LiveTextOverlayLookup::first); nullopt without an overlay, without a
// selection, or when the selection holds no text.
std::optional<QString> copySelection(QWidget* widget);

}  // namespace NebrikShared::LiveTextSelectionCopy
