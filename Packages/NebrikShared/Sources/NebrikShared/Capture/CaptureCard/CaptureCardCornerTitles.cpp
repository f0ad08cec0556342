#include "NebrikShared/Capture/CaptureCard/CaptureCardCornerTitles.h"

namespace NebrikShared {

QString titleKey(CaptureCardCorner corner)
{
    return QStringLiteral("card.corner.") + toRaw(corner);
}

}  // namespace NebrikShared
