#include "NebrikShared/Capture/Annotation/AnnotationTranslationAssembly.h"

#include "NebrikShared/Shared/Translation/CloudTranslationProvider.h"
#include "NebrikShared/Shared/Translation/DictionaryService.h"
#include "NebrikShared/Shared/Translation/SystemDictionary.h"
#include "NebrikShared/Shared/Translation/TranslationAvailability.h"
#include "NebrikShared/Shared/Translation/TranslationEngineSupport.h"
#include "NebrikShared/Shared/Translation/TranslationHistoryStore.h"
#include "NebrikShared/Shared/Translation/TranslationPackDownloader.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "NebrikShared/Shared/Translation/TranslationService.h"
#include "NebrikShared/Shared/Translation/TranslationTargetReach.h"
#include "NebrikShared/Shared/Translation/UI/TranslationPackDownloadWindow.h"
#include "NebrikShared/Shared/Translation/WordSpeaker.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Dictionary/WordNet.h"
#include "Platform/System/PackageKitInstaller.h"

namespace NebrikShared {

AnnotationTranslationAssembly::AnnotationTranslationAssembly(Options options, Platform::Scheduler& scheduler)
    : m_options(std::move(options))
{
    m_history = std::make_unique<TranslationHistoryStore>(TranslationHistoryStore::Options{m_options.historyFile,
                                                                                           m_options.ownsHistory
                                                                                               ? m_options.ownsHistory
                                                                                               : [] { return false; }},
                                                          scheduler);
    TranslationPreferences::setHistoryPruner([store = m_history.get()](int days) { store->prune(days); });
    // Engines are made per call; the network module opens at the first cloud request.
    CloudTranslationProvider::Services cloud;
    cloud.clock = &scheduler;
    m_engines = std::make_unique<TranslationEngineSupport>(cloud);
    TranslationService::Dependencies translation;
    translation.engine = [engines = m_engines.get()](const NebrikCore::TranslationProviderConfiguration& configuration,
                                                     bool userInitiated) {
        return TranslationAvailability::engine(configuration, userInitiated, *engines);
    };
    translation.history = m_history.get();
    translation.onDeviceInstead = TranslationTargetReach::onDeviceInstead;
    m_service = std::make_unique<TranslationService>(translation, scheduler);
    m_wordNet = std::make_unique<Platform::WordNet>();
    m_systemDictionary = std::make_unique<SystemDictionary>(*m_wordNet);
    m_dictionary =
        std::make_unique<DictionaryService>(DictionaryService::standardDependencies(*m_systemDictionary, *m_service),
                                            scheduler);
    m_speaker = std::make_unique<WordSpeaker>();
}

AnnotationTranslationAssembly::~AnnotationTranslationAssembly()
{
    TranslationPreferences::setHistoryPruner(nullptr);
}

TranslationPackDownloader* AnnotationTranslationAssembly::packDownloader()
{
    // A missing pair is installed through the window that names its package
    // (and asks PackageKit where it runs), made with its system-bus connection
    // at the first need.
    if (!m_packDownloader) {
        Q_ASSERT(m_options.windowStack);
        m_packageInstaller = std::make_unique<Platform::PackageKitInstaller>();
        m_packDownloader =
            std::make_unique<TranslationPackDownloader>(TranslationPackDownloadWindow::factory(m_options.pasteboard,
                                                                                               *m_options.windowStack),
                                                        TranslationPackDownloader::installedEngine(),
                                                        m_packageInstaller.get());
    }
    return m_packDownloader.get();
}

AnnotationTranslationServices AnnotationTranslationAssembly::services()
{
    return AnnotationTranslationServices::standard(
        *m_service, m_dictionary.get(), [this] { return packDownloader(); }, m_options.pasteboard);
}

}  // namespace NebrikShared
