#include "NebrikShared/Shared/System/UpdaterController.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

namespace NebrikShared {

void UpdaterUIActivator::didFindValidUpdate(const QString& version)
{
    if (onDidFindUpdate)
        onDidFindUpdate(version);
}

void UpdaterUIActivator::didDownloadUpdate(const QString& version)
{
    if (onScheduledUpdateState)
        onScheduledUpdateState(version, true);
}

void UpdaterUIActivator::didNotFindUpdate()
{
    if (onNoUpdate)
        onNoUpdate();
}

bool UpdaterUIActivator::shouldHandleShowingScheduledUpdate(const QString& version, bool)
{
    if (onScheduledUpdateState)
        onScheduledUpdateState(version, false);
    return false;
}

void UpdaterUIActivator::willHandleShowingUpdate()
{
    if (onWillPresentUI)
        onWillPresentUI();
}

void UpdaterUIActivator::willShowModalAlert()
{
    if (onWillPresentUI)
        onWillPresentUI();
}

void UpdaterUIActivator::didShowModalAlert()
{
    if (onDidFinishUI)
        onDidFinishUI();
}

void UpdaterUIActivator::willFinishUpdateSession()
{
    if (onDidFinishUI)
        onDidFinishUI();
}

UpdaterController::Factory UpdaterController::standardFactory()
{
    return {};
}

bool UpdaterController::isSupported(const QUrl& bundleURL, const Factory& factory, const BuildTarget& target)
{
    if (!factory || target.channel != BuildChannel::direct)
        return false;
    QString path = bundleURL.path();
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return QFileInfo(path).suffix() == QLatin1String("app");
}

std::unique_ptr<UpdaterController> UpdaterController::makeIfSupported(const QUrl& bundleURL, const Factory& factory,
                                                                      const BuildTarget& target)
{
    if (!isSupported(bundleURL, factory, target))
        return nullptr;
    std::unique_ptr<SoftwareUpdater> updater = factory();
    if (!updater)
        return nullptr;
    return std::make_unique<UpdaterController>(std::move(updater));
}

UpdaterController::UpdaterController(std::unique_ptr<SoftwareUpdater> updater, QObject* parent)
    : QObject(parent), m_activator(std::make_unique<UpdaterUIActivator>()), m_updater(std::move(updater))
{
    const QPointer<UpdaterController> self(this);
    m_activator->onWillPresentUI = [self] {
        if (self)
            self->onOwnThread([self] {
                if (self && self->willPresentUpdateUI)
                    self->willPresentUpdateUI();
            });
    };
    m_activator->onDidFinishUI = [self] {
        if (self)
            self->onOwnThread([self] {
                if (self && self->didFinishUpdateUI)
                    self->didFinishUpdateUI();
            });
    };
    m_activator->onDidFindUpdate = [self](const QString& version) {
        if (self)
            self->onOwnThread([self, version] {
                if (self)
                    self->setAvailableVersion(version);
            });
    };
    m_activator->onScheduledUpdateState = [self](const QString& version, bool ready) {
        if (self)
            self->onOwnThread([self, version, ready] {
                if (!self)
                    return;
                self->setAvailableVersion(version);
                // A gentle notice after a download never takes the ready state back.
                if (ready)
                    self->setUpdateReadyToInstall(true);
            });
    };
    m_activator->onNoUpdate = [self] {
        if (self)
            self->onOwnThread([self] {
                if (!self)
                    return;
                self->setAvailableVersion(std::nullopt);
                self->setUpdateReadyToInstall(false);
            });
    };
    m_updater->start(m_activator.get(), [self] {
        if (self)
            self->onOwnThread([self] {
                if (self)
                    self->copyCanCheck();
            });
    });
    m_updater->setAutomaticallyDownloadsUpdates(true);
    m_canCheckForUpdates = m_updater->canCheckForUpdates();
}

UpdaterController::~UpdaterController()
{
    // The framework goes first, so that it reports nothing to a half-destroyed activator.
    m_updater.reset();
}

void UpdaterController::onOwnThread(std::function<void()> work)
{
    if (QThread::currentThread() == thread())
        work();
    else
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

std::optional<QDateTime> UpdaterController::lastUpdateCheckDate() const
{
    return m_updater->lastUpdateCheckDate();
}

bool UpdaterController::automaticallyChecksForUpdates() const
{
    return m_updater->automaticallyChecksForUpdates();
}

void UpdaterController::setAutomaticallyChecksForUpdates(bool enabled)
{
    m_updater->setAutomaticallyChecksForUpdates(enabled);
    Q_EMIT changed();
}

void UpdaterController::checkForUpdates()
{
    if (willPresentUpdateUI)
        willPresentUpdateUI();
    m_updater->checkForUpdates();
}

void UpdaterController::checkForUpdatesInBackgroundIfEnabled()
{
    if (m_updater->automaticallyChecksForUpdates())
        m_updater->checkForUpdatesInBackground();
}

void UpdaterController::setAvailableVersion(std::optional<QString> version)
{
    if (m_availableVersion == version)
        return;
    m_availableVersion = std::move(version);
    Q_EMIT changed();
}

void UpdaterController::setUpdateReadyToInstall(bool ready)
{
    if (m_updateReadyToInstall == ready)
        return;
    m_updateReadyToInstall = ready;
    Q_EMIT changed();
}

void UpdaterController::copyCanCheck()
{
    const bool can = m_updater->canCheckForUpdates();
    if (m_canCheckForUpdates == can)
        return;
    m_canCheckForUpdates = can;
    Q_EMIT changed();
}

}  // namespace NebrikShared
