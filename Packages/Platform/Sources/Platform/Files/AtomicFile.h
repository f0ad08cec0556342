#pragma once
// Whole-file writes that never leave a half-written file behind, and the
// "move an unreadable file aside" rule for user data.
#include <QByteArray>
#include <QString>

namespace Platform::AtomicFile {

// Writes data to path through a temporary file in the same folder and a rename,
// so readers see either the old or the new content. Creates the folder (0700)
// when missing; the file gets mode 0600. Returns false (and leaves any old file
// as it was) when any step fails; errorOut receives the reason.
bool write(const QString& path, const QByteArray& data, QString* errorOut = nullptr);

// Renames an unreadable file to "<path>.corrupt-<yyyyMMdd-HHmmss>" so that a
// later write does not destroy it. Returns the new path, empty on failure.
QString moveAside(const QString& path);

}  // namespace Platform::AtomicFile
