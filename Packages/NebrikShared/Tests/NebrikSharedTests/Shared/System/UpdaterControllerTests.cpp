// The update controller's state rules, driven through a fake framework.
#include "NebrikShared/Shared/System/UpdaterController.h"
#include "Shared/System/FakeSoftwareUpdater.h"

#include "TestSupport/TestSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using namespace NebrikShared;

namespace {

using Testing::FakeFramework;
using Testing::FakeUpdater;
using TestSupport::PrintTo;

struct Controller {
    FakeFramework framework;
    std::unique_ptr<UpdaterController> controller =
        std::make_unique<UpdaterController>(std::make_unique<FakeUpdater>(framework));
};

TEST(UpdaterController, StartsTheFrameworkWithAutomaticDownloadsAndItsCanCheckState)
{
    FakeFramework framework;
    framework.canCheck = true;
    UpdaterController controller(std::make_unique<FakeUpdater>(framework));
    EXPECT_NE(framework.activator, nullptr);
    EXPECT_EQ(framework.automaticDownloads, true);
    EXPECT_TRUE(controller.canCheckForUpdates());
    EXPECT_FALSE(controller.availableVersion());
    EXPECT_FALSE(controller.updateReadyToInstall());
}

struct SupportCase {
    const char* name;
    const char* bundlePath;
    BuildTarget target;
    bool withFramework;
    bool supported;
};

class UpdaterSupport : public ::testing::TestWithParam<SupportCase> {};

TEST_P(UpdaterSupport, NeedsTheDirectChannelAFrameworkAndAnAppBundle)
{
    const SupportCase& c = GetParam();
    FakeFramework framework;
    const UpdaterController::Factory factory =
        c.withFramework ? UpdaterController::Factory([&] { return std::make_unique<FakeUpdater>(framework); })
                        : UpdaterController::Factory();
    const QUrl url = QUrl::fromLocalFile(QString::fromUtf8(c.bundlePath));
    EXPECT_EQ(UpdaterController::isSupported(url, factory, c.target), c.supported);
    EXPECT_EQ(UpdaterController::makeIfSupported(url, factory, c.target) != nullptr, c.supported);
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdaterSupport,
                         ::testing::Values(SupportCase{.name = "appBundle",
                                                       .bundlePath = "/opt/Stikto.app",
                                                       .target = BuildTarget::stiktoDirect,
                                                       .withFramework = true,
                                                       .supported = true},
                                           SupportCase{.name = "appBundleFolderSlash",
                                                       .bundlePath = "/opt/Stikto.app/",
                                                       .target = BuildTarget::stiktoDirect,
                                                       .withFramework = true,
                                                       .supported = true},
                                           SupportCase{.name = "capitals",
                                                       .bundlePath = "/opt/Stikto.APP",
                                                       .target = BuildTarget::stiktoDirect,
                                                       .withFramework = true,
                                                       .supported = false},
                                           SupportCase{.name = "noExtension",
                                                       .bundlePath = "/usr/bin",
                                                       .target = BuildTarget::stiktoDirect,
                                                       .withFramework = true,
                                                       .supported = false},
                                           SupportCase{.name = "appStore",
                                                       .bundlePath = "/opt/Stikto.app",
                                                       .target = BuildTarget::stiktoAppStore,
                                                       .withFramework = true,
                                                       .supported = false},
                                           SupportCase{.name = "noFramework",
                                                       .bundlePath = "/opt/Stikto.app",
                                                       .target = BuildTarget::stiktoDirect,
                                                       .withFramework = false,
                                                       .supported = false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UpdaterController, LinuxHasNoFrameworkSoNothingIsMade)
{
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/opt/Stikto.app"));
    EXPECT_FALSE(UpdaterController::standardFactory());
    EXPECT_FALSE(
        UpdaterController::makeIfSupported(url, UpdaterController::standardFactory(), BuildTarget::stiktoDirect));
}

// The framework's reports, in order, with the published state after each.
struct Report {
    enum Kind { found, downloaded, scheduled, none } kind;
    const char* version = "";
};
struct UpdateScript {
    const char* name;
    QList<Report> reports;
    std::optional<QString> version;
    bool ready;
};

class UpdateStateScripts : public ::testing::TestWithParam<UpdateScript> {};

void deliver(UpdaterUIActivator& activator, const Report& report)
{
    const QString version = QString::fromUtf8(report.version);
    switch (report.kind) {
    case Report::found: activator.didFindValidUpdate(version); break;
    case Report::downloaded: activator.didDownloadUpdate(version); break;
    case Report::scheduled: EXPECT_FALSE(activator.shouldHandleShowingScheduledUpdate(version, true)); break;
    case Report::none: activator.didNotFindUpdate(); break;
    }
}

TEST_P(UpdateStateScripts, EndInTheirPublishedState)
{
    Controller c;
    for (const Report& report : GetParam().reports)
        deliver(*c.framework.activator, report);
    EXPECT_EQ(c.controller->availableVersion(), GetParam().version);
    EXPECT_EQ(c.controller->updateReadyToInstall(), GetParam().ready);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, UpdateStateScripts,
    ::testing::Values(UpdateScript{.name = "nothingReported", .reports = {}, .version = std::nullopt, .ready = false},
                      UpdateScript{.name = "found",
                                   .reports = {{Report::found, "2.0"}},
                                   .version = QStringLiteral("2.0"),
                                   .ready = false},
                      UpdateScript{.name = "foundThenNone",
                                   .reports = {{Report::found, "2.0"}, {Report::none}},
                                   .version = std::nullopt,
                                   .ready = false},
                      UpdateScript{.name = "downloaded",
                                   .reports = {{Report::downloaded, "2.1"}},
                                   .version = QStringLiteral("2.1"),
                                   .ready = true},
                      UpdateScript{.name = "gentleNoticeAfterDownloadKeepsReady",
                                   .reports = {{Report::downloaded, "2.1"}, {Report::scheduled, "2.1"}},
                                   .version = QStringLiteral("2.1"),
                                   .ready = true},
                      UpdateScript{.name = "gentleNoticeAlone",
                                   .reports = {{Report::scheduled, "3.0"}},
                                   .version = QStringLiteral("3.0"),
                                   .ready = false},
                      UpdateScript{.name = "downloadedThenNone",
                                   .reports = {{Report::downloaded, "2.1"}, {Report::none}},
                                   .version = std::nullopt,
                                   .ready = false},
                      UpdateScript{.name = "newerFoundAfterDownload",
                                   .reports = {{Report::downloaded, "2.1"}, {Report::found, "2.2"}},
                                   .version = QStringLiteral("2.2"),
                                   .ready = true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpdaterController, AnnouncesEachChangeOnceAndSameValuesNot)
{
    Controller c;
    QSignalSpy changed(c.controller.get(), &UpdaterController::changed);
    c.framework.activator->didFindValidUpdate(QStringLiteral("2.0"));
    c.framework.activator->didFindValidUpdate(QStringLiteral("2.0"));
    EXPECT_EQ(changed.count(), 1);
    c.framework.canCheck = false;
    c.framework.canCheckChanged();
    EXPECT_FALSE(c.controller->canCheckForUpdates());
    EXPECT_EQ(changed.count(), 2);
}

TEST(UpdaterController, WritingTheAutomaticSettingAnnouncesEvenWhenUnchanged)
{
    Controller c;
    QSignalSpy changed(c.controller.get(), &UpdaterController::changed);
    c.controller->setAutomaticallyChecksForUpdates(false);
    EXPECT_EQ(changed.count(), 1);
    c.controller->setAutomaticallyChecksForUpdates(true);
    EXPECT_TRUE(c.framework.automatic);
    EXPECT_TRUE(c.controller->automaticallyChecksForUpdates());
    EXPECT_EQ(changed.count(), 2);
}

TEST(UpdaterController, ACheckCallsThePresentationCallbackFirst)
{
    Controller c;
    c.controller->willPresentUpdateUI = [&] { c.framework.calls << QStringLiteral("willPresent"); };
    c.controller->checkForUpdates();
    EXPECT_EQ(c.framework.calls, (QStringList{QStringLiteral("willPresent"), QStringLiteral("check")}));
}

TEST(UpdaterController, BackgroundCheckOnlyWhenAutomatic)
{
    Controller c;
    c.controller->checkForUpdatesInBackgroundIfEnabled();
    EXPECT_TRUE(c.framework.calls.isEmpty());
    c.framework.automatic = true;
    c.controller->checkForUpdatesInBackgroundIfEnabled();
    EXPECT_EQ(c.framework.calls, QStringList{QStringLiteral("background")});
}

TEST(UpdaterController, FrameworkInterfaceCallbacksReachTheOwner)
{
    Controller c;
    QStringList seen;
    c.controller->willPresentUpdateUI = [&] { seen << QStringLiteral("present"); };
    c.controller->didFinishUpdateUI = [&] { seen << QStringLiteral("finish"); };
    UpdaterUIActivator& a = *c.framework.activator;
    a.willHandleShowingUpdate();
    a.willShowModalAlert();
    a.didShowModalAlert();
    a.willFinishUpdateSession();
    EXPECT_TRUE(a.supportsGentleScheduledUpdateReminders());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("present"), QStringLiteral("present"), QStringLiteral("finish"),
                                 QStringLiteral("finish")}));
}

TEST(UpdaterController, ReportsFromAnotherThreadReachTheFieldsOnTheControllersThread)
{
    Controller c;
    QThread* signalThread = nullptr;
    QObject::connect(
        c.controller.get(), &UpdaterController::changed, c.controller.get(),
        [&] { signalThread = QThread::currentThread(); }, Qt::DirectConnection);
    std::thread framework([&] {
        c.framework.activator->didDownloadUpdate(QStringLiteral("4.0"));
        c.framework.canCheck = false;
        c.framework.canCheckChanged();
    });
    framework.join();
    // Nothing has touched the fields yet: the reports wait for the main thread.
    EXPECT_FALSE(c.controller->availableVersion());
    EXPECT_TRUE(c.controller->canCheckForUpdates());
    EXPECT_EQ(signalThread, nullptr);

    ASSERT_TRUE(TestSupport::waitUntil([&] { return !c.controller->canCheckForUpdates(); }));
    EXPECT_EQ(c.controller->availableVersion(), QStringLiteral("4.0"));
    EXPECT_TRUE(c.controller->updateReadyToInstall());
    EXPECT_EQ(signalThread, QThread::currentThread());
}

TEST(UpdaterController, AReportQueuedForAControllerThatIsGoneTouchesNoFreedController)
{
    FakeFramework framework;
    auto controller = std::make_unique<UpdaterController>(std::make_unique<FakeUpdater>(framework));
    UpdaterUIActivator* activator = framework.activator;
    std::thread other([&] { activator->didFindValidUpdate(QStringLiteral("5.0")); });
    other.join();
    controller.reset();
    QCoreApplication::processEvents();
    // Nothing to compare: a use of the freed object fails this under scripts/test-sanitized.
}

}  // namespace
