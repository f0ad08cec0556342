#pragma once
// The last region finished or recorded, kept across sessions and launches as
// one rectangle in global points (y up) under "screenshot.lastRegionGlobal",
// written as "{{x, y}, {w, h}}". Each overlay maps it onto its own display.
// Pure apart from the defaults it is handed; main thread.
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace Platform {
class UserDefaults;
}

namespace NebrikShared::RegionLastRegion {

inline const QString key = QStringLiteral("screenshot.lastRegionGlobal");
inline constexpr double minimumSide = 8;

QString text(const QRectF& global);
// Nothing for text that is no rectangle or holds a number that is not finite.
std::optional<QRectF> parse(const QString& text);

// The stored region on a display whose frame (global points) is given, in that
// display's view points: none when it is smaller than 8 points, misses the
// display, or is under 8 points once cut to the display's size and moved
// inside it.
std::optional<QRectF> local(const std::optional<QString>& stored, const QRectF& displayFrame);

void save(Platform::UserDefaults& defaults, const QRectF& global);
std::optional<QRectF> local(const Platform::UserDefaults& defaults, const QRectF& displayFrame);

}  // namespace NebrikShared::RegionLastRegion
