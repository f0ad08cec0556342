#pragma once
// A running program as the desktop sees it: the stand-in for the platform's
// running-application record, and the processes of this user that run a given
// executable.
#include <QList>
#include <QString>
#include <optional>

namespace Platform {

struct RunningApplication {
    std::optional<QString> localizedName;
    std::optional<QString> bundleIdentifier;
    qint64 processIdentifier = 0;
    // The program's executable, resolved.
    std::optional<QString> executablePath;
    bool isActive = false;
    bool isTerminated = false;

    friend bool operator==(const RunningApplication&, const RunningApplication&) = default;

    // The processes of the current user whose executable has the given file name
    // (other users' processes cannot be inspected), in process-id order. Their
    // name is the executable's file name; active and terminated are false.
    static QList<RunningApplication> instancesOfExecutable(const QString& executableFileName);
};

}  // namespace Platform
