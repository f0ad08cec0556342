#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerPreferences.h"

#include <QMetaType>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace NebrikShared::PinnedStickerPreferences {

namespace {

std::optional<qint64> exactInteger(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong: return value.toLongLong();
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        return number > qulonglong(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                       : qint64(number);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Within the range where every integer is exact and converts safely.
        if (!std::isfinite(number) || number != std::trunc(number) || std::abs(number) > 9007199254740992.0)
            return std::nullopt;
        return qint64(number);
    }
    default: return std::nullopt;
    }
}

int clampedPercent(qint64 percent)
{
    return int(std::clamp<qint64>(percent, minimumOpacityPercent, maximumOpacityPercent));
}

}  // namespace

int defaultOpacityPercent(const Platform::UserDefaults& defaults)
{
    const auto stored = exactInteger(defaults.object(opacityPercentKey));
    return stored ? clampedPercent(*stored) : maximumOpacityPercent;
}

void setDefaultOpacityPercent(int percent, Platform::UserDefaults& defaults)
{
    defaults.set(opacityPercentKey, qint64(clampedPercent(percent)));
}

double defaultOpacity(const Platform::UserDefaults& defaults)
{
    return defaultOpacityPercent(defaults) / 100.0;
}

bool showsShadow(const Platform::UserDefaults& defaults)
{
    const QVariant stored = defaults.object(shadowKey);
    return stored.typeId() == QMetaType::Bool ? stored.toBool() : true;
}

void setShowsShadow(bool shows, Platform::UserDefaults& defaults)
{
    defaults.set(shadowKey, shows);
}

}  // namespace NebrikShared::PinnedStickerPreferences
