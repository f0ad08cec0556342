#pragma once
// Runs recordings of sound alone, one at a time: the microphone, and the
// system sound when the settings ask, through an AudioRecordingEngine into a
// movie in the recordings-in-progress folder. Ticks the elapsed time once a
// second (the engine's recorded length, pauses left out), stops by itself at
// the settings' length limit or when its movie refuses sound (a full disk),
// keeps a live waveform of the levels, and at the end delivers the M4A (what
// reached the disk, when writing failed; nothing when none of it did) into the
// save folder or throws the recording away.
//
// Owns no window: the capture coordinator shows the bar and forwards these
// callbacks to it; the capture card asks for the waveform and length of the
// file it shows. A delivery that fails keeps the movie where keptPartialFile()
// says, so that the failure can name it. Main thread; the engine's start,
// stop and cancel run in order on the background the ports give.
#include "NebrikShared/Capture/PinnedContent/Audio/WaveformAccumulator.h"
#include "NebrikShared/Capture/Recording/AudioCaptureEngine.h"
#include "NebrikShared/Capture/Recording/RecordingError.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace NebrikShared {

struct AppSettings;

struct AudioRecordingPorts {
    std::function<std::shared_ptr<AudioRecordingEngine>()> makeEngine;
    // The ticker, and the way back to the main thread; required.
    Platform::Scheduler* scheduler = nullptr;
    // Runs work off the main thread, in the order given.
    std::function<void(std::function<void()>)> background;
    // A fresh movie for a recording that starts at `start`.
    std::function<QString(const QDateTime& start)> newMovie;
    // Delivers the movies earlier recordings left behind (a crash). Off the
    // main thread, before the engine starts.
    std::function<void()> recoverLeftovers;
    // Writes the M4A of a recorded movie, named by `finished`; its path.
    // Throws RecordingError. Off the main thread.
    std::function<QString(const QString& movie, const QDateTime& finished)> deliver;
    // Keeps the movie of a recording whose stop or delivery failed; where it
    // is now, empty when there is nothing left to keep. Off the main thread.
    std::function<QString(const QString& movie, const QDateTime& finished)> keep;
    // The seconds a delivered file truly holds, read back; none when it cannot
    // be read. Off the main thread.
    std::function<std::optional<double>(const QString& file)> heldSeconds;
    // Removes the movie of a recording cut short when none of it reached the
    // disk (with its start note); whether it did. Off the main thread.
    std::function<bool(const QString& movie)> removeIfEmpty;
    // Asks whether to throw the running recording away; answers once, on the
    // main thread.
    std::function<void(QWidget* window, std::function<void(bool discard)> answer)> askDiscard;
};

class AudioRecordingController final : public QObject {
    Q_OBJECT
public:
    enum class State { idle, recording, paused };
    enum class Ending { keep, discard };
    struct Finished {
        QString url;
        QList<float> waveform;
        double duration = 0;
        // Why writing stopped early (a full disk): the file holds what reached
        // the disk, `duration` long. Empty for a whole recording.
        QString writeError;
    };

    explicit AudioRecordingController(AudioRecordingPorts ports);
    ~AudioRecordingController();

    // The capture toolkit's controller, over the real engine and the toolkit's
    // defaults; the program stops when no toolkit was made.
    static AudioRecordingController& shared();

    void start(const AppSettings& settings);
    void stop(Ending ending);
    void togglePause();
    void toggle(const AppSettings& settings);
    // Pauses while the question is open; a confirmed discard stops with
    // `discard` and runs `then`, any other answer resumes.
    void confirmDiscard(QWidget* window, std::function<void()> then = {});

    State state() const { return m_state; }
    bool isRecording() const { return m_state != State::idle; }
    double elapsed() const { return m_engine ? m_engine->capturedDuration() : 0; }
    QList<float> liveWaveform() const { return m_waveform.samples(); }
    const std::optional<Finished>& lastFinished() const { return m_lastFinished; }
    std::optional<QList<float>> waveform(const QString& file) const;
    std::optional<double> duration(const QString& file) const;
    // The movie a failed delivery kept, empty when none was.
    const QString& keptPartialFile() const { return m_keptPartialFile; }
    // The last failure was writing that failed before any of the recording
    // reached the disk: nothing was delivered, nor kept.
    bool keptNothing() const { return m_keptNothing; }

    static QString menuTitleKey(std::optional<State> state);
    static QString stateName(State state);

Q_SIGNALS:
    // Several may listen (the coordinator, the bar). A change of the state,
    // never to the state it had.
    void stateChanged(NebrikShared::AudioRecordingController::State state);
    // The elapsed time: at once when ticking starts, then every second.
    void ticked(double elapsed);
    // Every input level report, on the main thread.
    void audioLevel(float level);
    // The finished M4A file.
    void finished(const QString& file);
    // Starting, stopping or finishing failed.
    void failed(const NebrikShared::RecordingError& error);
    // The sound server went away while recording (false; silence is recorded
    // meanwhile) or came back (true).
    void soundServerChanged(bool present);

private:
    void setState(State state);
    void startTicking();
    void tick();
    // Runs work on the main thread while the controller lives.
    std::function<void(std::function<void()>)> poster() const;

    AudioRecordingPorts m_ports;
    State m_state = State::idle;
    std::shared_ptr<AudioRecordingEngine> m_engine;
    // The running recording's movie.
    QString m_movie;
    Platform::ScheduledAction m_ticker;
    WaveformAccumulator m_waveform{WaveformAccumulator::defaultCapacity};
    std::optional<Finished> m_lastFinished;
    QString m_keptPartialFile;
    bool m_keptNothing = false;
    double m_maxSeconds = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace NebrikShared
