#include "TestSupport/NullSinkServer.h"

#include "TestSupport/TestSupport.h"

namespace TestSupport {

NullSinkServer::NullSinkServer(const QString& folder, int timeoutMs) : m_socket(folder + QStringLiteral("/pulse.sock"))
{
    m_process.setProgram(QStringLiteral("pulseaudio"));
    m_process.setArguments({"--daemonize=no", "-n", "--exit-idle-time=-1", "--disable-shm=yes",
                            "--load=module-null-sink sink_name=stikto_null",
                            "--load=module-native-protocol-unix auth-anonymous=1 socket=" + m_socket});
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start();
    m_ready = m_process.waitForStarted(timeoutMs) &&
              waitUntil([&] { return pactl({"info"}).contains(QLatin1String("Server Name")); }, timeoutMs);
    if (m_ready) {
        m_events.start(QStringLiteral("pactl"), {QStringLiteral("--server"), server(), QStringLiteral("subscribe")});
        m_ready = m_events.waitForStarted(timeoutMs);
    }
}

int NullSinkServer::sinkInputsOpened()
{
    m_events.waitForReadyRead(50);
    m_eventText += m_events.readAllStandardOutput();
    return int(m_eventText.count("'new' on sink-input"));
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
