#include "NebrikShared/Capture/Annotation/AnnotationTranslationServices.h"

#include "NebrikPasteboard/OwnPasteboardLedger.h"
#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "NebrikShared/Shared/Translation/AppleTranslationPacks.h"
#include "NebrikShared/Shared/Translation/DictionaryService.h"
#include "NebrikShared/Shared/Translation/TranslationAvailability.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "NebrikShared/Shared/Translation/TranslationPackDownloader.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "NebrikShared/Shared/Translation/TranslationService.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QCoreApplication>

#include <memory>
#include <utility>

namespace NebrikShared {

AnnotationTranslationServices
AnnotationTranslationServices::standard(TranslationService& service, DictionaryService* dictionary,
                                        std::function<TranslationPackDownloader*()> downloader,
                                        Platform::Pasteboard* pasteboard)
{
    AnnotationTranslationServices services;
    services.run = [&service](const QImage& image, const std::optional<Configuration>& engine, std::stop_token stop,
                              std::function<void(TranslationPipeline::Result)> done) {
        // The results are guarded by the caller and the stop token, so the
        // application is the context: a closed editor still hears its end.
        QObject* context = QCoreApplication::instance();
        TranslationPipeline::recognize(
            image, context,
            TranslationDiagnostics::carryingCurrentRun([&service, image, engine, stop, context, done = std::move(done)](
                                                           QList<NebrikCore::TextBlock> blocks) mutable {
                if (stop.stop_requested())
                    return;
                TranslationPipeline::Options options;
                options.configuration = engine;
                options.userInitiated = true;
                options.stop = stop;
                TranslationPipeline::translate(blocks, image, TranslationPipeline::serviceCall(service),
                                               std::move(options), context, std::move(done));
            }));
    };
    services.isAvailable = [] { return TranslationAvailability::isAvailable(); };
    services.unavailableReasonKey = [] { return TranslationAvailability::unavailableReasonKey(); };
    services.onDeviceSupported = [] { return TranslationAvailability::appleEngineSupported(); };
    services.installedTargets = [](const QString& source) {
        const std::optional<Configuration> engine = TranslationAvailability::providerForNewTranslation();
        QStringList targets;
        for (const QString& code : TranslationPreferences::offeredLanguages()) {
            // The on-device engine has the pairs whose packages are installed;
            // an engine of a service has them all.
            if (engine && (!engine->isAppleOnDevice() ||
                           AppleTranslationPacks::status(source, code) == AppleTranslationPacks::Status::installed))
                targets.append(code);
        }
        return targets;
    };
    services.providers = [] { return TranslationPreferences::providers(); };
    services.isReady = [](const Configuration& configuration) {
        return TranslationAvailability::isReady(configuration);
    };
    services.setSessionTargetOverride = [&service](const QString& code) { service.setSessionTargetOverride(code); };
    services.lookUp = [dictionary](const QString& word,
                                   std::function<void(std::optional<NebrikCore::DictionaryEntry>)> done) {
        if (!dictionary) {
            done(std::nullopt);
            return;
        }
        dictionary->entry(word, std::move(done));
    };
    services.downloadPack = [downloader](const std::optional<QString>& source, const QString& target,
                                         std::function<void(std::optional<NebrikCore::TranslationError>)> done) {
        TranslationPackDownloader* made = downloader ? downloader() : nullptr;
        if (!made) {
            done(NebrikCore::TranslationError{NebrikCore::TranslationError::UnsupportedPair{source, target}});
            return;
        }
        made->download(source, target, std::move(done));
    };
    services.copyText = [pasteboard](const QString& text) {
        if (pasteboard)
            OwnPasteboard::write(NebrikPasteboard::OwnPasteboardWrite::derived, text, *pasteboard);
    };
    return services;
}

}  // namespace NebrikShared
