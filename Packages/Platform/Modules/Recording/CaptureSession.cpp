#include "CaptureSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace R = Platform::Recording;

namespace {

using Platform::Recording::monotonicNs;

void sleepUntil(int64_t ns)
{
    const timespec deadline{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {}
}

}  // namespace

std::unique_ptr<OpenedSound> OpenedSound::open(bool systemAudio, bool microphone)
{
    auto sound = std::make_unique<OpenedSound>();
    sound->systemAudio = systemAudio;
    sound->microphone = microphone;
    // A source the server refuses (a missing monitor) fails the opening: the
    // picture is then recorded without sound and the person is told.
    sound->capture.setWaitsUntilRecording(true);
    sound->started = sound->capture.start(systemAudio, microphone, monotonicNs(), {}, &sound->error);
    if (!sound->started) {
        sound->unreachable = sound->capture.serverUnreachable();
        sound->capture.stop();
    }
    return sound;
}

std::unique_ptr<CaptureSession> CaptureSession::start(const Settings& settings, QString* error)
{
    std::unique_ptr<CaptureSession> session(new CaptureSession);
    if (!session->begin(settings, error)) {
        session->cancel();
        return nullptr;
    }
    return session;
}

CaptureSession::~CaptureSession()
{
    halt();
    if (m_sound)
        m_sound->capture.stop();
}

bool CaptureSession::begin(const Settings& settings, QString* error)
{
    // Taken first: it is this session's whatever becomes of the start.
    std::unique_ptr<OpenedSound> opened(static_cast<OpenedSound*>(settings.sound));
    m_settings = settings;
    m_settings.sound = nullptr;
    m_settings.writer.fps = R::clampedFps(settings.writer.fps);
    m_sourceRect = settings.sourceRect;
    m_onlyWindows.assign(settings.onlyWindows.begin(), settings.onlyWindows.end());
    const QSize size(m_settings.writer.width, m_settings.writer.height);
    if (!m_grabber.open(size, error))
        return false;
    m_startNs = monotonicNs();
    const bool wantsSound = m_settings.writer.systemAudio || m_settings.writer.microphone;
    if (wantsSound) {
        auto sink = [this](int source, const float* samples, int frames, int64_t position) {
            if (m_paused.load())
                return;
            // Sound from after the stop is no part of the recording, however
            // long the frames still waiting take to encode.
            frames = R::framesBefore(m_soundEnd.load(), position, frames);
            if (frames == 0)
                return;
            if (MovieWriter* writer = m_liveWriter.load())
                writer->appendAudio(source, samples, frames, position);
            if (m_settings.onAudioLevel) {
                const auto peak = R::peakLevel(samples, int64_t(frames) * 8, R::SampleFormat::float32);
                std::lock_guard lock(m_levelMutex);
                if (peak) {
                    if (const auto level = m_levels.offer(*peak, double(monotonicNs()) / 1e9))
                        m_settings.onAudioLevel(*level);
                }
            }
        };
        // Opened when the recording was armed, or now; opened for other
        // sources than these, it is opened again.
        if (!opened || opened->systemAudio != m_settings.writer.systemAudio ||
            opened->microphone != m_settings.writer.microphone) {
            if (opened)
                opened->capture.stop();
            opened = OpenedSound::open(m_settings.writer.systemAudio, m_settings.writer.microphone);
        }
        if (opened->started) {
            m_sound = std::move(opened);
            m_sound->capture.attach(sink, [onSound = m_settings.onSound](bool present) {
                if (onSound)
                    onSound(present ? R::SoundEvent::back : R::SoundEvent::lost);
            });
        } else {
            // The picture is recorded all the same; the person is told.
            std::fprintf(stderr, "[Nebrik] recording without sound: %s\n", qPrintable(opened->error));
            m_soundMissing = true;
            if (m_settings.onSound)
                m_settings.onSound(opened->unreachable ? R::SoundEvent::noServer : R::SoundEvent::noSound);
        }
    } else if (opened) {
        opened->capture.stop();
    }
    hasMicrophone = m_settings.writer.microphone && m_sound && m_sound->capture.hasMicrophone();
    if (m_settings.writer.microphone && !m_settings.writer.systemAudio && !m_soundMissing && !hasMicrophone &&
        m_settings.onSound)
        m_settings.onSound(R::SoundEvent::noMicrophone);
    R::WriterSettings writerSettings = m_settings.writer;
    writerSettings.microphone = hasMicrophone;
    writerSettings.systemAudio = m_settings.writer.systemAudio && !m_soundMissing;
    m_writer = MovieWriter::create(writerSettings, error);
    if (!m_writer)
        return false;
    m_liveWriter = m_writer.get();
    for (int i = 0; i < R::kFramePool; ++i) {
        m_pool.push_back(Slot{std::vector<uint8_t>(size_t(size.width()) * size_t(size.height()) * 4), 0});
        m_free.push_back(i);
    }
    // Slot 0 is now: the picture starts when asked, whether or not the sound
    // flows yet. Sound that comes later is placed at its time, after silence;
    // what came before is no part of the recording.
    m_startNs = monotonicNs();
    if (m_sound)
        m_sound->capture.setStart(m_startNs);
    m_grabThread = std::thread([this] { grabLoop(); });
    m_encodeThread = std::thread([this] { encodeLoop(); });
    return true;
}

void CaptureSession::grabLoop()
{
    R::FrameSlots slots(m_settings.writer.fps);
    for (int64_t slot = 0;; ++slot) {
        sleepUntil(m_startNs + slot * slots.period());
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                break;
        }
        slot = slots.catchUp(slot, monotonicNs() - m_startNs, m_paused.load());
        if (m_paused.load())
            continue;
        if (m_forceFrame.exchange(false))
            slots.owe();
        if (!slots.wants(m_grabber.changedSinceLastLook()))
            continue;
        int index = -1;
        QRect rect;
        std::vector<std::pair<uint32_t, QRect>> leftOut;
        {
            std::lock_guard lock(m_mutex);
            if (!m_free.empty()) {
                index = m_free.back();
                m_free.pop_back();
            }
            rect = m_sourceRect;
            leftOut = m_leftOut;
        }
        if (index < 0) {
            slots.dropped();
            continue;
        }
        const int64_t grabStart = monotonicNs();
        uint8_t* pixels = m_pool[size_t(index)].pixels.data();
        const bool grabbed = m_onlyWindows.empty()
                                 ? m_grabber.grab(rect, m_settings.showsCursor, pixels, leftOut)
                                 : m_grabber.grabWindows(rect, m_settings.showsCursor, pixels, m_onlyWindows);
        m_grabNs += monotonicNs() - grabStart;
        ++m_grabs;
        std::lock_guard lock(m_mutex);
        if (grabbed) {
            m_pool[size_t(index)].number = slot;
            m_full.push_back(index);
            m_wake.notify_all();
        } else {
            slots.dropped();
            m_free.push_back(index);
        }
    }
    std::lock_guard lock(m_mutex);
    m_dropped = slots.droppedCount();
    m_grabDone = true;
    m_wake.notify_all();
}

