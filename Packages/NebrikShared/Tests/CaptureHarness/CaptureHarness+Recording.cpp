// The harness's modes `recording` and `recordingPause`: a recording through
// the toolkit's recording controller, which the capture coordinator drives
// (RecordingMode.h).
#include "CaptureHarness.h"
#include "CardMode.h"
#include "HarnessOptions.h"
#include "NebrikShared/Capture/CaptureCoordinator.h"
#include "RecordingMode.h"

#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/X11/X11WindowList.h"
#include "Platform/X11/X11WorkerConnection.h"

namespace CaptureHarness {

void Harness::setUpRecording()
{
    m_recording =
        new RecordingMode(m_toolkit,
                          {[this](const QString& event, QJsonObject fields) { report(event, std::move(fields)); },
                           [this](const QString& id, const QString& mode, const QString& kind, QJsonObject fields) {
                               m_running.remove(id);
                               if (!isCancelled(id))
                                   result(id, mode, kind, std::move(fields));
                           },
                           [this] { coordinator().toggleRecording(); }, [this] { coordinator().recordFullScreen(); },
                           [this] { coordinator().toggleRecordingPause(); },
                           [this](const QString& id, const QString& mode, const QJsonObject& fields) {
                               m_cards->expect(id, mode, false, std::nullopt, fields);
                           }},
                          this);
}

bool Harness::recording(const QString& id, const QVariantMap& options, QString& error)
{
    RecordingMode::Start start;
    const QString format = options.value(QStringLiteral("format"), QStringLiteral("mp4")).toString();
    if (format != QLatin1String("mp4") && format != QLatin1String("gif")) {
        error = QStringLiteral("format is mp4 or gif");
        return false;
    }
    start.gif = format == QLatin1String("gif");
    start.pinAfterGIF = options.value(QStringLiteral("pinAfterGIF")).toBool();
    start.fullScreen = options.value(QStringLiteral("fullScreen")).toBool();
    start.picker = options.value(QStringLiteral("picker")).toBool();
    start.toClipboard = options.value(QStringLiteral("clipboard")).toBool();
    if (options.contains(QStringLiteral("rect"))) {
        const std::optional<QRect> rect = rectOption(options.value(QStringLiteral("rect")));
        if (!rect || rect->isEmpty()) {
            error = QStringLiteral("rect is [x, y, w, h] with w and h above 0");
            return false;
        }
        start.rect = Platform::ScreenGeometry::fromQt(QRectF(*rect));
    }
    if (options.contains(QStringLiteral("window"))) {
        start.window = windowOption(options.value(QStringLiteral("window")));
        if (!start.window) {
            error = QStringLiteral("window is an unsigned window id");
            return false;
        }
        // The window's frame as it is now: the chrome, the layers and the
        // movie's size start from it.
        if (!start.rect) {
            start.rect = QRectF(0, 0, 1, 1);
            for (const Platform::X11WindowInfo& info :
                 Platform::X11WindowList::read(Platform::X11::WorkerConnection::shared()))
                if (info.client == *start.window || info.frame == *start.window)
                    start.rect = Platform::ScreenGeometry::fromQt(QRectF(info.bounds));
        }
    }
    if (int(start.fullScreen) + int(start.picker) + int(start.rect.has_value()) != 1) {
        error = QStringLiteral("recording mode needs one of rect, window, fullScreen or picker");
        return false;
    }
    if (id.isEmpty() && m_recording->isRunning()) {
        error = QStringLiteral("a recording runs already");
        return false;
    }
    return m_recording->start(id, start, error);
}

bool Harness::recordingPause(const QString& id, const QVariantMap&, QString& error)
{
    if (!m_recording->isRunning()) {
        error = QStringLiteral("no recording runs");
        return false;
    }
    if (!id.isEmpty()) {
        m_running.remove(id);
        m_recording->togglePause(id);
    }
    return true;
}

}  // namespace CaptureHarness
