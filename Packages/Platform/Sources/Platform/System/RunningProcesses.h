#pragma once
// The user's running programs, read from /proc: what the desktop knows each one
// by (the desktop-file id it was launched from, when known) and its executable.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace Platform {

struct RunningProcess {
    qint64 processIdentifier = 0;
    // The desktop-file id ("app.nebrik.stikto" for app.nebrik.stikto.desktop) when
    // the desktop launched this very process from one; absent otherwise.
    std::optional<QString> desktopFileId;
    // File name of the executable ("stikto"); a deleted executable keeps its name.
    QString executableName;
    // The command line, argv[0] first; empty when it cannot be read.
    QStringList arguments = {};

    friend bool operator==(const RunningProcess&, const RunningProcess&) = default;
};

namespace RunningProcesses {

// The processes of the current user that run a program (kernel threads and
// processes that have already exited are left out), in ascending process id.
QList<RunningProcess> list();

// Reads one process; nothing when it is gone or is not a program.
std::optional<RunningProcess> read(qint64 processIdentifier);

}  // namespace RunningProcesses

}  // namespace Platform
