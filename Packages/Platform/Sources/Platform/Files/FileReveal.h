#pragma once
// Showing the user where a file is, without ever opening or running the file
// itself: a path that comes from stored data may name a script, a desktop entry
// or anything else that the desktop's handlers would execute.
//
// The file manager is asked over the session bus to show the file selected
// (org.freedesktop.FileManager1.ShowItems); when none answers, the folder that
// holds the file is opened with the desktop's handler for folders (xdg-open);
// when that fails too, the person is told which folder holds the file, so a
// desktop without a file manager still answers. Main thread.
#include <QDBusConnection>
#include <QString>
#include <functional>

namespace Platform::FileReveal {

// Told the folder that holds the file when nothing could show it.
using TellFolder = std::function<void(const QString& folder)>;

// The ways of showing a file, tried in this order until one works; each tells
// `done` once whether it did.
struct Steps {
    std::function<void(const QString& file, std::function<void(bool shown)> done)> showInFileManager;
    std::function<void(const QString& folder, std::function<void(bool opened)> done)> openFolder;
    TellFolder tellFolder;
};

// Tries the steps in order for the file's clean path. False, and nothing is
// tried, for a path that is not absolute.
bool revealWith(const QString& path, const Steps& steps);

// The desktop's steps: ShowItems on `bus`, xdg-open with the folder's URL
// (opened when it ends well or is still running after a few seconds, as a
// handler started in the foreground), then `tellFolder`.
Steps desktopSteps(const QDBusConnection& bus, TellFolder tellFolder);

// Asks the file manager to show the file and returns at once; when the call
// fails (no file manager on the bus), opens the containing folder instead, and
// when that fails, tells `tellFolder`. False, and nothing is asked, for a path
// that is not absolute.
bool reveal(const QString& path, const QDBusConnection& bus = QDBusConnection::sessionBus(),
            TellFolder tellFolder = {});

// Opens the folder that holds the file. False when the path is not absolute,
// when what holds it is not a folder, or when the desktop refuses.
bool openContainingFolder(const QString& path);

}  // namespace Platform::FileReveal
