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

// Which of the requested own windows are listed, looking a second time after
// 120 ms when some are missing (a window just shown may not be listed yet).
struct OwnWindowAdmission {
    QList<uint32_t> present;
    int requested = 0;
};
OwnWindowAdmission admitOwnWindows(const QList<uint32_t>& requested, const std::function<QList<uint32_t>()>& listed,
                                   const std::function<void(int ms)>& sleep);

class CaptureEngine {
public:
    struct Result {
        QString path;
        double duration = 0;
        int64_t appendedFrames = 0;
        int64_t droppedFrames = 0;
    };

    CaptureEngine(int fps, bool showsCursor, bool capturesSystemAudio, bool capturesMic);
    ~CaptureEngine();
    CaptureEngine(const CaptureEngine&) = delete;
    CaptureEngine& operator=(const CaptureEngine&) = delete;

    // Told on the main thread: writing failed while recording (a full disk).
    std::function<void(const QString& error)> onRuntimeError;
    // The louder source's peak, at most every 0.05 s, on the main thread.
    std::function<void(float level)> onAudioLevel;
    // Writes at most this many bytes (tests of a full disk); 0: no limit.
    int64_t writeLimit = 0;

    // Starts writing `moviePath` (which must not exist). Throws RecordingError.
    void start(const RecordingTarget& target, const QString& moviePath);
    // A new region, in display-local points; ignored before start.
    void updateSourceRect(const QRectF& sourceRect);
    // Lets the listed windows of the program's own into the picture; every
    // other window of the program's is left out of display and region
    // recordings.
    void includeOwnWindows(const QList<uint32_t>& windows);
    void pause();
    void resume();
    // Throws RecordingError (noFramesCaptured leaves no file).
    Result stop();
    void cancel();

    QSize pixelSize() const { return m_pixelSize; }
    bool hasMicrophone() const { return m_hasMicrophone; }
    int fps() const { return m_fps; }
    // The movie's area in X root pixels.
    QRect rootRect() const { return m_rootRect; }

private:
    QRect rootRectOf(const QRectF& sourceRect) const;
    // Tells the module which of the program's windows are now left out.
    void refreshLeftOutWindows();

    int m_fps;
    bool m_showsCursor;
    bool m_systemAudio;
    bool m_microphone;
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
    std::unique_ptr<SourceRectUpdates> m_updates;
    std::unique_ptr<QObject> m_refresh;
};

}  // namespace NebrikShared
