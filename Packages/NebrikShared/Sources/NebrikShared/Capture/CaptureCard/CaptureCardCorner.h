#pragma once
// The screen corner where capture cards stack. Stored by its raw value; a raw value matches only exactly.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace NebrikShared {

enum class CaptureCardCorner : std::uint8_t { bottomRight, bottomLeft, topRight, topLeft };

QString toRaw(CaptureCardCorner value);
std::optional<CaptureCardCorner> captureCardCornerFromRaw(const QString& raw);
QList<CaptureCardCorner> allCaptureCardCorners();

}  // namespace NebrikShared
