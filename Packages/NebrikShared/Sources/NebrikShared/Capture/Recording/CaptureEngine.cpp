#include "NebrikShared/Capture/Recording/CaptureEngine.h"

#include "NebrikShared/Capture/Recording/RecordingError.h"
#include "NebrikShared/Shared/System/LogCategory.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Recording/RecordingModuleLoader.h"
#include "Platform/Recording/RecordingTiming.h"
#include "Platform/X11/X11WindowList.h"
#include "Platform/X11/X11WorkerConnection.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLocale>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <unistd.h>

namespace NebrikShared {

namespace R = Platform::Recording;

void SourceRectUpdates::update(const QRectF& rect)
{
    m_pending = rect;
    applyNext();
}

void SourceRectUpdates::applyNext()
{
    if (m_applying || !m_pending)
        return;
    const QRectF rect = *m_pending;
    m_pending.reset();
    m_applying = true;
    m_apply(rect, [this] {
        m_applying = false;
        applyNext();
    });
}

OwnWindowAdmissions::OwnWindowAdmissions(Platform::Scheduler& scheduler, Listing listing)
    : m_scheduler(scheduler), m_listing(std::move(listing))
{}

void OwnWindowAdmissions::request(const QList<uint32_t>& windows, std::function<void(const Outcome&)> done)
{
    const uint64_t generation = ++m_generation;
    std::weak_ptr<bool> alive = m_alive;
    m_scheduler.after(0, [this, alive, generation, windows, done = std::move(done)] {
        if (alive.lock())
            look(generation, 0, windows, done);
    });
}

void OwnWindowAdmissions::look(uint64_t generation, int pass, const QList<uint32_t>& windows,
                               const std::function<void(const Outcome&)>& done)
{
    if (generation != m_generation)
        return;
    Outcome outcome;
    outcome.requested = int(windows.size());
    const std::optional<QList<uint32_t>> listed = m_listing();
    if (!listed) {
        outcome.error = QStringLiteral("the window list cannot be read");
    } else {
        for (const uint32_t window : windows)
            if (listed->contains(window))
                outcome.present.append(window);
        if (outcome.present.size() < windows.size() && pass == 0) {
            std::weak_ptr<bool> alive = m_alive;
            m_scheduler.after(0.12, [this, alive, generation, windows, done] {
                if (alive.lock())
                    look(generation, 1, windows, done);
            });
            return;
        }
    }
    if (done)
        done(outcome);
}

namespace {

const R::ModuleEntryPoints& module()
{
    const auto* points = R::entryPoints();
    if (!points)
        throw RecordingError(RecordingError::Kind::writerSetupFailed);
    return *points;
}

// Runs on the main thread while the engine lives.
void onMain(std::weak_ptr<bool> weak, std::function<void()> call)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak, call = std::move(call)] {
            if (weak.lock())
                call();
        },
        Qt::QueuedConnection);
}

QList<Platform::X11WindowInfo> ownWindows(Platform::X11::WorkerConnection& worker)
{
    QList<Platform::X11WindowInfo> own;
    for (const Platform::X11WindowInfo& info : Platform::X11WindowList::read(worker))
        if (info.pid == int64_t(getpid()))
            own.append(info);
    return own;
}

// Client and frame ids of the program's windows; nullopt without a connection
// to read them on.
std::optional<QList<uint32_t>> listedOwnWindows(Platform::X11::WorkerConnection& worker)
{
    if (!worker.connection())
        return std::nullopt;
    QList<uint32_t> listed;
    for (const Platform::X11WindowInfo& info : ownWindows(worker))
        listed << info.client << info.frame;
    return listed;
}

QString rectText(const QRectF& r)
{
    const QLocale c = QLocale::c();
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(c.toString(r.x()), c.toString(r.y()), c.toString(r.width()), c.toString(r.height()));
}

}  // namespace

// Opened on a worker thread; whoever comes last of the opening and the one
// letting go closes it.
struct CaptureEngine::EarlySound {
    std::mutex mutex;
    std::condition_variable opened;
    bool done = false;
    bool dropped = false;
    void* handle = nullptr;
};

CaptureEngine::CaptureEngine(int fps, bool showsCursor, bool capturesSystemAudio, bool capturesMic,
                             Platform::Scheduler& scheduler, Platform::X11::WorkerConnection& worker)
    : m_scheduler(scheduler)
    , m_worker(worker)
    , m_fps(R::clampedFps(fps))
    , m_asked{showsCursor, capturesSystemAudio, capturesMic}
{}

CaptureEngine::~CaptureEngine()
{
    cancel();
    dropSound();
}

