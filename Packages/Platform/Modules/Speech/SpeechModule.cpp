// The speech module: libespeak-ng synthesises on a thread of the module and a
// QAudioSink plays the samples. Built as a module of its own and opened on the
// first use of speech, so neither library is loaded at launch.
//
// espeak keeps one global state (its voice, its buffers): every call into it
// holds g_espeak.
#include "Platform/Speech/SpeechModule.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QByteArray>
#include <QElapsedTimer>
#include <QIODevice>
#include <QMediaDevices>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

#include <espeak-ng/speak_lib.h>

namespace {

std::mutex g_espeak;
int g_sampleRate = 0;

// Under g_espeak. Synchronous output: espeak_Synth returns once the text is
// synthesised, having handed every block of samples to the callback on the
// calling thread.
bool initialised()
{
    static const bool ok = [] {
        g_sampleRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr, espeakINITIALIZE_DONT_EXIT);
        return g_sampleRate > 0;
    }();
    return ok;
}

// Samples of one utterance, written by the synthesis thread and read by the
// main thread.
struct Utterance {
    quint64 id = 0;
    QByteArray text;
    QByteArray voice;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> synthesised{false};
    std::mutex lock;
    QByteArray pending;
};

int receiveSamples(short* samples, int count, espeak_EVENT* events)
{
    auto* utterance = events ? static_cast<Utterance*>(events->user_data) : nullptr;
    if (!utterance)
        return 0;
    if (samples && count > 0) {
        const std::lock_guard guard(utterance->lock);
        utterance->pending.append(reinterpret_cast<const char*>(samples), qsizetype(count) * 2);
    }
    return utterance->cancelled ? 1 : 0;
}

