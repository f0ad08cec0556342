#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerWindow.h"

#include <QWidget>

namespace NebrikShared {

void PinnedStickerWindow::allowUserInitiatedKeyIfNeeded(QWidget* widget, quint32 userTime)
{
    auto* window = widget ? dynamic_cast<PinnedStickerWindow*>(widget->window()) : nullptr;
    if (!window)
        return;
    window->allowUserInitiatedKey();
    window->makeKeyAndOrderFront(userTime);
}

}  // namespace NebrikShared
