#pragma once
// The clipboard-capture settings: which applications' copies are recorded, whether
// recording is paused, how often the clipboard monitor polls, and the retention
// policy handed to the clip store after each capture.
#include "NebrikCore/Models/RetentionPolicy.h"
#include "NebrikCore/RawEnum.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <optional>

namespace NebrikCore {

struct CaptureConfig {
    enum class Mode { blacklist, whitelist };
    friend RawTexts<u"blacklist", u"whitelist"> rawValues(Mode);

    Mode mode = Mode::blacklist;
    QSet<QString> blacklist;
    QSet<QString> whitelist;
    bool isPaused = false;
    double activeInterval = 0.2;  // seconds
    double idleInterval = 1.0;    // seconds
    double idleAfter = 20.0;      // seconds
    RetentionPolicy retentionPolicy;

    static CaptureConfig defaultConfig() { return CaptureConfig{}; }

    // Paused refuses everything. Whitelist mode takes only listed identifiers (an
    // unknown application never); blacklist mode takes everything not listed (an
    // unknown application too). Identifiers are compared exactly.
    bool allowsCapture(const std::optional<QString>& bundleID) const;

    // The eight fields under their names; decoding requires every key. The lists
    // are written sorted so equal configurations give equal text. Throws
    // std::invalid_argument for a non-finite interval, never writing it.
    QJsonObject toJson() const;
    // Throws Platform::Json::DecodingError.
    static CaptureConfig fromJson(const QJsonValue& value);

    bool operator==(const CaptureConfig&) const = default;
};

size_t qHash(const CaptureConfig& config, size_t seed = 0);

}  // namespace NebrikCore
