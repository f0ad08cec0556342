#include "NebrikShared/Presentation/PresentationController.h"

namespace NebrikShared {

PresentationController& PresentationController::shared()
{
    static PresentationController* controller = new PresentationController;
    return *controller;
}

void PresentationController::setState(bool active, const QList<uint32_t>& overlayWindowIDs)
{
    m_active = active;
    m_overlayWindowIDs = overlayWindowIDs;
    Q_EMIT didChange();
}

}  // namespace NebrikShared
