#pragma once
// Speech over libespeak-ng, played through QtMultimedia's QAudioSink. Both live
// in libstikto-speech.so, opened by the first call that needs speech (a word
// read aloud, a pronunciation written out), never at launch. Without the
// module, speech() answers nullptr and callers go without.
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace Platform {

struct SpeechVoice {
    struct Language {
        // As espeak writes it: "en-us", "cmn", "zh".
        QString code;
        // Lower is more suitable for the language.
        int priority = 5;
        friend bool operator==(const Language&, const Language&) = default;
    };
    // What selects the voice ("gmw/en-US").
    QString identifier;
    QString name;
    // The first is the voice's own language.
    QList<Language> languages;
    friend bool operator==(const SpeechVoice&, const SpeechVoice&) = default;
};

// One speaker: reads one text at a time. Main thread for every call and
// callback; synthesis runs on a thread of the module.
class SpeechSynthesizer {
public:
    virtual ~SpeechSynthesizer() = default;
    // Stops what is being read (its onEnded says cancelled) and reads the text
    // with the voice (the default voice for an empty identifier).
    virtual void speak(quint64 utterance, const QString& text, const QString& voiceIdentifier) = 0;
    // Stops at once; the utterance being read ends as cancelled.
    virtual void stop() = 0;
    virtual bool isSpeaking() const = 0;
    // The installed voices, in espeak's order; MBROLA voices are left out (they
    // need data espeak does not carry).
    virtual QList<SpeechVoice> voices() = 0;

    // An utterance ended: finished (played to its end, or at once when there is
    // no sound output) or cancelled. Queued to the main thread.
    std::function<void(quint64 utterance, bool finished)> onEnded;
    // The first samples of an utterance reached the sound output.
    std::function<void(quint64 utterance)> onFirstAudio;
};

class SpeechModule {
public:
    virtual ~SpeechModule() = default;
    virtual std::unique_ptr<SpeechSynthesizer> createSynthesizer() = 0;
    // The text's pronunciation in IPA by the voice of the language ("en"),
    // empty when espeak has none. Any thread.
    virtual QString ipa(const QString& text, const QString& language) = 0;
};

namespace SpeechModules {

SpeechModule* speech();

inline constexpr char kSpeechModule[] = "stikto-speech";
inline constexpr char kInstanceSymbol[] = "stiktoSpeechModuleInstance";

}  // namespace SpeechModules

}  // namespace Platform