void CaptureSession::tellWriteError()
{
    if (m_errorTold.load())
        return;
    const QString error = m_writer->error();
    if (!error.isEmpty() && !m_errorTold.exchange(true) && m_settings.onRuntimeError)
        m_settings.onRuntimeError(error);
}

void CaptureSession::watchRoom(int64_t& lastLookNs)
{
    constexpr int64_t kEvery = 250'000'000;
    const int64_t now = monotonicNs();
    if (now - lastLookNs < kEvery)
        return;
    lastLookNs = now;
    if (!m_writer->checkRoom())
        tellWriteError();
}

void CaptureSession::encodeLoop()
{
    R::EncoderPace pace(m_settings.writer.fps);
    int64_t lastLook = 0;
    for (;;) {
        int index = -1;
        int waiting = 0;
        {
            std::unique_lock lock(m_mutex);
            // Woken at least four times a second to look at the disk, frames or none.
            m_wake.wait_for(lock, std::chrono::milliseconds(250), [this] { return !m_full.empty() || m_grabDone; });
            if (m_full.empty() && m_grabDone)
                break;
            if (!m_full.empty()) {
                waiting = int(m_full.size());
                index = m_full.front();
                m_full.pop_front();
            }
        }
        if (index < 0) {
            watchRoom(lastLook);
            continue;
        }
        // Frames piling up: the fastest preset until the queue drains.
        m_writer->setFastEncoding(pace.offer(waiting));
        const Slot& slot = m_pool[size_t(index)];
        m_writer->appendVideo(slot.pixels.data(), m_settings.writer.width * 4, slot.number);
        tellWriteError();
        watchRoom(lastLook);
        std::lock_guard lock(m_mutex);
        m_free.push_back(index);
    }
}

