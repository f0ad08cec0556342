#include "NebrikShared/Shared/Settings/OpenWindowPosition.h"

namespace NebrikShared {

QString labelKey(OpenWindowPosition value)
{
    return QStringLiteral("window.position.") + toRaw(value);
}

}  // namespace NebrikShared