void CaptureEngine::openSound()
{
    if (m_sound || m_session || m_startPending || (!m_asked.systemAudio && !m_asked.microphone))
        return;
    const R::ModuleEntryPoints* points = R::entryPoints();
    if (!points)
        return;
    m_sound = std::make_shared<EarlySound>();
    QThreadPool::globalInstance()->start(
        [sound = m_sound, points, system = m_asked.systemAudio, microphone = m_asked.microphone] {
            void* handle = points->soundOpen(system, microphone);
            std::unique_lock lock(sound->mutex);
            if (sound->dropped) {
                lock.unlock();
                points->soundClose(handle);
                return;
            }
            sound->handle = handle;
            sound->done = true;
            sound->opened.notify_all();
        });
}

void* CaptureEngine::takeSound(const std::shared_ptr<EarlySound>& sound)
{
    if (!sound)
        return nullptr;
    std::unique_lock lock(sound->mutex);
    sound->opened.wait(lock, [&] { return sound->done || sound->dropped; });
    return std::exchange(sound->handle, nullptr);
}

void CaptureEngine::dropSound()
{
    const std::shared_ptr<EarlySound> sound = std::exchange(m_sound, nullptr);
    if (!sound)
        return;
    void* handle = nullptr;
    {
        std::lock_guard lock(sound->mutex);
        sound->dropped = true;
        handle = std::exchange(sound->handle, nullptr);
        sound->opened.notify_all();
    }
    if (handle)
        module().soundClose(handle);
}

QRect CaptureEngine::rootRectOf(const QRectF& sourceRect) const
{
    return QRect(int(std::lround((m_displayOrigin.x() + sourceRect.x()) * m_scale)),
                 int(std::lround((m_displayOrigin.y() + sourceRect.y()) * m_scale)), m_pixelSize.width(),
                 m_pixelSize.height());
}

void CaptureEngine::plan(const RecordingTarget& target, const QString& moviePath, R::CaptureSettings& settings)
{
    const QRectF screenRect = target.screenRect();
    const std::optional<QRectF> source = target.sourceRect();
    const QRectF qtRect = Platform::ScreenGeometry::toQt(screenRect);
    const QSizeF points = source ? source->size() : screenRect.size();
    m_scale = target.scale() > 0 && std::isfinite(target.scale()) ? target.scale() : 1.0;
    m_pixelSize = QSize(RecordingGeometry::evenPixels(points.width(), m_scale),
                        RecordingGeometry::evenPixels(points.height(), m_scale));
    m_displayOrigin = qtRect.topLeft() - (source ? source->topLeft() : QPointF());
    m_rootRect = rootRectOf(source.value_or(QRectF(QPointF(), points)));
    qCInfo(lcShared).noquote() << QStringLiteral("[Nebrik] recording capture: %1x%2px @%3fps, scale %4, sourceRect %5")
                                      .arg(m_pixelSize.width())
                                      .arg(m_pixelSize.height())
                                      .arg(m_fps)
                                      .arg(QLocale::c().toString(m_scale))
                                      .arg(source ? rectText(*source) : QStringLiteral("full display"));

    settings.writer.path = moviePath;
    settings.writer.width = m_pixelSize.width();
    settings.writer.height = m_pixelSize.height();
    settings.writer.fps = m_fps;
    settings.writer.systemAudio = m_asked.systemAudio;
    settings.writer.microphone = m_asked.microphone;
    settings.writer.writeLimit = writeLimit;
    settings.sourceRect = m_rootRect;
    if (const auto* window = std::get_if<RecordingTarget::Window>(&target.value)) {
        // The window's own picture, from its top-level frame, followed as it moves.
        for (const Platform::X11WindowInfo& info : Platform::X11WindowList::read(m_worker))
            if (info.client == window->id || info.frame == window->id)
                m_followedFrame = info.frame;
        if (!m_followedFrame)
            throw RecordingError(RecordingError::Kind::windowNotFound);
        settings.onlyWindows = {m_followedFrame};
    }
    settings.showsCursor = m_asked.showsCursor;
    // Weak: the recording holds these, and must not keep a gone engine "alive".
    const std::weak_ptr<bool> alive = m_alive;
    settings.onRuntimeError = [alive, this](const QString& error) {
        onMain(alive, [this, error] { Q_EMIT runtimeError(error); });
    };
    settings.onAudioLevel = [alive, this](float level) {
        onMain(alive, [this, level] {
            if (onAudioLevel)
                onAudioLevel(level);
        });
    };
    settings.onSound = [alive, this](Platform::Recording::SoundEvent event) {
        onMain(alive, [this, event] { Q_EMIT soundEvent(RecordingSoundEvent(int(event))); });
    };
}

