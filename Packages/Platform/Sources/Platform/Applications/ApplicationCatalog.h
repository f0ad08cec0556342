#pragma once
// The desktop's applications as the workspace of other platforms knows them:
// installed applications are the .desktop files of the XDG data folders, their
// identifiers the desktop-file ids; running applications are the desktop files
// matched to this user's processes; the frontmost one owns the active X11 window.
#include "Platform/Applications/DesktopEntry.h"
#include "Platform/System/RunningProcesses.h"

#include <QList>
#include <QString>
#include <optional>

namespace Platform {

// An application with a desktop file, as the catalog lists it.
struct DesktopApplication {
    QString desktopId;
    // The name shown to the user, when the desktop file gives one.
    std::optional<QString> name;
    // The desktop file behind it; empty for the program itself when it has none.
    QString desktopFilePath;
    QString icon;

    friend bool operator==(const DesktopApplication&, const DesktopApplication&) = default;
};

class ApplicationCatalog {
public:
    virtual ~ApplicationCatalog() = default;

    // Applications with a desktop file that have a process of this user, sorted by
    // name, each once; the program itself is left out.
    virtual QList<DesktopApplication> runningApplications() const = 0;
    // The application owning the active window. The program itself is reported with
    // its own bundle identifier. Nothing when it cannot be told (no X11 display, no
    // active window, a window of no known application).
    virtual std::optional<DesktopApplication> frontmostApplication() const = 0;
    // The desktop file installing this id, first in XDG precedence order.
    virtual std::optional<QString> desktopFilePath(const QString& desktopId) const = 0;

    // The real desktop.
    static ApplicationCatalog& system();
};

// The matching rules, shared by the real catalog and its tests.
namespace ApplicationMatching {
// Names a desktop entry's program is known by: the file names of its Exec
// program and TryExec; for an interpreter (sh, python3, env ...) the script's.
QStringList programKeys(const DesktopEntry& entry);
// Names a process is known by: its executable's and argv[0]'s file names, and for
// an interpreter the script's file name.
QStringList processKeys(const RunningProcess& process);
// The process was launched from this desktop file, or runs its program.
bool matches(const DesktopEntry& entry, const RunningProcess& process);
// A window's WM_CLASS instance and class against StartupWMClass, the id and the program.
bool matchesWindowClass(const DesktopEntry& entry, const QString& instance, const QString& windowClass);
}  // namespace ApplicationMatching

}  // namespace Platform
