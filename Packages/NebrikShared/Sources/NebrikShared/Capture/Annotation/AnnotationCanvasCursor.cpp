#include "NebrikShared/Capture/Annotation/AnnotationCanvasCursor.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

QString AnnotationCanvasCursor::name() const
{
    switch (kind) {
    case Kind::arrow: return QStringLiteral("arrow");
    case Kind::crosshair: return QStringLiteral("crosshair");
    case Kind::openHand: return QStringLiteral("openHand");
    case Kind::closedHand: return QStringLiteral("closedHand");
    case Kind::iBeam: return QStringLiteral("iBeam");
    case Kind::resizeHorizontal: return QStringLiteral("resizeHorizontal");
    case Kind::resize: return QStringLiteral("resize-%1").arg(key);
    case Kind::cornerRadius: return QStringLiteral("cornerRadius-%1").arg(key);
    case Kind::leaderSpawn: return QStringLiteral("leaderSpawn");
    case Kind::marquee: return QStringLiteral("marquee");
    case Kind::pointAdd: return QStringLiteral("pointAdd");
    case Kind::pointDelete: return QStringLiteral("pointDelete");
    case Kind::rotation: return QStringLiteral("rotation-%1").arg(key);
    case Kind::pen: return QStringLiteral("pen-%1").arg(key);
    case Kind::badge: return QStringLiteral("badge-%1").arg(key);
    }
    return QStringLiteral("arrow");
}

namespace AnnotationCanvasCursorKeys {

namespace {

// round() of a finite value far inside int's range, as a multiple of 15
// reduced into 0…modulus − 15.
int bucket(double degrees, int modulus)
{
    if (!std::isfinite(degrees))
        return 0;
    const double reduced = std::fmod(degrees, 360.0);
    const int k = int(std::round(reduced / 15));
    int key = (15 * k) % modulus;
    if (key < 0)
        key += modulus;
    return key;
}

int roundedWithin(double value, int low, int high)
{
    if (!std::isfinite(value))
        return low;
    return int(std::round(std::clamp(value, double(low), double(high))));
}

QString shortest(double value)
{
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

}  // namespace

std::optional<int> resizeKey(NebrikAnnotation::RectHandle handle, double rotationDegrees)
{
    using NebrikAnnotation::RectHandle;
    if (!std::isfinite(rotationDegrees))
        return std::nullopt;
    double base = 0;
    switch (handle) {
    case RectHandle::topLeft:
    case RectHandle::bottomRight: base = 45; break;
    case RectHandle::top:
    case RectHandle::bottom: base = 90; break;
    case RectHandle::topRight:
    case RectHandle::bottomLeft: base = -45; break;
    case RectHandle::right:
    case RectHandle::left: base = 0; break;
    }
    // The minus turns the image's clockwise angle into the drawing's
    // counter-clockwise one; the arrow is symmetric, hence 180.
    return bucket(-(std::fmod(rotationDegrees, 360.0) + base), 180);
}

std::optional<int> resizeKey(const NebrikAnnotation::Handle& handle, double rotationDegrees)
{
    if (handle.type != NebrikAnnotation::Handle::Type::rect)
        return std::nullopt;
    return resizeKey(handle.rectHandle, rotationDegrees);
}

int cornerRadiusKey(double rotationDegrees)
{
    return bucket(rotationDegrees, 360);
}

int rotationKey(double outwardViewDegrees)
{
    return bucket(outwardViewDegrees, 360);
}

int penDiameter(double diameter)
{
    return roundedWithin(diameter, 4, 96);
}

int badgeDiameter(double diameter)
{
    return roundedWithin(diameter, 16, 128);
}

QString penCacheKey(int diameter, const NebrikAnnotation::RGBAColor& color)
{
    return QStringLiteral("%1-%2-%3-%4")
        .arg(diameter)
        .arg(shortest(color.red), shortest(color.green), shortest(color.blue));
}

QString badgeCacheKey(const QString& label, const NebrikAnnotation::RGBAColor& color, int diameter)
{
    return QStringLiteral("%1-%2-%3-%4-%5")
        .arg(label, shortest(color.red), shortest(color.green), shortest(color.blue))
        .arg(diameter);
}

QString badgeFirstLine(const QString& label)
{
    const qsizetype newline = label.indexOf(u'\n');
    return newline < 0 ? label : label.left(newline);
}

}  // namespace AnnotationCanvasCursorKeys

}  // namespace NebrikShared
