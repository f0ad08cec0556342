#pragma once
// Opening a stored file with its default application, and showing files in the
// file manager, each through the file access of SecurityScopedFileAccess. Files
// open through QDesktopServices (xdg-open with the URL as its one argument, never
// a shell); showing asks the file manager over D-Bus (Platform::FileReveal).
// Nothing is reported: a file that cannot be opened stays closed. Main thread.
#include <QStringList>

namespace NebrikShared::FinderReveal {

void open(const QString& path);
void select(const QString& path);
// Nothing for an empty list.
void select(const QStringList& paths);

}  // namespace NebrikShared::FinderReveal
