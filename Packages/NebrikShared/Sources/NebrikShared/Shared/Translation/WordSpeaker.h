#pragma once
// The one speaker of words: reads a word or short text aloud with a voice for
// its language and publishes which text it is reading, so that one button can
// start the speech and, pressed again, stop it. A second text stops the first
// at once instead of queueing behind it.
//
// The synthesizer comes from a factory called at the first toggle: the real one
// lives in the speech module (espeak-ng and QAudioSink), opened then and not
// before. Without a module nothing is read and `speaking` stays none. Without a
// sound output the module reports the text as finished at once.
//
// Main thread: every call, every change of `speaking` and its signal. The
// synthesizer's end reports arrive as queued calls; a late report of a text
// that was stopped to make way for another leaves the new text's state alone.
#include "Platform/Speech/SpeechModule.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {

class WordSpeaker : public QObject {
    Q_OBJECT
public:
    using SynthesizerFactory = std::function<std::unique_ptr<Platform::SpeechSynthesizer>()>;

    explicit WordSpeaker(SynthesizerFactory factory = moduleSynthesizer(), QObject* parent = nullptr);
    ~WordSpeaker() override;

    // The text being read (trimmed), or none.
    const std::optional<QString>& speaking() const { return m_speaking; }
    // `speaking` equals the text exactly (not trimmed).
    bool isSpeaking(const QString& text) const;

    // Reads the trimmed text in the language resolved from `detected` (else
    // the text's script, else English); stops instead when that text is being
    // read. A blank text does nothing.
    void toggle(const QString& text, const std::optional<QString>& detected);
    void stop();

    // The voice for a language code, compared without regard to case: a
    // voice of exactly that language (the most suitable by espeak's priority,
    // then list order), else the first listed voice with a language that
    // begins with the code, else with its language subtag; none otherwise.
    static std::optional<Platform::SpeechVoice> voice(const QString& code, const QList<Platform::SpeechVoice>& voices);

    // The speech module's synthesizer; none without the module.
    static SynthesizerFactory moduleSynthesizer();

Q_SIGNALS:
    void speakingChanged();

private:
    Platform::SpeechSynthesizer* synthesizer();
    void setSpeaking(std::optional<QString> text);
    void ended(quint64 utterance);

    SynthesizerFactory m_factory;
    std::unique_ptr<Platform::SpeechSynthesizer> m_synthesizer;
    bool m_madeSynthesizer = false;
    std::optional<QList<Platform::SpeechVoice>> m_voices;
    std::optional<QString> m_speaking;
    // The utterance being read and the text it reads.
    quint64 m_nextUtterance = 1;
    QHash<quint64, QString> m_utterances;
};

}  // namespace NebrikShared
