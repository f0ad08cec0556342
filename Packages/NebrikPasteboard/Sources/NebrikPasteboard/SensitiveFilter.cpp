#include "NebrikPasteboard/SensitiveFilter.h"

#include "NebrikCore/Models/UTI.h"

#include <algorithm>

namespace NebrikPasteboard {

using NebrikCore::CaptureConfig;
namespace UTI = NebrikCore::UTI;

namespace SensitiveFilter {

bool allows(const QStringList& utis, const std::optional<QString>& sourceBundleID,
            const std::optional<QString>& frontmostBundleID, const CaptureConfig& config)
{
    const QSet<QString>& markers = UTI::doNotRecordMarkers();
    if (std::any_of(utis.begin(), utis.end(), [&](const QString& uti) { return markers.contains(uti); }))
        return false;
    if (!config.allowsCapture(sourceBundleID))
        return false;
    if (config.mode == CaptureConfig::Mode::whitelist)
        return true;
    if (!frontmostBundleID)
        return true;
    if (sourceBundleID && *sourceBundleID == *frontmostBundleID)
        return true;
    return config.allowsCapture(frontmostBundleID);
}

}  // namespace SensitiveFilter

}  // namespace NebrikPasteboard
