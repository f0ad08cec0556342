#pragma once
// Whether a snapshot may be recorded: never with a do-not-record marker, never from
// an excluded application (in blacklist mode neither the attributed nor the
// frontmost application may be excluded; in whitelist mode only the attributed one
// counts, and a snapshot without one is refused).
#include "NebrikCore/Models/CaptureConfig.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace NebrikPasteboard {

namespace SensitiveFilter {

bool allows(const QStringList& utis, const std::optional<QString>& sourceBundleID,
            const std::optional<QString>& frontmostBundleID, const NebrikCore::CaptureConfig& config);

}  // namespace SensitiveFilter

}  // namespace NebrikPasteboard