QString recordingSoundNoticeKey(RecordingSoundEvent event)
{
    switch (event) {
    case RecordingSoundEvent::noServer: return QStringLiteral("record.toast.noSoundServer");
    case RecordingSoundEvent::noMicrophone: return QStringLiteral("record.toast.noMicrophone");
    case RecordingSoundEvent::noSound: return QStringLiteral("record.toast.noSound");
    case RecordingSoundEvent::lost: return QStringLiteral("record.toast.soundLost");
    case RecordingSoundEvent::back: return QStringLiteral("record.toast.soundBack");
    }
    return {};
}

void CaptureEngine::adopt(void* session, const QString& moviePath, bool hasMicrophone)
{
    m_session = session;
    m_hasMicrophone = hasMicrophone;
    m_moviePath = moviePath;
    m_admissions =
        std::make_unique<OwnWindowAdmissions>(m_scheduler, [&worker = m_worker] { return listedOwnWindows(worker); });
    // The program's windows come and go (a toast): looked at four times a second.
    refreshLeftOutWindows();
    auto* timer = new QTimer;
    m_refresh.reset(timer);
    QObject::connect(timer, &QTimer::timeout, [this] { refreshLeftOutWindows(); });
    timer->start(250);
    const std::weak_ptr<bool> alive = m_alive;
    m_updates = std::make_unique<SourceRectUpdates>([this, alive](const QRectF& rect, std::function<void()> done) {
        if (m_session)
            module().captureUpdateSourceRect(m_session, rootRectOf(rect));
        // The grab takes it at its next slot; the next update may follow then.
        onMain(alive, std::move(done));
    });
}

void CaptureEngine::start(const RecordingTarget& target, const QString& moviePath)
{
    const auto& m = module();
    R::CaptureSettings settings;
    plan(target, moviePath, settings);
    settings.sound = takeSound(std::exchange(m_sound, nullptr));
    QString error;
    bool hasMicrophone = false;
    void* session = m.captureStart(settings, &error, &hasMicrophone);
    if (!session)
        throw RecordingError::writerFailed(error);
    adopt(session, moviePath, hasMicrophone);
}

void CaptureEngine::startInBackground(const RecordingTarget& target, const QString& moviePath,
                                      std::function<void(std::optional<QString> error)> done)
{
    auto settings = std::make_shared<R::CaptureSettings>();
    try {
        plan(target, moviePath, *settings);
    } catch (const std::exception& error) {
        onMain(m_alive, [done, message = QString::fromUtf8(error.what())] { done(message); });
        return;
    }
    m_startPending = true;
    std::weak_ptr<bool> weak = m_alive;
    QThreadPool::globalInstance()->start(
        [this, weak, settings, moviePath, sound = std::exchange(m_sound, nullptr), done = std::move(done)]() mutable {
            QString error;
            bool hasMicrophone = false;
            void* session = nullptr;
            settings->sound = takeSound(sound);
            try {
                session = module().captureStart(*settings, &error, &hasMicrophone);
                if (!session)
                    error = QString::fromUtf8(RecordingError::writerFailed(error).what());
            } catch (const std::exception& failure) {
                error = QString::fromUtf8(failure.what());
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this, weak, session, error, hasMicrophone, moviePath, done = std::move(done)] {
                    if (!weak.lock()) {
                        if (session)
                            module().captureCancel(session);
                        return;
                    }
                    m_startPending = false;
                    if (session)
                        adopt(session, moviePath, hasMicrophone);
                    // Taken first: the owner may let the engine go while it is told.
                    const std::function<void()> next = std::exchange(m_afterStart, nullptr);
                    done(session ? std::nullopt : std::optional<QString>(error));
                    if (next && weak.lock())
                        next();
                },
                Qt::QueuedConnection);
        });
}

void CaptureEngine::updateSourceRect(const QRectF& sourceRect)
{
    if (m_session && m_updates)
        m_updates->update(sourceRect);
}

void CaptureEngine::includeOwnWindows(const QList<uint32_t>& windows, std::function<void(const QString& error)> done)
{
    if (!m_session || !m_admissions || windows.isEmpty())
        return;
    // The admissions go with the session, so an outcome never reaches a
    // recording that has ended.
    m_admissions->request(windows, [this, done = std::move(done)](const OwnWindowAdmissions::Outcome& outcome) {
        if (outcome.error) {
            qCWarning(lcShared).noquote()
                << QStringLiteral("[Nebrik] recording filter unchanged: %1").arg(*outcome.error);
            if (done)
                done(*outcome.error);
            return;
        }
        m_admitted = outcome.present;
        refreshLeftOutWindows();
        qCInfo(lcShared).noquote() << QStringLiteral("[Nebrik] recording filter now admits %1/%2 overlay windows")
                                          .arg(outcome.present.size())
                                          .arg(outcome.requested);
        if (done)
            done(QString());
    });
}

