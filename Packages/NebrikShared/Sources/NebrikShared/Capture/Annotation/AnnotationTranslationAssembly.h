#pragma once
// The translation services of a process, assembled once: the translation
// history of the data folder (written only while the owner predicate holds;
// the translation preferences prune it while it lives), the engines, the one
// translation service, the dictionary (WordNet with bilingual entries through
// the service), the speaker of words, and the language-pair installer made at
// the first missing pair. The annotation editors of the process, the stickers'
// and the capture toolkit's, translate through services(). Main thread.
#include "NebrikShared/Capture/Annotation/AnnotationTranslationServices.h"

#include <QString>
#include <functional>
#include <memory>

namespace Platform {
class PackageKitInstaller;
class Pasteboard;
class Scheduler;
class WindowStack;
class WordNet;
}  // namespace Platform

namespace NebrikShared {

class DictionaryService;
class SystemDictionary;
class TranslationEngineSupport;
class TranslationHistoryStore;
class TranslationPackDownloader;
class TranslationService;
class WordSpeaker;

class AnnotationTranslationAssembly {
public:
    struct Options {
        // The history file; empty: nothing is written.
        QString historyFile;
        // Whether this process may write the history now.
        std::function<bool()> ownsHistory;
        // Where the editors' copies go; none: nothing is copied.
        Platform::Pasteboard* pasteboard = nullptr;
        // Where the window that installs a missing pair stacks; required.
        Platform::WindowStack* windowStack = nullptr;
    };

    AnnotationTranslationAssembly(Options options, Platform::Scheduler& scheduler);
    ~AnnotationTranslationAssembly();
    AnnotationTranslationAssembly(const AnnotationTranslationAssembly&) = delete;
    AnnotationTranslationAssembly& operator=(const AnnotationTranslationAssembly&) = delete;

    // What an annotation editor translates with.
    AnnotationTranslationServices services();

    TranslationHistoryStore& history() const { return *m_history; }
    TranslationService& service() const { return *m_service; }
    // The engines the service makes, for a settings page's connection test.
    TranslationEngineSupport& engines() const { return *m_engines; }
    DictionaryService& dictionary() const { return *m_dictionary; }
    WordSpeaker& speaker() const { return *m_speaker; }
    // Made at the first language pair a picture's translation misses.
    TranslationPackDownloader* packDownloader();

private:
    Options m_options;
    std::unique_ptr<TranslationHistoryStore> m_history;
    std::unique_ptr<TranslationEngineSupport> m_engines;
    // Declared after what it uses, so it goes first (waiting for its engine calls).
    std::unique_ptr<TranslationService> m_service;
    std::unique_ptr<Platform::WordNet> m_wordNet;
    std::unique_ptr<SystemDictionary> m_systemDictionary;
    // After the translation service and the dictionary it uses, so it goes first.
    std::unique_ptr<DictionaryService> m_dictionary;
    std::unique_ptr<WordSpeaker> m_speaker;
    std::unique_ptr<Platform::PackageKitInstaller> m_packageInstaller;
    // After the installer it asks, so it goes first.
    std::unique_ptr<TranslationPackDownloader> m_packDownloader;
};

}  // namespace NebrikShared
