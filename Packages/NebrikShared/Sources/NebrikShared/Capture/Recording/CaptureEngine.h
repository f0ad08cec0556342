#pragma once
// Records one RecordingTarget into a movie through the recording module: the
// screen at the frame rate's slots, the system sound and the microphone. The
// controller starts it once, moves its region, pauses and resumes it, and ends
// it with one stop or cancel. Main thread.
#include "NebrikShared/Capture/Recording/RecordingTarget.h"
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace Platform {
class Scheduler;
namespace X11 {
class WorkerConnection;
}
}  // namespace Platform
namespace Platform::Recording {
struct CaptureSettings;
}

namespace NebrikShared {

// Rectangles that arrive while one is being applied collapse into the newest,
// applied as soon as the running one ends: at most one in flight.
class SourceRectUpdates {
public:
    using Apply = std::function<void(const QRectF& rect, std::function<void()> done)>;
    explicit SourceRectUpdates(Apply apply) : m_apply(std::move(apply)) {}
    void update(const QRectF& rect);

private:
    void applyNext();
    Apply m_apply;
    std::optional<QRectF> m_pending;
    bool m_applying = false;
};

// Admits the program's own windows into a recording: which of the requested
// ones are listed, looked at once more 120 ms later when some are missing (a
// window just shown may not be listed yet). The wait is a scheduled one, so the
// main thread goes on meanwhile. Each request supersedes those still waiting,
// whose outcome would put back an older list; a superseded request and one
// still waiting when this object goes are never told. Main thread.
class OwnWindowAdmissions {
public:
    struct Outcome {
        // The requested windows listed on the last look, in their order.
        QList<uint32_t> present;
        int requested = 0;
        // Set when the windows could not be read: nothing is admitted.
        std::optional<QString> error;
    };
    // The program's windows now (client and frame ids), nullopt when they
    // cannot be read.
    using Listing = std::function<std::optional<QList<uint32_t>>()>;

    OwnWindowAdmissions(Platform::Scheduler& scheduler, Listing listing);
    OwnWindowAdmissions(const OwnWindowAdmissions&) = delete;
    OwnWindowAdmissions& operator=(const OwnWindowAdmissions&) = delete;

    // `done` is told through the scheduler, never before this returns.
    void request(const QList<uint32_t>& windows, std::function<void(const Outcome&)> done);

private:
    void look(uint64_t generation, int pass, const QList<uint32_t>& windows,
              const std::function<void(const Outcome&)>& done);

    Platform::Scheduler& m_scheduler;
    Listing m_listing;
    uint64_t m_generation = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// What became of the sound a screen recording asked for: missing at its start
// (no sound server, no microphone when only one was asked for, or not
// recordable; the picture is recorded without it), or its server lost while
// recording (silence from then on) and back.
enum class RecordingSoundEvent { noServer, noMicrophone, noSound, lost, back };

// The localisation key of what the person is told of it.
QString recordingSoundNoticeKey(RecordingSoundEvent event);

class CaptureEngine final : public QObject {
    Q_OBJECT
public:
    struct Result {
        QString path;
        double duration = 0;
        int64_t appendedFrames = 0;
        int64_t droppedFrames = 0;
    };

    // Waits by `scheduler`; reads the program's windows on `worker`.
    CaptureEngine(int fps, bool showsCursor, bool capturesSystemAudio, bool capturesMic, Platform::Scheduler& scheduler,
                  Platform::X11::WorkerConnection& worker);
    ~CaptureEngine() override;

    // The louder source's peak, at most every 0.05 s, on the main thread; set
    // by the one that records with the engine.
    std::function<void(float level)> onAudioLevel;
    // Writes at most this many bytes (tests of a full disk); 0: no limit.
    int64_t writeLimit = 0;

