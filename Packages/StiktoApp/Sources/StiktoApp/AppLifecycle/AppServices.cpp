#include "StiktoApp/AppLifecycle/AppServices.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "StiktoApp/AppLifecycle/LogCategory.h"

#include <QCoreApplication>

namespace StiktoApp {

namespace {

using NebrikShared::L;

// Answers requests until the application delegate handles them: nothing is
// acted on yet, so nothing is claimed to have been.
class InterimRequestHandler final : public ApplicationRequestHandler {
public:
    void activate() override {}
    void open(const QList<QUrl>&) override {}
    void perform(ApplicationAction) override {}
    std::optional<QString> pin(const PinServiceRequest&) override { return L("stikto.service.nothing"); }
};

}  // namespace

AppServices::AppServices(Foundations foundations, std::unique_ptr<ApplicationService> requests)
    : m_foundations(foundations)
    , m_settingsStore(foundations.defaults)
    , m_preferencesStore(foundations.defaults)
    , m_interimHandler(std::make_unique<InterimRequestHandler>())
    , m_requests(requests ? std::move(requests) : std::make_unique<ApplicationService>(foundations.scheduler))
{
    m_requests->setHandler(m_interimHandler.get());
    // Every request that reached the application, by kind only: the texts,
    // paths and addresses it carried stay out of the log.
    QObject::connect(m_requests.get(), &ApplicationService::delivered, m_requests.get(),
                     [](const ApplicationRequest& request) {
                         qCInfo(lcApp).noquote() << "request" << request.description();
                     });
}

AppServices::~AppServices()
{
    m_requests->setHandler(nullptr);
}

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
    scheduler().after(0, [this] {
        NebrikShared::LaunchDiagnostics::launchDidFinish();
        m_requests->launchDidFinish();
    });
}

}  // namespace StiktoApp
