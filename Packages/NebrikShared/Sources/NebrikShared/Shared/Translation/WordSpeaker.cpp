#include "NebrikShared/Shared/Translation/WordSpeaker.h"

#include "NebrikCore/Translation/SpeechLanguage.h"
#include "Platform/Text/UnicodeText.h"

namespace NebrikShared {

WordSpeaker::WordSpeaker(SynthesizerFactory factory, QObject* parent) : QObject(parent), m_factory(std::move(factory))
{}

WordSpeaker::~WordSpeaker()
{
    if (m_synthesizer)
        m_synthesizer->onEnded = nullptr;
}

WordSpeaker::SynthesizerFactory WordSpeaker::moduleSynthesizer()
{
    return []() -> std::unique_ptr<Platform::SpeechSynthesizer> {
        Platform::SpeechModule* module = Platform::SpeechModules::speech();
        return module ? module->createSynthesizer() : nullptr;
    };
}

Platform::SpeechSynthesizer* WordSpeaker::synthesizer()
{
    if (!m_madeSynthesizer) {
        m_madeSynthesizer = true;
        if (m_factory)
            m_synthesizer = m_factory();
        if (m_synthesizer)
            m_synthesizer->onEnded = [this](quint64 utterance, bool) { ended(utterance); };
    }
    return m_synthesizer.get();
}

bool WordSpeaker::isSpeaking(const QString& text) const
{
    return m_speaking && *m_speaking == text;
}

void WordSpeaker::toggle(const QString& text, const std::optional<QString>& detected)
{
    const QString trimmed = Platform::UnicodeText::trimmed(text);
    if (trimmed.isEmpty())
        return;
    if (m_speaking && *m_speaking == trimmed) {
        stop();
        return;
    }
    Platform::SpeechSynthesizer* speech = synthesizer();
    if (!speech)
        return;
    if (speech->isSpeaking())
        speech->stop();
    const QString language = NebrikCore::SpeechLanguage::resolve(detected, trimmed);
    if (!m_voices)
        m_voices = speech->voices();
    const std::optional<Platform::SpeechVoice> chosen = voice(language, *m_voices);
    const quint64 utterance = m_nextUtterance++;
    m_utterances.insert(utterance, trimmed);
    setSpeaking(trimmed);
    speech->speak(utterance, trimmed, chosen ? chosen->identifier : QString());
}

void WordSpeaker::stop()
{
    if (m_synthesizer)
        m_synthesizer->stop();
    setSpeaking(std::nullopt);
}

void WordSpeaker::ended(quint64 utterance)
{
    const QString text = m_utterances.take(utterance);
    if (m_speaking && *m_speaking == text)
        setSpeaking(std::nullopt);
}

void WordSpeaker::setSpeaking(std::optional<QString> text)
{
    if (m_speaking == text)
        return;
    m_speaking = std::move(text);
    Q_EMIT speakingChanged();
}

std::optional<Platform::SpeechVoice> WordSpeaker::voice(const QString& code, const QList<Platform::SpeechVoice>& voices)
{
    const QString wanted = code.toLower();
    if (wanted.isEmpty())
        return std::nullopt;
    const Platform::SpeechVoice* best = nullptr;
    int bestPriority = 0;
    for (const Platform::SpeechVoice& candidate : voices) {
        for (const Platform::SpeechVoice::Language& language : candidate.languages) {
            if (language.code.toLower() == wanted && (!best || language.priority < bestPriority)) {
                best = &candidate;
                bestPriority = language.priority;
            }
        }
    }
    if (best)
        return *best;
    const auto firstWithPrefix = [&](const QString& prefix) -> std::optional<Platform::SpeechVoice> {
        for (const Platform::SpeechVoice& candidate : voices) {
            for (const Platform::SpeechVoice::Language& language : candidate.languages) {
                if (language.code.toLower().startsWith(prefix))
                    return candidate;
            }
        }
        return std::nullopt;
    };
    if (std::optional<Platform::SpeechVoice> found = firstWithPrefix(wanted))
        return found;
    QString base = wanted;
    for (const QString& piece : wanted.split(u'-')) {
        if (!piece.isEmpty()) {
            base = piece;
            break;
        }
    }
    return firstWithPrefix(base);
}

}  // namespace NebrikShared
