#pragma once
// The contract of a software-update framework, as the update controller uses it.
// Linux has no such framework (updates come from the package manager), so the
// program ships no implementation; the contract lets the controller's state
// rules be driven by a fake.
//
// An implementation may call the activator and the can-check observer from any
// thread; the controller carries those reports to its own thread.
#include <QDateTime>
#include <functional>
#include <optional>

namespace NebrikShared {

class UpdaterUIActivator;

class SoftwareUpdater {
public:
    virtual ~SoftwareUpdater() = default;

    // Called once by the controller before anything else: where the framework
    // reports (found, downloaded, none, its own interface coming and going), and
    // what to call whenever its can-check state may have changed.
    virtual void start(UpdaterUIActivator* activator, std::function<void()> canCheckChanged) = 0;
    virtual bool canCheckForUpdates() const = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool enabled) = 0;
    virtual void setAutomaticallyDownloadsUpdates(bool enabled) = 0;
    virtual std::optional<QDateTime> lastUpdateCheckDate() const = 0;
    // A check the person asked for, with the framework's own progress and result.
    virtual void checkForUpdates() = 0;
    virtual void checkForUpdatesInBackground() = 0;
};

}  // namespace NebrikShared
