#include "EffectsPreviewMode.h"

#include "HarnessSupport.h"
#include "NebrikShared/Capture/Recording/RecordingEffectsController.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Windows/WindowStack.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QScreen>

namespace CaptureHarness {

using NebrikShared::RecordingEffectsController;

namespace {

// Root pixels to the toolkit's points with y up.
QRectF modelRect(const QRect& rect)
{
    const double scale = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1;
    return Platform::ScreenGeometry::fromQt(
        QRectF(rect.x() / scale, rect.y() / scale, rect.width() / scale, rect.height() / scale));
}

}  // namespace

EffectsPreviewMode::EffectsPreviewMode(Host host, QObject* parent) : QObject(parent), m_host(std::move(host)) {}

EffectsPreviewMode::~EffectsPreviewMode()
{
    RecordingEffectsController::endArmedPreview();
}

void EffectsPreviewMode::start(const QString& id, const QRect& rect, bool refresh)
{
    m_rect = rect;
    const RecordingEffectsController::Environment environment{.scheduler = &Platform::Scheduler::shared(),
                                                              .windowStack = &Platform::WindowStack::shared()};
    if (refresh)
        RecordingEffectsController::refreshArmedPreview(modelRect(rect), environment);
    else
        RecordingEffectsController::showArmedPreview(modelRect(rect), environment);
    if (isShowing()) {
        reportState(id);
        m_host.result(id, QStringLiteral("region"), {{QStringLiteral("rect"), rectJson(rect)}});
        return;
    }
    m_id = id;
    reportState(id);
}

void EffectsPreviewMode::reportState(const QString& id)
{
    const RecordingEffectsController* preview = RecordingEffectsController::armedPreview();
    QJsonObject fields{{QStringLiteral("id"), id}, {QStringLiteral("shown"), preview != nullptr}};
    if (preview) {
        if (const std::optional<uint32_t> window = preview->overlayWindowID())
            fields.insert(QStringLiteral("window"), QStringLiteral("0x%1").arg(*window, 0, 16));
        QJsonArray on;
        for (RecordingEffectsController::Effect effect : RecordingEffectsController::allCases())
            if (preview->options()[effect])
                on.append(RecordingEffectsController::prefKey(effect).section(u'.', 2));
        fields.insert(QStringLiteral("effects"), on);
    }
    m_host.report(QStringLiteral("effectsPreview"), fields);
}

void EffectsPreviewMode::stop()
{
    if (!isShowing())
        return;
    RecordingEffectsController::endArmedPreview();
    const QString id = std::exchange(m_id, QString());
    m_host.result(id, QStringLiteral("region"), {{QStringLiteral("rect"), rectJson(m_rect)}});
}

void EffectsPreviewMode::cancel()
{
    RecordingEffectsController::endArmedPreview();
    m_id.clear();
}

}  // namespace CaptureHarness
