#include "NebrikCore/Models/CaptureConfig.h"

QString CaptureConfig::toRaw(Mode mode)
{
    return mode == Mode::whitelist ? QStringLiteral("whitelist") : QStringLiteral("blacklist");
}

std::optional<CaptureConfig::Mode> CaptureConfig::modeFromRaw(QStringView raw)
{
    if (raw == QLatin1String("blacklist"))
        return Mode::blacklist;
    if (raw == QLatin1String("whitelist"))
        return Mode::whitelist;
    return std::nullopt;
}
