// Dictionary look-ups and words read aloud.
// Goals: a WordNet look-up warm ≤ 1 ms and cold (a reader that opens its files
// first) ≤ 20 ms; the time from asking for a word to its first samples reaching
// the sound output ≤ 1.2 × the espeak-ng command writing the same word to a
// WAV file, paired in the same run. The speech benchmark plays into a
// PulseAudio null sink of its own.
#include "NebrikShared/Shared/Translation/SystemDictionary.h"
#include "Platform/Dictionary/WordNet.h"
#include "Platform/Speech/SpeechModule.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

const QStringList kWords = {QStringLiteral("run"),   QStringLiteral("geese"), QStringLiteral("running"),
                            QStringLiteral("boxes"), QStringLiteral("light"), QStringLiteral("translation")};

void BM_WordNetLookupCold(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        const Platform::WordNet wordNet;
        const NebrikShared::SystemDictionary dictionary(wordNet, {});
        benchmark::DoNotOptimize(dictionary.entry(kWords[i++ % kWords.size()]));
    }
}
BENCHMARK(BM_WordNetLookupCold)->Unit(benchmark::kMillisecond);

void BM_WordNetLookupWarm(benchmark::State& state)
{
    const Platform::WordNet wordNet;
    const NebrikShared::SystemDictionary dictionary(wordNet, {});
    benchmark::DoNotOptimize(dictionary.entry(u"run"));
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(dictionary.entry(kWords[i++ % kWords.size()]));
}
BENCHMARK(BM_WordNetLookupWarm)->Unit(benchmark::kMicrosecond);

// A PulseAudio server with one null sink for the life of the program.
class NullSink {
public:
    NullSink()
    {
        const QString socket = m_folder.filePath(QStringLiteral("pulse.sock"));
        m_server.start(QStringLiteral("pulseaudio"),
                       {"--daemonize=no", "-n", "--exit-idle-time=-1", "--disable-shm=yes",
                        "--load=module-null-sink sink_name=bench_null",
                        "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket});
        m_server.waitForStarted(10000);
        qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
        for (int i = 0; i < 100; ++i) {
            QProcess info;
            info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
            info.waitForFinished(5000);
            if (info.exitCode() == 0)
                break;
            QThread::msleep(50);
        }
    }
    ~NullSink()
    {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }

private:
    QTemporaryDir m_folder;
    QProcess m_server;
};

void BM_FirstAudioOfAWord(benchmark::State& state)
{
    static NullSink sink;
    Platform::SpeechModule* module = Platform::SpeechModules::speech();
    if (!module) {
        state.SkipWithError("the speech module is missing");
        return;
    }
    std::unique_ptr<Platform::SpeechSynthesizer> synthesizer = module->createSynthesizer();
    quint64 heard = 0;
    synthesizer->onFirstAudio = [&](quint64 utterance) { heard = utterance; };
    quint64 utterance = 0;
    for (auto _ : state) {
        ++utterance;
        synthesizer->speak(utterance, QStringLiteral("run"), QStringLiteral("gmw/en"));
        const QDeadlineTimer deadline(10000);
        while (heard != utterance && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (heard != utterance) {
            state.SkipWithError("no audio reached the sound server");
            break;
        }
        state.PauseTiming();
        synthesizer->stop();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstAudioOfAWord)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the espeak-ng command writing the word to a WAV file.
void BM_EspeakCommandWritingTheWord(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString wav = folder.filePath(QStringLiteral("run.wav"));
    for (auto _ : state) {
        QProcess command;
        command.start(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), wav, QStringLiteral("run")});
        command.waitForFinished(10000);
        benchmark::DoNotOptimize(command.exitCode());
    }
}
BENCHMARK(BM_EspeakCommandWritingTheWord)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
