#include "StiktoApp/AppLifecycle/AppServices.h"

#include "StiktoApp/AppLifecycle/LogCategory.h"

#include <QCoreApplication>

namespace StiktoApp {

AppServices::Desktop AppServices::runningDesktop(const Foundations& foundations)
{
    return {NebrikShared::PinnedStickerEnvironment::standard(foundations.defaults, foundations.scheduler),
            StiktoAppDelegate::Environment::standard(foundations.defaults, foundations.scheduler,
                                                     foundations.localization)};
}

AppServices::AppServices(Foundations foundations, std::unique_ptr<ApplicationService> requests,
                         std::optional<Desktop> desktop)
    : m_foundations(foundations)
    , m_settingsStore(foundations.defaults)
    , m_preferencesStore(foundations.defaults)
    , m_requests(requests ? std::move(requests) : std::make_unique<ApplicationService>(foundations.scheduler))
{
    if (!desktop)
        desktop = runningDesktop(foundations);
    // Every desktop has screens; the delegate places on the stickers' unless
    // it is given its own.
    Q_ASSERT(desktop->stickers.screens);
    if (!desktop->delegate.screens)
        desktop->delegate.screens = desktop->stickers.screens;
    m_stickers = std::make_unique<NebrikShared::PinnedImageManager>(desktop->stickers);
    m_delegate = std::make_unique<StiktoAppDelegate>(*this, *m_stickers, std::move(desktop->delegate));
    m_requests->setHandler(&m_delegate->requests());
    // Every request that reached the application, by kind only: the texts,
    // paths and addresses it carried stay out of the log.
    QObject::connect(m_requests.get(), &ApplicationService::delivered, m_requests.get(),
                     [](const ApplicationRequest& request) {
                         qCInfo(lcApp).noquote() << "request" << request.description();
                     });
}

AppServices::~AppServices()
{
    endRequests();
    // The delegate's listeners to the stickers end with it.
    m_delegate.reset();
    m_stickers.reset();
}

void AppServices::endRequests()
{
    if (!m_requests)
        return;
    m_requests->setHandler(nullptr);
    m_requests.reset();
}

AppServices::Foundations AppServices::processFoundations()
{
    return {Platform::UserDefaults::standard(), Platform::Scheduler::shared(), Platform::HotKeyCenter::shared(),
            Platform::ApplicationCatalog::system(), NebrikShared::LocalizationManager::shared()};
}

NebrikShared::LiveAppSettings& AppServices::liveSettings()
{
    if (!m_liveSettings) {
        m_liveSettings = std::make_unique<NebrikShared::LiveAppSettings>(m_settingsStore.load());
        NebrikShared::LiveAppSettings::setShared(m_liveSettings.get());
    }
    return *m_liveSettings;
}

void AppServices::connectApplication(QCoreApplication& application)
{
    QObject::connect(&application, &QCoreApplication::aboutToQuit, m_delegate.get(),
                     [this] { m_delegate->applicationWillTerminate(); });
    scheduler().after(0, [this] { m_delegate->applicationDidFinishLaunching(); });
}

}  // namespace StiktoApp
