#pragma once
// File URLs of local paths. QUrl reads a path that begins with "//" as a host
// ("//tmp/a" as the host "tmp") and one that begins with "///" as no path at
// all; to the system all leading slashes are one, so they become one here.
#include <QString>
#include <QStringView>
#include <QUrl>

namespace Platform::LocalFileURL {

// The path with its run of leading slashes as one slash; any other text as it is.
QString withOneLeadingSlash(QStringView path);

// The file URL of a local path, its leading slashes as one.
QUrl fromPath(QStringView path);

}  // namespace Platform::LocalFileURL
