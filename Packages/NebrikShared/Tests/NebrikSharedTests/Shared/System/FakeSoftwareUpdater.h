#pragma once
// A software-update framework for tests: records what the controller asks of
// it and lets the test report as the framework would.
#include "NebrikShared/Shared/System/SoftwareUpdater.h"
#include "NebrikShared/Shared/System/UpdaterController.h"

#include <QStringList>

namespace NebrikShared::Testing {

struct FakeFramework {
    UpdaterUIActivator* activator = nullptr;
    std::function<void()> canCheckChanged;
    bool canCheck = true;
    bool automatic = false;
    std::optional<bool> automaticDownloads;
    std::optional<QDateTime> lastCheck;
    QStringList calls;
};

class FakeUpdater : public SoftwareUpdater {
public:
    explicit FakeUpdater(FakeFramework& framework) : m_framework(framework) {}
    void start(UpdaterUIActivator* activator, std::function<void()> canCheckChanged) override
    {
        m_framework.activator = activator;
        m_framework.canCheckChanged = std::move(canCheckChanged);
    }
    bool canCheckForUpdates() const override { return m_framework.canCheck; }
    bool automaticallyChecksForUpdates() const override { return m_framework.automatic; }
    void setAutomaticallyChecksForUpdates(bool enabled) override
    {
        m_framework.calls << QStringLiteral("setAutomatic");
        m_framework.automatic = enabled;
    }
    void setAutomaticallyDownloadsUpdates(bool enabled) override { m_framework.automaticDownloads = enabled; }
    std::optional<QDateTime> lastUpdateCheckDate() const override { return m_framework.lastCheck; }
    void checkForUpdates() override { m_framework.calls << QStringLiteral("check"); }
    void checkForUpdatesInBackground() override { m_framework.calls << QStringLiteral("background"); }

private:
    FakeFramework& m_framework;
};

}  // namespace NebrikShared::Testing
