#include "NebrikShared/Capture/Translation/TranslationCardServices.h"

#include "NebrikShared/Shared/Translation/AppleTranslationPacks.h"
#include "NebrikShared/Shared/Translation/DictionaryService.h"
#include "NebrikShared/Shared/Translation/TranslationAvailability.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "NebrikShared/Shared/Translation/TranslationPackDownloader.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "NebrikShared/Shared/Translation/TranslationTargetReach.h"

#include <QCoreApplication>

#include <algorithm>

namespace NebrikShared {

TranslationCardServices TranslationCardServices::standard(TranslationService& service, DictionaryService* dictionary,
                                                          std::function<TranslationPackDownloader*()> downloader,
                                                          WordSpeaker* speaker)
{
    TranslationCardServices services;
    // The card guards its results by generation and stop token, so the
    // application is the context.
    services.recognize = [](const QImage& image, std::stop_token stop, std::function<void(Blocks)> done) {
        TranslationPipeline::recognize(image, QCoreApplication::instance(),
                                       [stop, done = std::move(done)](Blocks blocks) {
                                           if (!stop.stop_requested())
                                               done(std::move(blocks));
                                       });
    };
    services.translateBlocks = [&service](const Blocks& blocks, const QImage& image,
                                          const std::optional<Configuration>& engine, Partial onPartial,
                                          std::stop_token stop, std::function<void(TranslationPipeline::Result)> done) {
        TranslationPipeline::Options options;
        options.configuration = engine;
        options.userInitiated = true;
        options.onPartial = std::move(onPartial);
        options.stop = stop;
        TranslationPipeline::translate(blocks, image, TranslationPipeline::serviceCall(service), std::move(options),
                                       QCoreApplication::instance(), std::move(done));
    };
    services.translateText = [&service](const QString& text, const std::optional<Configuration>& engine,
                                        Partial onPartial,
                                        std::function<void(const TranslationService::Result&)> done) {
        TranslationService::Call call;
        call.configuration = engine;
        call.userInitiated = true;
        call.records = true;
        call.onPartial = std::move(onPartial);
        service.translate(text, std::move(call), std::move(done));
    };
    services.providers = [] { return TranslationPreferences::providers(); };
    services.isReady = [](const Configuration& configuration) {
        return TranslationAvailability::isReady(configuration);
    };
    services.onDeviceSupported = [] { return TranslationAvailability::appleEngineSupported(); };
    services.onDeviceReachable = TranslationTargetReach::onDeviceReachable;
    services.lookUp = [dictionary](const QString& text,
                                   std::function<void(std::optional<NebrikCore::DictionaryEntry>)> done) {
        if (!dictionary) {
            done(std::nullopt);
            return;
        }
        dictionary->entry(text, std::move(done));
    };
    services.bilingualEntry = [dictionary](const NebrikCore::DictionaryEntry& entry, const QString& target,
                                           const std::optional<Configuration>& engine,
                                           std::function<void(NebrikCore::DictionaryEntry)> done) {
        if (!dictionary) {
            done(entry);
            return;
        }
        dictionary->bilingualEntry(entry, target, engine, std::move(done));
    };
    services.downloadPack = [downloader](const std::optional<QString>& source, const QString& target,
                                         std::function<void(std::optional<NebrikCore::TranslationError>)> done) {
        TranslationPackDownloader* made = downloader ? downloader() : nullptr;
        if (!made) {
            done(NebrikCore::TranslationError{NebrikCore::TranslationError::UnsupportedPair{source, target}});
            return;
        }
        if (source)
            AppleTranslationPacks::requestDownload(*made, *source, target, std::move(done));
        else
            made->download(std::nullopt, target, std::move(done));
    };
    services.sessionTargetOverride = [&service] { return service.sessionTargetOverride(); };
    services.setSessionTargetOverride = [&service](const QString& code) { service.setSessionTargetOverride(code); };
    services.scheduler = &service.scheduler();
    services.speaker = speaker;
    return services;
}

std::optional<TranslationCardServices::Configuration> TranslationCardServices::provider(const QString& id) const
{
    for (const Configuration& configuration : providers())
        if (configuration.id == id)
            return configuration;
    return std::nullopt;
}

QString TranslationCardServices::firstProviderID() const
{
    const QList<Configuration> engines = providers();
    return engines.isEmpty() ? QString() : engines.first().id;
}

bool TranslationCardServices::isAnyEngineReady() const
{
    const QList<Configuration> engines = providers();
    return std::any_of(engines.begin(), engines.end(),
                       [this](const Configuration& engine) { return isEngineReady(engine); });
}

}  // namespace NebrikShared
