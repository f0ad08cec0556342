#pragma once
// A PulseAudio server of the test's own with one null sink, for the life of the
// object: a program given its server() plays into nothing, and pactl shows
// what it plays.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace TestSupport {

class NullSinkServer {
public:
    // The server's socket lives in the folder; waits up to `timeoutMs` for it.
    NullSinkServer(const QString& folder, int timeoutMs);
    ~NullSinkServer();
    NullSinkServer(const NullSinkServer&) = delete;
    NullSinkServer& operator=(const NullSinkServer&) = delete;

    bool isReady() const { return m_ready; }
    // For PULSE_SERVER.
    QString server() const { return QStringLiteral("unix:") + m_socket; }
    QString pactl(const QStringList& args) const;
    // How many playback streams were opened on the server so far: a short
    // sound may come and go between two looks at `pactl list sink-inputs`.
    int sinkInputsOpened();
    // A second null sink ("stikto_mic") whose monitor becomes the default
    // source: what is played into it is what a microphone would hear.
    bool addMicrophone();
    // Ends the server at once (SIGKILL), as a crash would; its clients lose
    // their connection.
    void kill();
    // Starts it again on the same socket, with the same null sink.
    bool relaunch(int timeoutMs);

private:
    void launch(int timeoutMs);
    void readEvents();

    QString m_folder;
    QString m_socket;
    QProcess m_process;
    QProcess m_events;
    QByteArray m_eventText;
    bool m_ready = false;
};

}  // namespace TestSupport
