#include "NebrikShared/Capture/Translation/Settings/TranslationSettingsServices.h"

#include "NebrikShared/Shared/Translation/TranslationKeychain.h"
#include "NebrikShared/Shared/Translation/TranslationPackDownloader.h"
#include "NebrikShared/Shared/Translation/TranslationService.h"
#include "Platform/Translation/OnDeviceTranslationEngine.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

namespace NebrikShared {

namespace {

// Runs `work` on the pool and hands its answer to `done` on the main thread.
template <typename T>
void offMainThread(std::function<T()> work, std::function<void(T)> done)
{
    QThreadPool::globalInstance()->start([work = std::move(work), done = std::move(done)] {
        T answer = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done, answer] { done(answer); }, Qt::QueuedConnection);
    });
}

}  // namespace

TranslationSettingsServices TranslationSettingsServices::live(TranslationService& service,
                                                              TranslationAvailability::EngineSource engines,
                                                              TranslationPackDownloader* downloader)
{
    TranslationSettingsServices live;
    live.onDeviceAvailable = [] { return Platform::OnDeviceTranslationEngine::isInstalled(); };
    live.hasKey = [](const QString& account) { return TranslationKeychain::hasAPIKey(account); };
    live.storeKey = [](const QString& key, const QString& account, Done done) {
        offMainThread<bool>([key, account] { return TranslationKeychain::setAPIKey(key, account); }, std::move(done));
    };
    live.deleteKey = [](const QString& account, Done done) {
        offMainThread<bool>([account] { return TranslationKeychain::remove(account); }, std::move(done));
    };
    // The service outlives every settings page of its process.
    TranslationService* shared = &service;
    live.runTest = [shared, engines](const Configuration& engine,
                                     std::function<void(const TranslationConnectionTest::Outcome&)> done) {
        TranslationConnectionTest::run(engine, *shared, engines, std::move(done));
    };
    live.clearCache = [shared] { shared->clearCache(); };
    live.packStatus = [](const QString& source, const QString& target,
                         std::function<void(AppleTranslationPacks::Status)> done) {
        offMainThread<AppleTranslationPacks::Status>([source,
                                                      target] { return AppleTranslationPacks::status(source, target); },
                                                     std::move(done));
    };
    QPointer<TranslationPackDownloader> pack(downloader);
    live.downloadPack = [pack](const QString& source, const QString& target, Done done) {
        if (!pack) {
            done(false);
            return;
        }
        AppleTranslationPacks::requestDownload(*pack, source, target,
                                               [done](std::optional<NebrikCore::TranslationError> error) {
                                                   done(!error.has_value());
                                               });
    };
    return live;
}

}  // namespace NebrikShared
