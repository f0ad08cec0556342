#include "NebrikShared/Shared/Settings/OpenWindowPosition.h"

#include "NebrikShared/Shared/Localization/Localization.h"

namespace NebrikShared {

QList<OpenWindowPosition> allOpenWindowPositions()
{
    return {OpenWindowPosition::activeScreenCenter, OpenWindowPosition::mainScreenCenter, OpenWindowPosition::nearMouse,
            OpenWindowPosition::lastPosition};
}

QString toRaw(OpenWindowPosition value)
{
    switch (value) {
    case OpenWindowPosition::activeScreenCenter: return QStringLiteral("activeScreenCenter");
    case OpenWindowPosition::mainScreenCenter: return QStringLiteral("mainScreenCenter");
    case OpenWindowPosition::nearMouse: return QStringLiteral("nearMouse");
    case OpenWindowPosition::lastPosition: return QStringLiteral("lastPosition");
    }
    return {};
}

std::optional<OpenWindowPosition> openWindowPositionFromRaw(const QString& raw)
{
    for (OpenWindowPosition value : allOpenWindowPositions())
        if (toRaw(value) == raw)
            return value;
    return std::nullopt;
}

QString labelKey(OpenWindowPosition value)
{
    return QStringLiteral("window.position.") + toRaw(value);
}

QString label(OpenWindowPosition value)
{
    return L(labelKey(value));
}

}  // namespace NebrikShared
