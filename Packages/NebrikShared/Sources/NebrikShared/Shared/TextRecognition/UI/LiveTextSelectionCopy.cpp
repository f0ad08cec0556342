#include "NebrikShared/Shared/TextRecognition/UI/LiveTextSelectionCopy.h"

#include "NebrikShared/Shared/TextRecognition/UI/LiveTextOverlayLookup.h"
#include "NebrikShared/Shared/TextRecognition/UI/LiveTextOverlayView.h"

namespace NebrikShared::LiveTextSelectionCopy {

std::optional<QString> copySelection(QWidget* widget)
{
    LiveTextOverlayView* view = LiveTextOverlayLookup::first(widget);
    if (!view || !view->overlay()->hasSelection())
        return std::nullopt;
    const QString text = view->overlay()->selectedText();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

}  // namespace NebrikShared::LiveTextSelectionCopy
