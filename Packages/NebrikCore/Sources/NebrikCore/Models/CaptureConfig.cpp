#include "NebrikCore/Models/CaptureConfig.h"

QString toRaw(CaptureConfig::Mode mode)
{
    return mode == CaptureConfig::Mode::whitelist ? QStringLiteral("whitelist") : QStringLiteral("blacklist");
}

std::optional<CaptureConfig::Mode> captureModeFromRaw(const QString& raw)
{
    if (raw == QLatin1String("blacklist"))
        return CaptureConfig::Mode::blacklist;
    if (raw == QLatin1String("whitelist"))
        return CaptureConfig::Mode::whitelist;
    return std::nullopt;
}
