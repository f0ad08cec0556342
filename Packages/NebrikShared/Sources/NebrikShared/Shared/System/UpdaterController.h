#pragma once
// The software-update controller the settings window binds to: whether a check
// can start, the version a check found and whether it is downloaded, the
// automatic-check setting, and a check on request.
//
// Made only where a software-update framework exists, the build is distributed
// directly and the program runs from an application bundle (a path ending in
// ".app"). Linux has no such framework: makeIfSupported() answers nothing with
// the standard factory, and the settings window shows no update rows.
//
// Threads: made and used on one thread (the main thread). The framework may
// report from any thread; its reports are carried to the controller's thread
// before they touch the published fields, so changed() is only ever emitted
// there. A report that arrives after the controller is gone does nothing.
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/System/SoftwareUpdater.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {

// Turns the framework's calls into the controller's callbacks. Each answer does
// nothing more when its callback is not set.
class UpdaterUIActivator {
public:
    std::function<void()> onWillPresentUI;
    std::function<void()> onDidFinishUI;
    std::function<void(const QString& version)> onDidFindUpdate;
    std::function<void(const QString& version, bool readyToInstall)> onScheduledUpdateState;
    std::function<void()> onNoUpdate;

    // The framework's calls, by role.
    void didFindValidUpdate(const QString& version);
    void didDownloadUpdate(const QString& version);
    void didNotFindUpdate();
    bool supportsGentleScheduledUpdateReminders() const { return true; }
    // Reports the version as scheduled, not ready; answers that the standard
    // interface should not show it.
    bool shouldHandleShowingScheduledUpdate(const QString& version, bool immediateFocus);
    void willHandleShowingUpdate();
    void willShowModalAlert();
    void didShowModalAlert();
    void willFinishUpdateSession();
};

class UpdaterController : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<SoftwareUpdater>()>;

    // The platform's update framework: none on Linux.
    static Factory standardFactory();
    // Direct channel, a framework, and a bundle path whose extension is exactly "app".
    static bool isSupported(const QUrl& bundleURL, const Factory& factory = standardFactory(),
                            const BuildTarget& target = BuildTarget::current());
    static std::unique_ptr<UpdaterController> makeIfSupported(const QUrl& bundleURL,
                                                              const Factory& factory = standardFactory(),
                                                              const BuildTarget& target = BuildTarget::current());

    // Starts the framework, turns on automatic downloads and copies its can-check state.
    explicit UpdaterController(std::unique_ptr<SoftwareUpdater> updater, QObject* parent = nullptr);
    ~UpdaterController() override;

    bool canCheckForUpdates() const { return m_canCheckForUpdates; }
    const std::optional<QString>& availableVersion() const { return m_availableVersion; }
    bool updateReadyToInstall() const { return m_updateReadyToInstall; }
    std::optional<QDateTime> lastUpdateCheckDate() const;

    bool automaticallyChecksForUpdates() const;
    // Writes the framework's setting and announces a change, also when the value
    // is the one it had.
    void setAutomaticallyChecksForUpdates(bool enabled);

    // Runs willPresentUpdateUI, then the framework's check with its own interface.
    void checkForUpdates();
    void checkForUpdatesInBackgroundIfEnabled();

    std::function<void()> willPresentUpdateUI;
    std::function<void()> didFinishUpdateUI;

    UpdaterUIActivator& activator() { return *m_activator; }

Q_SIGNALS:
    // After any published field or the automatic-check setting changed.
    void changed();

private:
    // Runs the work on the controller's thread: now when called there, else queued.
    void onOwnThread(std::function<void()> work);
    void setAvailableVersion(std::optional<QString> version);
    void setUpdateReadyToInstall(bool ready);
    void copyCanCheck();

    std::unique_ptr<UpdaterUIActivator> m_activator;
    std::unique_ptr<SoftwareUpdater> m_updater;
    bool m_canCheckForUpdates = false;
    std::optional<QString> m_availableVersion;
    bool m_updateReadyToInstall = false;
};

}  // namespace NebrikShared
