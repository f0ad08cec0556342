#include "StiktoApp/AppLifecycle/AppServices.h"

#include "NebrikShared/Shared/System/LaunchDiagnostics.h"

#include <QCoreApplication>

namespace StiktoApp {

AppServices::AppServices(Foundations foundations) : m_foundations(foundations), m_settingsStore(foundations.defaults) {}

AppServices::~AppServices() = default;

AppServices::Foundations AppServices::processFoundations()
{
    return {Platform::UserDefaults::standard(), Platform::Scheduler::shared(), Platform::HotKeyCenter::shared(),
            Platform::ApplicationCatalog::system(), NebrikShared::LocalizationManager::shared()};
}

NebrikShared::LiveAppSettings& AppServices::liveSettings()
{
    if (!m_liveSettings)
        m_liveSettings = std::make_unique<NebrikShared::LiveAppSettings>(m_settingsStore.load());
    return *m_liveSettings;
}

void AppServices::connectLaunchDiagnostics(QCoreApplication& application)
{
    QObject::connect(&application, &QCoreApplication::aboutToQuit,
                     [] { NebrikShared::LaunchDiagnostics::willTerminate(); });
    scheduler().after(0, [] { NebrikShared::LaunchDiagnostics::launchDidFinish(); });
}

}  // namespace StiktoApp
