#include "NebrikShared/Capture/PinnedContent/ContentHost/PinnedContentWindow.h"

#include <QWidget>

namespace NebrikShared {

void PinnedContentWindow::allowUserInitiatedKeyIfNeeded(QWidget* widget, quint32 userTime)
{
    if (auto* window = widget ? dynamic_cast<PinnedContentWindow*>(widget->window()) : nullptr)
        window->takeKeyForPress(userTime);
}

bool PinnedContentWindow::holds(const QWidget* widget)
{
    return widget && dynamic_cast<const PinnedContentWindow*>(widget->window());
}

}  // namespace NebrikShared