void synthesise(Utterance& utterance)
{
    const std::lock_guard guard(g_espeak);
    if (!initialised() || utterance.cancelled)
        return;
    espeak_SetSynthCallback(receiveSamples);
    if (utterance.voice.isEmpty() || espeak_SetVoiceByName(utterance.voice.constData()) != EE_OK)
        espeak_SetVoiceByName("en");
    espeak_Synth(utterance.text.constData(), size_t(utterance.text.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                 nullptr, &utterance);
}

QList<Platform::SpeechVoice> listVoices()
{
    const std::lock_guard guard(g_espeak);
    QList<Platform::SpeechVoice> voices;
    if (!initialised())
        return voices;
    const espeak_VOICE** list = espeak_ListVoices(nullptr);
    for (; list && *list; ++list) {
        const espeak_VOICE* voice = *list;
        Platform::SpeechVoice entry;
        entry.identifier = QString::fromUtf8(voice->identifier);
        entry.name = QString::fromUtf8(voice->name);
        // Pairs of a priority byte and a language, ended by a zero priority.
        for (const char* at = voice->languages; at && *at;) {
            const int priority = static_cast<unsigned char>(*at++);
            const QString code = QString::fromUtf8(at);
            at += qstrlen(at) + 1;
            if (!code.isEmpty())
                entry.languages.append({code, priority});
        }
        // MBROLA voices need their own data and fail without it.
        if (!entry.identifier.startsWith(QLatin1String("mb/")))
            voices.append(entry);
    }
    return voices;
}

// The samples of the utterance being read, pulled by the sink on the main
// thread while the synthesis thread appends to them.
//
// Never at its end: when a source at its end runs dry, Qt 6.4's PulseAudio
// sink asks the server to drain the stream and leaves that request pointing at
// itself; a reply that comes after the sink is gone writes into freed memory
// (a crash, a corrupted heap, a process hung on a lock). A source that is never
// at its end makes running dry a plain underrun, and the end of the text is
// ours to find (`EspeakSynthesizer::pump`).
class UtteranceSource final : public QIODevice {
public:
    UtteranceSource() { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }

    void setUtterance(std::shared_ptr<Utterance> utterance) { m_utterance = std::move(utterance); }
    // Samples synthesised and not yet pulled.
    qsizetype pending() const
    {
        if (!m_utterance)
            return 0;
        const std::lock_guard guard(m_utterance->lock);
        return m_utterance->pending.size();
    }
    // Wakes a sink that stopped pulling when it found nothing.
    void announce() { Q_EMIT readyRead(); }

    bool isSequential() const override { return true; }
    // Asked on the sound server's thread too.
    bool atEnd() const override { return false; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (!m_utterance)
            return 0;
        const std::lock_guard guard(m_utterance->lock);
        QByteArray& pending = m_utterance->pending;
        // Whole samples only.
        const qsizetype count = qsizetype(std::min<qint64>(maxSize, pending.size())) & ~qsizetype(1);
        if (count <= 0)
            return 0;
        std::memcpy(data, pending.constData(), size_t(count));
        pending.remove(0, count);
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::shared_ptr<Utterance> m_utterance;
};

class EspeakSynthesizer final : public QObject, public Platform::SpeechSynthesizer {
public:
    EspeakSynthesizer()
    {
        m_pool.setMaxThreadCount(1);
        m_pump.setInterval(10);
        connect(&m_pump, &QTimer::timeout, this, [this] { pump(); });
    }

    ~EspeakSynthesizer() override
    {
        onEnded = nullptr;
        onFirstAudio = nullptr;
        stop();
        m_pool.waitForDone();
    }

    void speak(quint64 id, const QString& text, const QString& voiceIdentifier) override
    {
        stop();
        auto utterance = std::make_shared<Utterance>();
        utterance->id = id;
        utterance->text = text.toUtf8();
        utterance->voice = voiceIdentifier.toUtf8();
        m_current = utterance;
        m_started = false;
        m_drained.invalidate();

        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (!device.isNull()) {
            QAudioFormat format;
            format.setSampleRate(kSampleRate);
            format.setChannelCount(1);
            format.setSampleFormat(QAudioFormat::Int16);
            m_source.setUtterance(utterance);
            m_sink = std::make_unique<QAudioSink>(device, format);
            m_sink->start(&m_source);
            if (m_sink->error() != QAudio::NoError || m_sink->state() == QAudio::StoppedState)
                closeSink();
        }
        if (!m_sink) {
            // No sound output: the text counts as read.
            utterance->cancelled = true;
            end(utterance, true);
            return;
        }
        m_pool.start([utterance] {
            synthesise(*utterance);
            utterance->synthesised = true;
        });
        m_pump.start();
    }

    void stop() override
    {
        std::shared_ptr<Utterance> utterance = std::move(m_current);
        m_current.reset();
        m_pump.stop();
        closeSink();
        if (utterance) {
            utterance->cancelled = true;
            end(utterance, false);
        }
    }

    bool isSpeaking() const override { return m_current != nullptr; }

    QList<Platform::SpeechVoice> voices() override { return listVoices(); }

private:
    static constexpr int kSampleRate = 22050;

    // The sink is out of reach before it goes: closing it turns the event
    // loop, which may come back here.
    void closeSink()
    {
        std::unique_ptr<QAudioSink> sink = std::move(m_sink);
        if (sink)
            sink->stop();
        sink.reset();
        m_source.setUtterance(nullptr);
    }

    void end(const std::shared_ptr<Utterance>& utterance, bool finished)
    {
        if (m_current == utterance) {
            m_current.reset();
            m_pump.stop();
            closeSink();
        }
        QMetaObject::invokeMethod(
            this,
            [this, id = utterance->id, finished] {
                if (onEnded)
                    onEnded(id, finished);
            },
            Qt::QueuedConnection);
    }

    // Keeps the sink pulling while samples come, and ends the utterance once
    // everything has been played.
    void pump()
    {
        const std::shared_ptr<Utterance> utterance = m_current;
        if (!utterance || !m_sink)
            return;
        const bool synthesised = utterance->synthesised;
        const qsizetype left = m_source.pending();
        if (left > 0)
            m_source.announce();
        if (!m_started && m_sink->bytesFree() < m_sink->bufferSize()) {
            m_started = true;
            if (onFirstAudio)
                onFirstAudio(utterance->id);
        }
        const bool drained = synthesised && left == 0;
        if (drained && !m_drained.isValid())
            m_drained.start();
        // Once everything is handed over, the sink's buffer plays out within
        // its own length: a sound server that never reports the buffer empty
        // under load does not keep the word "being read" for ever.
        const qint64 bufferMs = qint64(m_sink->bufferSize()) * 1000 / (kSampleRate * 2);
        if (m_sink->error() == QAudio::OpenError || m_sink->error() == QAudio::FatalError ||
            (drained && (m_sink->bytesFree() >= m_sink->bufferSize() || m_drained.elapsed() > bufferMs + 300)))
            end(utterance, true);
    }

    QThreadPool m_pool;
    QTimer m_pump;
    std::shared_ptr<Utterance> m_current;
    // Before the sink, which reads it until it goes.
    UtteranceSource m_source;
    std::unique_ptr<QAudioSink> m_sink;
    bool m_started = false;
    // Since when every sample of the utterance has been handed to the sink.
    QElapsedTimer m_drained;
};

class EspeakModule final : public Platform::SpeechModule {
public:
    std::unique_ptr<Platform::SpeechSynthesizer> createSynthesizer() override
    {
        return std::make_unique<EspeakSynthesizer>();
    }

    QString ipa(const QString& text, const QString& language) override
    {
        const std::lock_guard guard(g_espeak);
        if (!initialised() || text.trimmed().isEmpty())
            return {};
        const QByteArray code = language.toUtf8();
        espeak_VOICE wanted{};
        wanted.languages = code.constData();
        if (espeak_SetVoiceByProperties(&wanted) != EE_OK)
            return {};
        const QByteArray utf8 = text.toUtf8();
        const void* at = utf8.constData();
        QString result;
        while (at) {
            const char* phonemes = espeak_TextToPhonemes(&at, espeakCHARS_UTF8, espeakPHONEMES_IPA);
            const QString clause = QString::fromUtf8(phonemes).trimmed();
            if (!clause.isEmpty()) {
                if (!result.isEmpty())
                    result.append(u' ');
                result.append(clause);
            }
        }
        return result;
    }
};

}  // namespace

extern "C" Q_DECL_EXPORT Platform::SpeechModule* stiktoSpeechModuleInstance()
{
    static EspeakModule module;
    return &module;
}
