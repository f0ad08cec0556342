#pragma once
// Which application a snapshot came from: the source marker written by the
// application that put the contents on the pasteboard wins over the frontmost one.
#include "NebrikCore/Models/SourceApp.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace NebrikPasteboard {

namespace SourceAttribution {

// The bundle identifier in a source marker's data: UTF-8, trimmed of white space,
// line breaks and control characters, 1 to 255 characters of ASCII letters,
// digits, "-", "." and "_". Nothing for anything else.
std::optional<QString> markerBundleID(const std::optional<QByteArray>& data);

// Without a marker: the frontmost application. With a marker that names the
// frontmost application: that record, its name kept. Otherwise the marker's
// identifier with name(identifier), which is called at most once.
std::optional<NebrikCore::SourceApp> resolve(const std::optional<QString>& markerBundleID,
                                             const std::optional<NebrikCore::SourceApp>& frontmost,
                                             const std::function<std::optional<QString>(const QString&)>& name);

}  // namespace SourceAttribution

}  // namespace NebrikPasteboard
