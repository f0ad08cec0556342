#pragma once
// Where the panel window opens.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace NebrikShared {

enum class OpenWindowPosition : std::uint8_t { activeScreenCenter, mainScreenCenter, nearMouse, lastPosition };

QString toRaw(OpenWindowPosition value);
// Only an exact raw value gives a case ("Dark" gives nothing).
std::optional<OpenWindowPosition> openWindowPositionFromRaw(const QString& raw);
QList<OpenWindowPosition> allOpenWindowPositions();
// The localisation key of the case's label, and the label itself.
QString labelKey(OpenWindowPosition value);
QString label(OpenWindowPosition value);

}  // namespace NebrikShared
