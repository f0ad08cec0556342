#include "TestSupport/NullSinkServer.h"

#include "TestSupport/TestSupport.h"

#include <QProcessEnvironment>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace TestSupport {

namespace {

// The server and its listener end with the test process, also when it
// crashes: left behind, they would live on and keep open the pipes the test
// runner reads, so that the test is reported only at the runner's time limit.
void endWithThisProcess(QProcess& process)
{
    process.setChildProcessModifier([parent = ::getpid()] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(1);
    });
}

}  // namespace

NullSinkServer::NullSinkServer(const QString& folder, int timeoutMs)
    : m_folder(folder), m_socket(folder + QStringLiteral("/pulse.sock"))
{
    launch(timeoutMs);
}

void NullSinkServer::launch(int timeoutMs)
{
    // Nothing of the server's outside the folder: servers of tests that run at
    // once share HOME, and may share XDG_RUNTIME_DIR, where a second server
    // would find the first one's pid file and refuse to start.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_folder + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("PULSE_STATE_PATH"), m_folder + QStringLiteral("/state"));
    m_process.setProcessEnvironment(environment);
    endWithThisProcess(m_process);
    m_process.setProgram(QStringLiteral("pulseaudio"));
    m_process.setArguments(
        {"--daemonize=no", "-n", "--exit-idle-time=-1", "--disable-shm=yes", "--use-pid-file=no",
         "--load=module-null-sink sink_name=stikto_null",
         "--load=module-native-protocol-unix auth-anonymous=1 auth-cookie-enabled=0 socket=" + m_socket});
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start();
    m_ready = m_process.waitForStarted(timeoutMs) &&
              waitUntil([&] { return pactl({"info"}).contains(QLatin1String("Server Name")); }, timeoutMs);
    if (!m_ready)
        return;
    endWithThisProcess(m_events);
    m_eventText.clear();
    m_events.start(QStringLiteral("pactl"), {QStringLiteral("--server"), server(), QStringLiteral("subscribe")});
    // Listening once it reports another client coming: a stream opened before
    // then would go unseen.
    const auto listening = [&] {
        pactl({"info"});
        readEvents();
        return m_eventText.contains("on client");
    };
    m_ready = m_events.waitForStarted(timeoutMs) && waitUntil(listening, timeoutMs);
}

void NullSinkServer::kill()
{
    m_events.kill();
    m_events.waitForFinished(5000);
    m_process.kill();
    m_process.waitForFinished(5000);
    m_ready = false;
}

bool NullSinkServer::relaunch(int timeoutMs)
{
    kill();
    launch(timeoutMs);
    return m_ready;
}

void NullSinkServer::readEvents()
{
    m_events.waitForReadyRead(50);
    m_eventText += m_events.readAllStandardOutput();
}

int NullSinkServer::sinkInputsOpened()
{
    readEvents();
    return int(m_eventText.count("'new' on sink-input"));
}

bool NullSinkServer::addMicrophone()
{
    pactl({"load-module", "module-null-sink", "sink_name=stikto_mic"});
    pactl({"load-module", "module-remap-source", "master=stikto_mic.monitor", "source_name=stikto_microphone"});
    pactl({"set-default-source", "stikto_microphone"});
    pactl({"set-default-sink", "stikto_null"});
    return pactl({"info"}).contains(QLatin1String("Default Source: stikto_microphone"));
}

NullSinkServer::~NullSinkServer()
{
    m_events.kill();
    m_events.waitForFinished(5000);
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
}

QString NullSinkServer::pactl(const QStringList& args) const
{
    return QString::fromUtf8(run(QStringLiteral("pactl"), QStringList{"--server", server()} + args).out);
}

}  // namespace TestSupport