    // Opens the sound asked for on a worker thread, ahead of the start (as
    // the countdown starts), so that the server sends by the time the picture
    // starts; the start takes it over. Nothing without sound.
    void openSound();
    // Starts writing `moviePath` (which must not exist). Throws RecordingError.
    void start(const RecordingTarget& target, const QString& moviePath);
    // As start(), with the slow part (the recording module, the sound server,
    // the encoders) on a worker thread: `done` is told on the main thread with
    // no error once the engine records, or with the error's description. Not
    // told once the engine is gone; a recording that starts for an engine that
    // went is cancelled at once.
    void startInBackground(const RecordingTarget& target, const QString& moviePath,
                           std::function<void(std::optional<QString> error)> done);
    // A new region, in display-local points; ignored before start.
    void updateSourceRect(const QRectF& sourceRect);
    // Lets the listed windows of the program's own into the picture; every
    // other window of the program's is left out of display and region
    // recordings. Returns at once: `done` is told on the main thread once they
    // are in (an empty error) or when they could not be let in (the error; the
    // last list admitted stays), unless the recording ended or a newer list
    // was asked for meanwhile.
    void includeOwnWindows(const QList<uint32_t>& windows, std::function<void(const QString& error)> done = {});
    void pause();
    void resume();
    // Throws RecordingError (noFramesCaptured leaves no file).
    Result stop();
    void cancel();
    // As stop() and cancel(), the movie finished or abandoned on a worker
    // thread; `done` on the main thread, unless the engine is gone by then. A
    // start still in the background is waited for first.
    void stopInBackground(std::function<void(std::optional<Result> result, QString error)> done);
    void cancelInBackground(std::function<void()> done);

    QSize pixelSize() const { return m_pixelSize; }
    bool hasMicrophone() const { return m_hasMicrophone; }
    int fps() const { return m_fps; }
    // The movie's area in X root pixels.
    QRect rootRect() const { return m_rootRect; }

Q_SIGNALS:
    // On the main thread: writing failed while recording (a full disk).
    void runtimeError(const QString& error);
    // What became of the sound asked for, on the main thread.
    void soundEvent(NebrikShared::RecordingSoundEvent event);

private:
    // What the module is asked to record (main thread; throws RecordingError).
    void plan(const RecordingTarget& target, const QString& moviePath, Platform::Recording::CaptureSettings& settings);
    // Takes over a recording the module started.
    void adopt(void* session, const QString& moviePath, bool hasMicrophone);
    // Ends the parts that live on the main thread; answers the session.
    void* release();
    QRect rootRectOf(const QRectF& sourceRect) const;
    // Tells the module which of the program's windows are now left out.
    void refreshLeftOutWindows();
    // The sound openSound opened, once it is open (worker thread); none
    // without one. Lets go of it when no start takes it (main thread).
    struct EarlySound;
    static void* takeSound(const std::shared_ptr<EarlySound>& sound);
    void dropSound();

    Platform::Scheduler& m_scheduler;
    Platform::X11::WorkerConnection& m_worker;
    int m_fps;
    // What is recorded beside the picture, as asked at construction.
    struct Asked {
        bool showsCursor = false;
        bool systemAudio = false;
        bool microphone = false;
    };
    Asked m_asked;
    void* m_session = nullptr;
    QString m_moviePath;
    QSize m_pixelSize;
    QRect m_rootRect;
    // The captured display's top left, in Qt points, and its scale.
    QPointF m_displayOrigin;
    double m_scale = 1;
    bool m_hasMicrophone = false;
    QList<uint32_t> m_admitted;
    // The top-level frame of a recorded window.
    uint32_t m_followedFrame = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // A start on a worker thread that has not come back yet, and what waits for it.
    bool m_startPending = false;
    std::function<void()> m_afterStart;
    std::unique_ptr<SourceRectUpdates> m_updates;
    std::unique_ptr<QObject> m_refresh;
    std::unique_ptr<OwnWindowAdmissions> m_admissions;
    std::shared_ptr<EarlySound> m_sound;
};

}  // namespace NebrikShared
