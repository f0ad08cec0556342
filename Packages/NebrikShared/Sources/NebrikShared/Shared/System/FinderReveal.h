#pragma once
// Opening a stored file with its default application, and showing files in the
// file manager, each through the file access of SecurityScopedFileAccess. Files
// open through QDesktopServices (xdg-open with the URL as its one argument, never
// a shell); showing asks the file manager over D-Bus, else opens the folder
// (Platform::FileReveal). A file that cannot be opened stays closed; a file
// that nothing could show is told to `tellFolder` with its folder. Main thread.
#include <QStringList>
#include <functional>

namespace NebrikShared::FinderReveal {

using TellFolder = std::function<void(const QString& folder)>;

void open(const QString& path);
void select(const QString& path, TellFolder tellFolder = {});
// Nothing for an empty list.
void select(const QStringList& paths, TellFolder tellFolder = {});
// The text that names the folder when nothing could show a file in it.
QString notShownText(const QString& folder);

}  // namespace NebrikShared::FinderReveal