void CaptureEngine::refreshLeftOutWindows()
{
    if (!m_session)
        return;
    if (m_followedFrame) {
        for (const Platform::X11WindowInfo& info : Platform::X11WindowList::read(m_worker)) {
            if (info.frame == m_followedFrame && info.bounds.topLeft() != m_rootRect.topLeft()) {
                m_rootRect.moveTopLeft(info.bounds.topLeft());
                module().captureUpdateSourceRect(m_session, m_rootRect);
            }
        }
        return;
    }
    QList<QPair<uint32_t, QRect>> leftOut;
    for (const Platform::X11WindowInfo& info : ownWindows(m_worker))
        if (!m_admitted.contains(info.client) && !m_admitted.contains(info.frame))
            leftOut.append({info.frame, info.bounds});
    module().captureSetLeftOutWindows(m_session, leftOut);
}

void CaptureEngine::pause()
{
    if (m_session)
        module().capturePause(m_session);
}

void CaptureEngine::resume()
{
    if (m_session)
        module().captureResume(m_session);
}

void* CaptureEngine::release()
{
    m_updates.reset();
    m_refresh.reset();
    m_admissions.reset();
    return std::exchange(m_session, nullptr);
}

namespace {

CaptureEngine::Result finished(void* session, const QString& moviePath)
{
    R::WriterCounts counts;
    QString error;
    const R::WriterOutcome outcome = module().captureStop(session, &counts, &error);
    qCInfo(lcShared).noquote() << QStringLiteral("[Nebrik] recording finished: %1 frames, %2 dropped, %3s")
                                      .arg(counts.appendedFrames)
                                      .arg(counts.droppedFrames)
                                      .arg(QLocale::c().toString(counts.duration));
    switch (outcome) {
    case R::WriterOutcome::noFrames: throw RecordingError(RecordingError::Kind::noFramesCaptured);
    case R::WriterOutcome::failed: throw RecordingError::writerFailed(error);
    case R::WriterOutcome::completed: break;
    }
    return {moviePath, counts.duration, counts.appendedFrames, counts.droppedFrames};
}

}  // namespace

CaptureEngine::Result CaptureEngine::stop()
{
    if (!m_session)
        throw RecordingError(RecordingError::Kind::noFramesCaptured);
    return finished(release(), m_moviePath);
}

void CaptureEngine::cancel()
{
    if (void* session = release())
        module().captureCancel(session);
}

void CaptureEngine::stopInBackground(std::function<void(std::optional<Result>, QString)> done)
{
    if (m_startPending) {
        m_afterStart = [this, done = std::move(done)]() mutable { stopInBackground(std::move(done)); };
        return;
    }
    if (!m_session) {
        onMain(m_alive, [done] {
            done(std::nullopt, QString::fromUtf8(RecordingError(RecordingError::Kind::noFramesCaptured).what()));
        });
        return;
    }
    std::weak_ptr<bool> weak = m_alive;
    QThreadPool::globalInstance()->start(
        [weak, session = release(), moviePath = m_moviePath, done = std::move(done)]() mutable {
            std::optional<Result> result;
            QString error;
            try {
                result = finished(session, moviePath);
            } catch (const std::exception& failure) {
                error = QString::fromUtf8(failure.what());
            }
            // Moved on, so the last hold on the engine never ends on this thread.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [weak, result, error, done = std::move(done)] {
                    if (weak.lock())
                        done(result, error);
                },
                Qt::QueuedConnection);
        });
}

void CaptureEngine::cancelInBackground(std::function<void()> done)
{
    if (m_startPending) {
        m_afterStart = [this, done = std::move(done)]() mutable { cancelInBackground(std::move(done)); };
        return;
    }
    void* session = release();
    if (!session) {
        onMain(m_alive, std::move(done));
        return;
    }
    std::weak_ptr<bool> weak = m_alive;
    QThreadPool::globalInstance()->start([weak, session, done = std::move(done)]() mutable {
        module().captureCancel(session);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, done = std::move(done)] {
                if (weak.lock())
                    done();
            },
            Qt::QueuedConnection);
    });
}

}  // namespace NebrikShared
