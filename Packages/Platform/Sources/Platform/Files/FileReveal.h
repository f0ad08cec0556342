#pragma once
// Showing the user where a file is, without ever opening or running the file
// itself: a path that comes from stored data may name a script, a desktop entry
// or anything else that the desktop's handlers would execute.
//
// The file manager is asked over the session bus to show the file selected
// (org.freedesktop.FileManager1.ShowItems); when none answers, the folder that
// holds the file is opened with the desktop's handler for folders. Main thread.
#include <QDBusConnection>
#include <QString>

namespace Platform::FileReveal {

// Asks the file manager to show the file and returns at once; when the call
// fails (no file manager on the bus), opens the containing folder instead.
// False, and nothing is asked, for a path that is not absolute.
bool reveal(const QString& path, const QDBusConnection& bus = QDBusConnection::sessionBus());

// Opens the folder that holds the file. False when the path is not absolute,
// when what holds it is not a folder, or when the desktop refuses.
bool openContainingFolder(const QString& path);

}  // namespace Platform::FileReveal
