#include "NebrikShared/Capture/Recording/AudioRecordingController.h"

#include "NebrikShared/Capture/Kit/CaptureSaveFolder.h"
#include "NebrikShared/Shared/Settings/AppSettings.h"
#include "Platform/Concurrency/InFlightWork.h"

#include <algorithm>

namespace NebrikShared {

AudioRecordingController::AudioRecordingController(AudioRecordingPorts ports) : m_ports(std::move(ports))
{
    if (!m_ports.background)
        m_ports.background = [](std::function<void()> work) { work(); };
}

AudioRecordingController::~AudioRecordingController()
{
    *m_alive = false;
    m_ticker.cancel();
}

std::function<void(std::function<void()>)> AudioRecordingController::poster() const
{
    // Safe to call from the background: holds no reference to the controller.
    return [scheduler = m_ports.scheduler, alive = m_alive](std::function<void()> work) {
        scheduler->after(0, [alive, work = std::move(work)] {
            if (*alive)
                work();
        });
    };
}

void AudioRecordingController::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void AudioRecordingController::start(const AppSettings& settings)
{
    if (m_state != State::idle)
        return;
    m_maxSeconds = double(std::max<qint64>(settings.audioRecordingMaxMinutes, 0)) * 60;
    m_waveform = WaveformAccumulator(WaveformAccumulator::defaultCapacity);
    m_lastFinished.reset();
    m_keptPartialFile.clear();
    m_keptNothing = false;
    const QString movie = m_ports.newMovie(m_ports.scheduler->now());

    std::shared_ptr<AudioRecordingEngine> engine = m_ports.makeEngine();
    engine->onAudioLevel = [this, alive = m_alive, scheduler = m_ports.scheduler](float level) {
        scheduler->after(0, [this, alive, level] {
            if (!*alive)
                return;
            m_waveform.add(level);
            Q_EMIT audioLevel(level);
        });
    };
    engine->onSoundServer = [this, alive = m_alive, scheduler = m_ports.scheduler,
                             weak = std::weak_ptr<AudioRecordingEngine>(engine)](bool present) {
        scheduler->after(0, [this, alive, weak, present] {
            // Only the running recording's server is news.
            if (!*alive || !weak.lock() || weak.lock() != m_engine)
                return;
            Q_EMIT soundServerChanged(present);
        });
    };
    m_engine = engine;
    m_movie = movie;
    setState(State::recording);
    startTicking();

    const AudioWriterQuality quality = writerQuality(settings.audioRecordingQuality);
    const bool systemAudio = settings.audioRecordingCapturesSystemAudio;
    const std::optional<QString> device = settings.audioRecordingInputDeviceID;
    m_ports.background(
        [this, post = poster(), recover = m_ports.recoverLeftovers, engine, movie, quality, systemAudio, device] {
            if (recover)
                recover();
            try {
                engine->start(movie, quality, true, systemAudio, device);
            } catch (const RecordingError& error) {
                post([this, engine, error] {
                    if (m_engine == engine) {
                        m_ticker.cancel();
                        m_engine.reset();
                        setState(State::idle);
                    }
                    Q_EMIT failed(error);
                });
            }
        });
}

void AudioRecordingController::startTicking()
{
    m_ticker.cancel();
    m_ticker = m_ports.scheduler->after(1.0, [this, alive = m_alive] {
        if (*alive)
            tick();
    });
    Q_EMIT ticked(elapsed());
}

void AudioRecordingController::tick()
{
    if (m_state != State::recording)
        return;
    const double now = elapsed();
    Q_EMIT ticked(now);
    // A full disk takes nothing more: what reached it is kept at once.
    if ((m_maxSeconds > 0 && now >= m_maxSeconds) || m_engine->writeFailed()) {
        stop(Ending::keep);
        return;
    }
    m_ticker = m_ports.scheduler->after(1.0, [this, alive = m_alive] {
        if (*alive)
            tick();
    });
}

void AudioRecordingController::togglePause()
{
    switch (m_state) {
    case State::idle: return;
    case State::recording:
        m_engine->pause();
        m_ticker.cancel();
        setState(State::paused);
        return;
    case State::paused:
        m_engine->resume();
        startTicking();
        setState(State::recording);
        return;
    }
}

void AudioRecordingController::toggle(const AppSettings& settings)
{
    if (m_state != State::idle)
        stop(Ending::keep);
    else
        start(settings);
}

void AudioRecordingController::stop(Ending ending)
{
    if (m_state == State::idle || !m_engine)
        return;
    m_ticker.cancel();
    const double duration = m_engine->capturedDuration();
    const QList<float> samples = liveWaveform();
    std::shared_ptr<AudioRecordingEngine> engine = std::move(m_engine);
    setState(State::idle);
    if (ending == Ending::discard) {
        m_ports.background(
            [engine, hold = Platform::InFlightWork::begin(QStringLiteral("audio discard"))] { engine->cancel(); });
        return;
    }
    // A quit waits for the file to be finished, delivered and announced.
    m_ports.background([this, post = poster(), engine, movie = m_movie, duration, samples, ports = m_ports,
                        hold = Platform::InFlightWork::begin(QStringLiteral("audio finish"))] {
        QDateTime finished;
        try {
            std::optional<RecordingError> cut;
            try {
                engine->stop();
            } catch (const RecordingError& error) {
                // Writing failed on the way (a full disk): the movie holds
                // what reached the disk, which is delivered.
                if (error.kind() != RecordingError::Kind::writerFailed)
                    throw;
                cut = error;
            }
            // Cut before any of it reached the disk: an empty file is no recording.
            if (cut && ports.removeIfEmpty && ports.removeIfEmpty(movie)) {
                post([this, error = *cut, hold] {
                    m_keptNothing = true;
                    Q_EMIT failed(error);
                });
                return;
            }
            finished = ports.scheduler->now();
            QString file;
            try {
                file = ports.deliver(movie, finished);
            } catch (const RecordingError&) {
                if (cut)
                    throw *cut;
                throw;
            }
            double kept = duration;
            if (cut && ports.heldSeconds)
                kept = ports.heldSeconds(file).value_or(duration);
            post([this, file, samples, kept, writeError = cut ? cut->description() : QString(), hold] {
                m_lastFinished = Finished{file, samples, kept, writeError};
                Q_EMIT this->finished(file);
            });
        } catch (const std::exception& thrown) {
            const auto* recording = dynamic_cast<const RecordingError*>(&thrown);
            const RecordingError error =
                recording ? *recording : RecordingError::writerFailed(QString::fromUtf8(thrown.what()));
            // What the engine or the delivery left of the movie is kept, when anything is.
            const QString kept = ports.keep ? ports.keep(movie, finished) : QString();
            post([this, error, kept, hold] {
                m_keptPartialFile = kept;
                Q_EMIT failed(error);
            });
        }
    });
}

void AudioRecordingController::confirmDiscard(QWidget* window, std::function<void()> then)
{
    if (m_state == State::idle)
        return;
    if (m_state == State::recording)
        togglePause();
    m_ports.askDiscard(window, [this, alive = m_alive, then = std::move(then)](bool discard) {
        if (!*alive)
            return;
        if (discard) {
            stop(Ending::discard);
            if (then)
                then();
        } else if (m_state == State::paused) {
            togglePause();
        }
    });
}

std::optional<QList<float>> AudioRecordingController::waveform(const QString& file) const
{
    if (m_lastFinished && m_lastFinished->url == file)
        return m_lastFinished->waveform;
    return std::nullopt;
}

std::optional<double> AudioRecordingController::duration(const QString& file) const
{
    if (m_lastFinished && m_lastFinished->url == file)
        return m_lastFinished->duration;
    return std::nullopt;
}

QString AudioRecordingController::menuTitleKey(std::optional<State> state)
{
    return !state || *state == State::idle ? QStringLiteral("menu.recordAudio")
                                           : QStringLiteral("menu.recordAudioStop");
}

QString AudioRecordingController::stateName(State state)
{
    switch (state) {
    case State::idle: return QStringLiteral("idle");
    case State::recording: return QStringLiteral("recording");
    case State::paused: return QStringLiteral("paused");
    }
    return {};
}

}  // namespace NebrikShared
