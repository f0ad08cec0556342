#pragma once
// The clipboard-capture settings: which applications' copies are recorded, whether
// recording is paused, how often the clipboard monitor polls, and the retention
// policy handed to the clip store after each capture.
#include "NebrikCore/Models/RetentionPolicy.h"

#include <QSet>
#include <QString>
#include <QStringView>
#include <optional>

struct CaptureConfig {
    enum class Mode { blacklist, whitelist };

    Mode mode = Mode::blacklist;
    QSet<QString> blacklist;
    QSet<QString> whitelist;
    bool isPaused = false;
    double activeInterval = 0.2;  // seconds
    double idleInterval = 1.0;    // seconds
    double idleAfter = 20.0;      // seconds
    RetentionPolicy retentionPolicy;

    static CaptureConfig defaultConfig() { return CaptureConfig{}; }

    static QString toRaw(Mode mode);
    static std::optional<Mode> modeFromRaw(QStringView raw);

    bool operator==(const CaptureConfig&) const = default;
};
