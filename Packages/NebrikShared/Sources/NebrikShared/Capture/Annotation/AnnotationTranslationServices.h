#pragma once
// What translate mode in the annotation editor asks of the rest of the
// system: the pipeline that reads and translates a picture, whether and with
// which engines translation can run, the session's target language, the
// dictionary, the language-pair installer and the clipboard. The editor gets
// one of these from its host; tests give fakes. Main thread: every function
// is called there and every completion comes back there.
#include "NebrikCore/Translation/DictionaryEntry.h"
#include "NebrikCore/Translation/TranslationError.h"
#include "NebrikCore/Translation/TranslationProviderConfiguration.h"
#include "NebrikShared/Capture/PictureTranslation/TranslationPipeline.h"

#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <stop_token>

namespace Platform {
class Pasteboard;
}

namespace NebrikShared {

class DictionaryService;
class TranslationPackDownloader;
class TranslationService;

struct AnnotationTranslationServices {
    using Configuration = NebrikCore::TranslationProviderConfiguration;

    // Recognises the picture's text and translates it with the engine (none:
    // the engine of a new translation), user-initiated. `done` comes once on
    // the main thread unless `stop` is set first. The caller's diagnostics
    // run is bound while this is called.
    std::function<void(const QImage& image, const std::optional<Configuration>& engine, std::stop_token stop,
                       std::function<void(TranslationPipeline::Result)> done)>
        run;
    std::function<bool()> isAvailable;
    // The localisation key that says why translation is unavailable.
    std::function<QString()> unavailableReasonKey;
    // Whether the on-device engine is installed at all.
    std::function<bool()> onDeviceSupported;
    // The offered languages the engine of a new translation can translate a
    // language into now, in menu order (none: no such knowledge).
    std::function<QStringList(const QString& source)> installedTargets;
    // The configured engines, in menu order.
    std::function<QList<Configuration>()> providers;
    // Whether an engine can translate now.
    std::function<bool(const Configuration&)> isReady;
    // The target every later translation of the process goes into.
    std::function<void(const QString& code)> setSessionTargetOverride;
    // The dictionary's entry of a word; `done` once.
    std::function<void(const QString& word, std::function<void(std::optional<NebrikCore::DictionaryEntry>)> done)>
        lookUp;
    // Installs the missing pair; `done` once, with no error on success.
    std::function<void(const std::optional<QString>& source, const QString& target,
                       std::function<void(std::optional<NebrikCore::TranslationError>)> done)>
        downloadPack;
    // Writes a text to the clipboard as a write of this program's own.
    std::function<void(const QString& text)> copyText;

    // The system's: the pipeline over the service, the availability and
    // preferences of the process, the dictionary when given (none: no
    // entries), the downloader `downloader` makes at the first missing pair
    // (none: a pair cannot be installed), and `pasteboard` for copies (none:
    // nothing is copied). The referenced objects must outlive every editor
    // using them.
    static AnnotationTranslationServices standard(TranslationService& service, DictionaryService* dictionary,
                                                  std::function<TranslationPackDownloader*()> downloader,
                                                  Platform::Pasteboard* pasteboard);
};

}  // namespace NebrikShared
