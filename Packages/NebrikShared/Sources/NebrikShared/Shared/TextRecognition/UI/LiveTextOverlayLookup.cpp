#include "NebrikShared/Shared/TextRecognition/UI/LiveTextOverlayLookup.h"

#include "NebrikShared/Shared/TextRecognition/UI/LiveTextOverlayView.h"

namespace NebrikShared::LiveTextOverlayLookup {

LiveTextOverlayView* first(QWidget* widget)
{
    if (!widget)
        return nullptr;
    if (auto* overlay = qobject_cast<LiveTextOverlayView*>(widget))
        return overlay;
    for (QObject* child : widget->children()) {
        if (auto* found = first(qobject_cast<QWidget*>(child)))
            return found;
    }
    return nullptr;
}

}  // namespace NebrikShared::LiveTextOverlayLookup
