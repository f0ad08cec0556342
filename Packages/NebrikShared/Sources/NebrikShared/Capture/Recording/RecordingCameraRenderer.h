#pragma once
// Turns camera frames into the pictures the camera bubble shows, on a frame
// thread of its own ("app.nebrik.recording.camera.frames"): at most 30 a
// second, cropped for the bubble's shape, zoom and pan, mirrored and scaled in
// one pass into a reused buffer, then handed to the main thread.
//
// While the camera switches its capture size the renderer holds the last good
// picture: frames are only measured until one is about as bright as the held
// one (or the hold's budget runs out), and a parameter change redraws the held
// picture meanwhile.
//
// Background blur and removal need the person told from the background, and no
// segmentation model is available here: those backgrounds show the plain
// picture.
//
// Threads: update(), beginHold() and releaseHeldFrame() on the main thread;
// submit() on any (the camera's); handleFrame() and redrawHeldFrame() on the
// frame thread (tests call them directly); onFrame on the main thread only.
// The parameters, the hold deadline and the source size are under one mutex,
// held only to copy values. Times come from the scheduler's monotonic clock.
// Destroy the renderer only after its camera stopped calling submit().
#include "NebrikShared/Capture/Recording/RecordingCameraBackground.h"
#include "Platform/Concurrency/SerialQueue.h"

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Platform {
class Scheduler;
}

namespace NebrikShared {

class RecordingCameraRenderer {
public:
    struct Parameters {
        QSize targetPixelSize{320, 320};
        double aspect = 1;
        double zoom = 1;
        QPointF pan;
        bool mirrored = true;
        RecordingCameraBackground background = RecordingCameraBackground::none;
        friend bool operator==(const Parameters&, const Parameters&) = default;
    };
    static inline const QString queueLabel = QStringLiteral("app.nebrik.recording.camera.frames");
    static constexpr double minimumInterval = 1.0 / 30;
    static constexpr double gapThreshold = 0.15;

    // `log` takes each diagnostic line (ScreenshotDiagnostics::log by default).
    explicit RecordingCameraRenderer(Platform::Scheduler& clock, std::function<void(const QString&)> log = {});
    ~RecordingCameraRenderer();
    RecordingCameraRenderer(const RecordingCameraRenderer&) = delete;
    RecordingCameraRenderer& operator=(const RecordingCameraRenderer&) = delete;

    // Each finished picture, on the main thread; never after destruction.
    std::function<void(const QImage&)> onFrame;

    void update(const Parameters& parameters);
    Parameters parameters() const;
    // Starts a hold, or restarts the budget of a running one.
    void beginHold(double timeout);
    bool isHolding() const;
    // Forgets the held picture and its source; the hold itself goes on.
    void releaseHeldFrame();

    // Queues a frame for the frame thread; dropped while another one waits.
    void submit(QImage frame);
    void handleFrame(const QImage& frame);
    void redrawHeldFrame();
    // Waits until the frame thread has done what was queued (tests).
    void drain();

    // The size of the last frame rendered; empty before the first.
    QSize sourceSize() const;

    // Crops, mirrors and scales `source` into `into` (made or reused at the
    // target size). False when the crop is a pixel or less.
    static bool render(const QImage& source, const Parameters& parameters, QImage& into);
    // Rec. 601 luma of the picture's mean colour, 0…1; nothing for an empty picture.
    static std::optional<float> meanLuminance(const QImage& image);

private:
    void deliver(const QImage& image);

    Platform::Scheduler& m_clock;
    std::function<void(const QString&)> m_log;
    // Posted closures check it: a destroyed renderer delivers nothing more.
    std::shared_ptr<std::atomic<bool>> m_alive;

    mutable std::mutex m_mutex;
    Parameters m_parameters;
    std::optional<double> m_holdDeadline;
    double m_holdTimeout = 0;
    QSize m_sourceSize;

    // The frame thread's own.
    double m_lastFrameTime = 0;
    std::optional<float> m_holdReference;
    int m_heldFrames = 0;
    QImage m_lastImage;
    QImage m_heldSource;
    QImage m_output;

    std::atomic<bool> m_framePending{false};
    std::atomic<bool> m_stopping{false};
    Platform::SerialQueue m_queue{queueLabel};
};

}  // namespace NebrikShared
