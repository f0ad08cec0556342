#pragma once
// What the person learns of a run that ended with stickers or history not
// saved. The program ends right after its last saves, so a window of its own
// would never be seen: the desktop's notification service shows the message,
// and a marker in the data folder makes the next start tell it once more, in
// the program's own words, whether or not a notification service answered.
//
// The marker is written atomically (0600) at the end of such a run and
// removed once the next start has told the person. When it cannot be written
// (the disk is full) the notification and the launch log's line are what
// remain. A run that saved everything shows and writes nothing. Only the data
// folder's owner uses it. Main thread.
#include "Platform/System/DesktopNotification.h"

#include <QString>
#include <functional>
#include <memory>

namespace StiktoApp {

class NotSavedAtQuit {
public:
    static constexpr const char* markerName = "not-saved-at-quit";
    using Log = std::function<void(const QString& message)>;

    // The marker goes into `dataFolder`; no folder, no marker. No
    // notification: only the marker.
    NotSavedAtQuit(const QString& dataFolder, std::shared_ptr<Platform::DesktopNotification> notification, Log log);

    QString markerPath() const { return m_markerPath; }

    // The run ends with something not saved: writes the marker, then shows
    // `summary` and `message` as a desktop notification.
    void programEnds(const QString& summary, const QString& message);
    // At the start: whether the last run ended with something not saved (its
    // marker is there). The marker is removed; the caller tells the person.
    bool takeLastRun();

private:
    QString m_markerPath;
    std::shared_ptr<Platform::DesktopNotification> m_notification;
    Log m_log;
};

}  // namespace StiktoApp
