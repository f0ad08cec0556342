#pragma once
// The harness's recordMovie mode: records a region, a window or the display
// under the pointer into the in-progress folder, then delivers it as MP4 into
// the capture save folder. One recording at a time.
#include "NebrikShared/Capture/Recording/RecordingOverlays.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QRect>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {
class CaptureEngine;
}

namespace CaptureHarness {

struct RecordOptions {
    std::optional<QRect> rect;
    std::optional<uint32_t> window;
    bool display = false;
    double seconds = 5;
    QList<QPair<double, double>> pauses;
    bool systemAudio = false;
    bool microphone = false;
    int fps = 30;
    bool showsCursor = true;
    // Bytes after which writing fails, as on a full disk; 0: none.
    qint64 writeLimit = 0;
    // The toasts shown while recording are let into the picture.
    bool admitToasts = false;
};
// The options, or the reason they are refused.
std::optional<RecordOptions> parseRecordOptions(const QVariantMap& options, QString& error);

class RecordMode final : public QObject {
public:
    // A result kind and its fields, once per recording.
    using Finish = std::function<void(const QString& kind, QJsonObject fields)>;

    explicit RecordMode(QString inProgressFolder, QObject* parent = nullptr);
    ~RecordMode() override;

    bool isRunning() const { return m_engine != nullptr; }
    void start(const RecordOptions& options, Finish finish);
    // Ends the recording now and delivers it.
    void stop();
    void cancel();
    // A toast of the harness's own has been shown.
    void toastShown(uint32_t window);
    // The live mode's panels (the drawing layer) came or went: while a
    // recording runs they are in its picture.
    void setDrawingLayer(const QList<uint32_t>& windows);
    // The drawing layer could not be let into the picture when the recording
    // started: the host takes it down (a drawing the movie would not show).
    std::function<void()> onDrawingLayerRefused;

    // Delivers the leftovers of recordings cut short, with a log line and a
    // toast for each.
    static void recoverLeftovers(const QString& inProgressFolder);

private:
    // An error result with the message; the toast says `toast`, else that the recording failed.
    void fail(const QString& message, const QString& toast = {});
    enum class WhitelistOrigin { sessionStart, overlaysChanged };
    // Hands the windows let into the picture to the engine.
    void refreshOverlayWhitelist(WhitelistOrigin origin);

    QString m_folder;
    std::unique_ptr<NebrikShared::CaptureEngine> m_engine;
    QString m_moviePath;
    QDateTime m_start;
    Finish m_finish;
    QList<QObject*> m_timers;
    bool m_admitToasts = false;
    NebrikShared::RecordingOverlays m_overlays;
    QList<uint32_t> m_toasts;
};

}  // namespace CaptureHarness
