#pragma once
// What a translation card asks of the rest of the system: recognition, the
// picture and text paths of translation, whether an engine can run, the
// dictionary, the language-pack installer, the session's target, the clock,
// the pinch router and the live settings.
// The card's model gets one of these; tests give scripted fakes. Main thread:
// every function is called there and every completion comes back there (a
// partial text may come from any thread).
#include "NebrikCore/Translation/DictionaryEntry.h"
#include "NebrikCore/Translation/TextBlock.h"
#include "NebrikCore/Translation/TranslationError.h"
#include "NebrikCore/Translation/TranslationProviderConfiguration.h"
#include "NebrikShared/Capture/PictureTranslation/TranslationPipeline.h"
#include "NebrikShared/Shared/Translation/TranslationService.h"

#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <stop_token>

namespace Platform {
class Scheduler;
}

namespace NebrikShared {

class DictionaryService;
class LiveAppSettings;
class PinnedStickerMagnifyEventRouter;
class TranslationPackDownloader;
class WordSpeaker;

struct TranslationCardServices {
    using Configuration = NebrikCore::TranslationProviderConfiguration;
    using Blocks = QList<NebrikCore::TextBlock>;
    using Partial = std::function<void(const QString&)>;

    // The picture's text blocks, possibly none; `done` once unless `stop` is set.
    std::function<void(const QImage& image, std::stop_token stop, std::function<void(Blocks)> done)> recognize;
    // The blocks translated over their picture; `done` once unless `stop` is set.
    std::function<void(const Blocks& blocks, const QImage& image, const std::optional<Configuration>& engine,
                       Partial onPartial, std::stop_token stop, std::function<void(TranslationPipeline::Result)> done)>
        translateBlocks;
    // One text translated and recorded in the history; `done` once.
    std::function<void(const QString& text, const std::optional<Configuration>& engine, Partial onPartial,
                       std::function<void(const TranslationService::Result&)> done)>
        translateText;
    // The configured engines, in order.
    std::function<QList<Configuration>()> providers;
    std::function<bool(const Configuration&)> isReady;
    // Whether the on-device engine is installed at all.
    std::function<bool()> onDeviceSupported;
    // The offered targets the on-device engine's installed pairs translate a
    // language (any when unset) into; unset, it reaches every one.
    std::function<QStringList(const std::optional<QString>& source)> onDeviceReachable;
    // The dictionary entry of a text that is one word; `done` once.
    std::function<void(const QString& text, std::function<void(std::optional<NebrikCore::DictionaryEntry>)> done)>
        lookUp;
    std::function<void(const NebrikCore::DictionaryEntry& entry, const QString& target,
                       const std::optional<Configuration>& engine,
                       std::function<void(NebrikCore::DictionaryEntry)> done)>
        bilingualEntry;
    // Installs a missing pair; `done` once, with no error on success.
    std::function<void(const std::optional<QString>& source, const QString& target,
                       std::function<void(std::optional<NebrikCore::TranslationError>)> done)>
        downloadPack;
    std::function<std::optional<QString>()> sessionTargetOverride;
    std::function<void(const QString& code)> setSessionTargetOverride;
    // Times the ticker, the copy marks and the diagnostics runs.
    Platform::Scheduler* scheduler = nullptr;
    // Pronounces the words of dictionary entries; none: the card shows no entry.
    WordSpeaker* speaker = nullptr;
    // Offers touchpad pinches to a shown card; none: a pinch does not size its text.
    PinnedStickerMagnifyEventRouter* pinches = nullptr;
    // The settings the cards' theme follows; none: the default theme.
    LiveAppSettings* settings = nullptr;

    // The system's, over the given objects (which must outlive every card):
    // the pipeline and the service, the process's engines and preferences, the
    // dictionary (none: no entries) and the downloader `downloader` makes at
    // the first missing pair (none: a pair cannot be installed), and the
    // speaker of the dictionary's words.
    static TranslationCardServices standard(TranslationService& service, DictionaryService* dictionary,
                                            std::function<TranslationPackDownloader*()> downloader,
                                            WordSpeaker* speaker = nullptr);

    // The configured engine of that id, if any.
    std::optional<Configuration> provider(const QString& id) const;
    // The first configured engine's id; empty when there is none.
    QString firstProviderID() const;
    // Whether the engine can translate now (set up, with its key when it needs one).
    bool isEngineReady(const Configuration& engine) const { return !isReady || isReady(engine); }
    bool isAnyEngineReady() const;
};

}  // namespace NebrikShared