void CaptureSession::updateSourceRect(const QRect& rect)
{
    // The grabbing thread takes the newest rectangle at its next slot.
    std::lock_guard lock(m_mutex);
    m_sourceRect = QRect(rect.topLeft(), m_sourceRect.size());
}

void CaptureSession::setLeftOutWindows(const QList<QPair<uint32_t, QRect>>& windows)
{
    std::lock_guard lock(m_mutex);
    m_leftOut.clear();
    for (const auto& [window, bounds] : windows)
        m_leftOut.emplace_back(window, bounds);
}

int64_t CaptureSession::currentSlot() const
{
    return std::max<int64_t>(0, (monotonicNs() - m_startNs) / R::FrameSlots(m_settings.writer.fps).period());
}

void CaptureSession::pause()
{
    if (m_paused.load())
        return;
    m_pausedAt = currentSlot();
    m_paused = true;
}

void CaptureSession::resume()
{
    if (!m_paused.load())
        return;
    if (m_writer)
        m_writer->markPause(m_pausedAt.load(), currentSlot());
    m_forceFrame = true;
    m_paused = false;
}

void CaptureSession::halt()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        if (!m_grabThread.joinable())
            m_grabDone = true;
        m_wake.notify_all();
    }
    if (m_grabThread.joinable())
        m_grabThread.join();
    if (m_encodeThread.joinable())
        m_encodeThread.join();
}

R::WriterOutcome CaptureSession::stop(R::WriterCounts* counts, QString* error)
{
    // Stopped while paused, the movie ends where the pause began.
    const int64_t endSlot = m_paused.load() ? m_pausedAt.load() : currentSlot();
    m_soundEnd = endSlot * R::kSampleRate / m_settings.writer.fps;
    halt();
    if (m_sound)
        m_sound->capture.stop();
    m_liveWriter = nullptr;
    if (!m_writer) {
        *counts = {};
        return R::WriterOutcome::noFrames;
    }
    const auto [convert, encode] = m_writer->stageMicroseconds();
    const int switches = m_writer->encoderSwitches();
    const R::WriterOutcome outcome = m_writer->finish(counts, error, endSlot);
    counts->droppedFrames += m_dropped.load();
    const double frames = double(std::max<int64_t>(1, m_grabs.load()));
    const double written = double(std::max<int64_t>(1, counts->appendedFrames));
    std::fprintf(stderr,
                 "[Nebrik] recording stages per frame: grab %.2f ms, convert %.2f ms, encode %.2f ms; "
                 "encoder speed changes %d\n",
                 double(m_grabNs.load()) / 1e6 / frames, double(convert) / 1e3 / written,
                 double(encode) / 1e3 / written, switches);
    m_writer.reset();
    return outcome;
}

void CaptureSession::cancel()
{
    halt();
    if (m_sound)
        m_sound->capture.stop();
    m_liveWriter = nullptr;
    if (m_writer)
        m_writer->cancel();
    m_writer.reset();
}
