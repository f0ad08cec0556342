// The harness's region sessions: text, translate and scroll run a session on
// the frozen displays; fullscreen copies the display under the pointer. The
// coordinator's callbacks report what a session hands on without a callback of
// its own.
#include "CaptureHarness.h"
#include "HarnessSupport.h"
#include "NebrikAnnotation/PngEncoder.h"
#include "NebrikShared/Capture/CaptureToolkit.h"
#include "NebrikShared/Capture/Screenshot/RegionScreenshotController.h"
#include "NebrikShared/Capture/Screenshot/ScreenshotDropShadow.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionOverlayWindow.h"
#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "RecordingMode.h"
#include "TranslateCardMode.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>
#include <QSaveFile>
#include <QThreadPool>
#include <QTimer>
#include <utility>

namespace CaptureHarness {

using namespace NebrikShared;

void Harness::setUpSessions()
{
    // The harness listens to the sessions' mode switches and ends beside
    // whoever else does.
    RegionScreenshotController& c = m_toolkit.regions();
    connect(&c, &RegionScreenshotController::scrollCaptureRequested, this,
            [this](const QRectF& rect, std::optional<uint32_t> window) {
                sessionResult(m_sessionId, m_sessionMode, QStringLiteral("region"),
                              {{QStringLiteral("rect"), rectJson(rootRect(rect))},
                               {QStringLiteral("window"), windowJson(window)}});
            });
    connect(&c, &RegionScreenshotController::audioRecordRequested, this, [this] {
        sessionResult(m_sessionId, m_sessionMode, QStringLiteral("switch"),
                      {{QStringLiteral("to"), QStringLiteral("audio")}});
    });
    connect(&c, &RegionScreenshotController::presentationRequested, this, [this] {
        sessionResult(m_sessionId, m_sessionMode, QStringLiteral("switch"),
                      {{QStringLiteral("to"), QStringLiteral("presentation")}});
    });
    connect(&c, &RegionScreenshotController::textCaptureRequested, this, [this](const QString& text) {
        sessionResult(m_sessionId, m_sessionMode, QStringLiteral("text"), {{QStringLiteral("text"), text}});
    });
    // A session's end without a result of its own is a cancellation; the
    // result, when there is one, has been claimed by then.
    connect(&c, &RegionScreenshotController::sessionEnded, this, [this] {
        const QString id = m_sessionId;
        QTimer::singleShot(0, this, [this, id] {
            if (id.isEmpty() || id != m_sessionId || m_sessionClaimed)
                return;
            sessionResult(id, m_sessionMode, QStringLiteral("cancelled"), {});
        });
    });
    RegionOverlayWindow::setPresentedObserver([this](RegionOverlayWindow& overlay) {
        // The `recording` picker's overlay is its own; a session that has
        // had its result shows none.
        const QString picker = m_recording ? m_recording->pickerId() : QString();
        const QString id = !picker.isEmpty() ? picker : m_sessionClaimed ? QString() : m_sessionId;
        if (id.isEmpty() ||
            !Platform::rectContains(overlay.screen().frame, Platform::ScreenList::system().pointerLocation()))
            return;
        const qint64 asked = m_startedAt.value(id, m_clock.elapsed());
        const int display = overlay.displayId();
        new FirstFrame(&overlay, [this, id, asked, display] {
            report(QStringLiteral("shown"), {{QStringLiteral("id"), id},
                                             {QStringLiteral("what"), QStringLiteral("overlay")},
                                             {QStringLiteral("display"), display},
                                             {QStringLiteral("ms"), m_clock.elapsed() - asked}});
        });
    });
}

void Harness::beginSession(const QString& id, const QString& mode)
{
    m_sessionId = id;
    m_sessionMode = mode;
    m_sessionClaimed = false;
}

bool Harness::claimSession(const QString& id)
{
    if (id != m_sessionId || m_sessionClaimed)
        return false;
    m_sessionClaimed = true;
    return true;
}

void Harness::sessionResult(const QString& id, const QString& mode, const QString& kind, QJsonObject fields)
{
    if (id.isEmpty())
        return;
    if (id == m_sessionId)
        m_sessionClaimed = true;
    m_running.remove(id);
    if (isCancelled(id) && kind != QLatin1String("cancelled"))
        return;
    result(id, mode, kind, std::move(fields));
}

}  // namespace CaptureHarness
