#pragma once
// What clipboard capture records: the application lists and their mode, the
// pause flag, the monitor's poll intervals and the retention policy.
#include "NebrikCore/Models/RetentionPolicy.h"

#include <QSet>
#include <QString>
#include <cstdint>
#include <optional>

struct CaptureConfig {
    enum class Mode : std::uint8_t { blacklist, whitelist };

    Mode mode = Mode::blacklist;
    QSet<QString> blacklist;
    QSet<QString> whitelist;
    bool isPaused = false;
    double activeInterval = 0.2;
    double idleInterval = 1.0;
    double idleAfter = 20.0;
    RetentionPolicy retentionPolicy = RetentionPolicy::defaultPolicy();

    friend bool operator==(const CaptureConfig&, const CaptureConfig&) = default;
};

QString toRaw(CaptureConfig::Mode mode);
std::optional<CaptureConfig::Mode> captureModeFromRaw(const QString& raw);
