// The capture settings pages.
// - The first build of each page, warm (another page of the kind was built
//   before): from nothing to the page laid out at its size (goal: at most
//   30 ms each). The device lists are empty here; listing is measured apart.
// - Listing ten sound sources as the audio page does when it shows, from a
//   sound server of the benchmark's own, beside `pactl list short sources` of
//   the same server in the same run (goal: at most 20 ms).
//
// Needs a display: scripts/bench runs it on the test desktop.
#include "NebrikShared/Capture/Recording/AudioCaptureEngine.h"
#include "NebrikShared/Capture/Settings/CaptureSettingsServices.h"
#include "NebrikShared/Capture/Settings/UI/SettingsAudioPage.h"
#include "NebrikShared/Capture/Settings/UI/SettingsPinPage.h"
#include "NebrikShared/Capture/Settings/UI/SettingsRecordingPage.h"
#include "NebrikShared/Capture/Settings/UI/SettingsScreenshotPage.h"
#include "NebrikShared/Shared/Settings/SettingsNavigator.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <memory>

using namespace NebrikShared;

namespace {

CaptureSettingsServices quietServices(Platform::UserDefaults& defaults)
{
    CaptureSettingsServices services = CaptureSettingsServices::system(nullptr);
    services.defaults = &defaults;
    services.cameras = [] { return QList<std::pair<QString, QString>>{}; };
    services.microphones = [] { return QList<std::pair<QString, QString>>{}; };
    return services;
}

template <typename Page>
void BM_FirstPageBuild(benchmark::State& state)
{
    Platform::UserDefaults defaults;
    SettingsState<AppSettings> record(AppSettings::defaultSettings());
    SettingsNavigator navigator(Platform::Scheduler::shared());
    const CaptureSettingsServices services = quietServices(defaults);
    {
        Page warm(record.binding(), &navigator, services);
        warm.resize(700, 600);
        warm.ensurePolished();
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto page = std::make_unique<Page>(record.binding(), &navigator, services);
        page->resize(700, 600);
        page->widget()->adjustSize();
        benchmark::DoNotOptimize(page->widget()->sizeHint());
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        page.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK_TEMPLATE(BM_FirstPageBuild, SettingsScreenshotPage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FirstPageBuild, SettingsRecordingPage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FirstPageBuild, SettingsAudioPage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FirstPageBuild, SettingsPinPage)->UseManualTime()->Unit(benchmark::kMillisecond);

// A sound server with ten null sources, for the life of the object.
class TenSources {
public:
    TenSources()
    {
        m_server.setProgram(QStringLiteral("pulseaudio"));
        const QString socket = m_dir.path() + QStringLiteral("/native");
        m_server.setArguments(
            {"--daemonize=no", "-n", "--exit-idle-time=-1", "--disable-shm=yes", "--use-pid-file=no",
             "--load=module-null-sink sink_name=bench_null",
             "--load=module-native-protocol-unix auth-anonymous=1 auth-cookie-enabled=0 socket=" + socket});
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_dir.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        m_server.setProcessEnvironment(environment);
        m_server.start();
        for (int i = 0; i < 200 && !QFileInfo::exists(socket); ++i)
            QThread::msleep(25);
        m_address = QStringLiteral("unix:") + socket;
        for (int i = 0; i < 10; ++i)
            pactl({"load-module", "module-null-source", QStringLiteral("source_name=bench_mic_%1").arg(i)});
        qputenv("PULSE_SERVER", m_address.toUtf8());
    }
    ~TenSources()
    {
        qunsetenv("PULSE_SERVER");
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
    }
    QByteArray pactl(const QStringList& arguments) const
    {
        QProcess process;
        process.start(QStringLiteral("pactl"), QStringList{"--server", m_address} + arguments);
        process.waitForFinished(10000);
        return process.readAllStandardOutput();
    }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_address;
};

void BM_ListTenSoundSources(benchmark::State& state)
{
    TenSources sources;
    const std::shared_ptr<SoundServer> server = SoundServer::pulseAudio();
    if (AudioCaptureEngine::availableMicrophones(*server).size() < 10) {
        state.SkipWithError("the sound server has fewer than ten sources");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(AudioCaptureEngine::availableMicrophones(*server));
}
BENCHMARK(BM_ListTenSoundSources)->Unit(benchmark::kMillisecond);

void BM_ListTenSoundSourcesWithPactl(benchmark::State& state)
{
    TenSources sources;
    for (auto _ : state)
        benchmark::DoNotOptimize(sources.pactl({"list", "short", "sources"}));
}
BENCHMARK(BM_ListTenSoundSourcesWithPactl)->Unit(benchmark::kMillisecond);

}  // namespace
