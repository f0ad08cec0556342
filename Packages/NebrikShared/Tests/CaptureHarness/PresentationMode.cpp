#include "PresentationMode.h"

#include "HarnessSupport.h"
#include "NebrikShared/Presentation/PresentationPreferences.h"
#include "NebrikShared/Presentation/UI/PresentationFrameIndicator.h"
#include "NebrikShared/Presentation/UI/PresentationMagnifier.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/WindowStack.h"

#include <QDBusArgument>
#include <QJsonArray>

namespace CaptureHarness {

using namespace NebrikShared;

namespace {

// A bool, or a list of them (D-Bus "ab"); nothing for anything else.
std::optional<QList<bool>> boolSteps(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return QList<bool>{value.toBool()};
    QList<bool> steps;
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentSignature() != QLatin1String("ab"))
            return std::nullopt;
        argument.beginArray();
        while (!argument.atEnd()) {
            bool step = false;
            argument >> step;
            steps.append(step);
        }
        argument.endArray();
    } else {
        for (const QVariant& step : value.toList()) {
            if (step.typeId() != QMetaType::Bool)
                return std::nullopt;
            steps.append(step.toBool());
        }
    }
    if (steps.isEmpty())
        return std::nullopt;
    return steps;
}

}  // namespace

std::optional<int> PresentationMode::screenOption(const QVariantMap& options,
                                                  const QList<Platform::ScreenInfo>& screens, QString& error)
{
    bool ok = true;
    const int screen = options.value(QStringLiteral("screen"), 0).toInt(&ok);
    if (!ok || screen < 0 || screen >= screens.size()) {
        error = QStringLiteral("screen is the index of a screen, 0 to %1").arg(screens.size() - 1);
        return std::nullopt;
    }
    return screen;
}

PresentationMode::PresentationMode(Host host, QObject* parent) : QObject(parent), m_host(std::move(host)) {}

PresentationMode::~PresentationMode()
{
    cancel();
}

bool PresentationMode::magnifier(const QString& id, const QVariantMap& options, QString& error)
{
    std::optional<double> zoom;
    if (options.contains(QStringLiteral("zoom"))) {
        zoom = numberOption(options.value(QStringLiteral("zoom")), PresentationPreferences::minimumMagnifierZoom,
                            PresentationPreferences::maximumMagnifierZoom);
        if (!zoom) {
            error = QStringLiteral("zoom is a number from %1 to %2 (d)")
                        .arg(PresentationPreferences::minimumMagnifierZoom)
                        .arg(PresentationPreferences::maximumMagnifierZoom);
            return false;
        }
    }
    if (id.isEmpty())
        return true;
    stopMagnifier(true);
    m_magnifierId = id;
    m_magnifier =
        std::make_unique<PresentationMagnifier>(Platform::ScreenList::system(), Platform::Scheduler::shared(),
                                                Platform::UserDefaults::standard(), Platform::WindowStack::shared());
    m_magnifier->start();
    if (zoom)
        m_magnifier->setZoom(*zoom);
    m_host.report(QStringLiteral("shown"), {{QStringLiteral("id"), id},
                                            {QStringLiteral("what"), QStringLiteral("magnifier")},
                                            {QStringLiteral("zoom"), m_magnifier->zoom()},
                                            {QStringLiteral("window"), hexWindow(m_magnifier->panel()->winId())}});
    return true;
}

void PresentationMode::stopMagnifier(bool withResult)
{
    if (!m_magnifier)
        return;
    const int grabs = m_magnifier->grabsDone();
    m_magnifier->stop();
    m_magnifier.reset();
    const QString id = std::exchange(m_magnifierId, QString());
    if (withResult)
        m_host.result(id, QStringLiteral("magnifier"), QStringLiteral("stopped"), {{QStringLiteral("grabs"), grabs}});
}

bool PresentationMode::frame(const QString& id, const QVariantMap& options, QString& error)
{
    const QList<Platform::ScreenInfo> screens = Platform::ScreenList::system().screens();
    const std::optional<int> screen = screenOption(options, screens, error);
    if (!screen)
        return false;
    // One value, or several applied one after the other at once.
    const std::optional<QList<bool>> steps = boolSteps(options.value(QStringLiteral("visible"), true));
    if (!steps) {
        error = QStringLiteral("visible is a bool or a list of bools");
        return false;
    }
    if (id.isEmpty())
        return true;
    QPointer<PresentationFrameIndicator>& indicator = m_frames[*screen];
    if (!indicator)
        indicator = new PresentationFrameIndicator(screens[*screen].frame, Platform::WindowStack::shared());
    for (bool step : *steps)
        indicator->setFrameVisible(step);
    m_host.result(id, QStringLiteral("presentationFrame"), QStringLiteral("frame"),
                  {{QStringLiteral("visible"), steps->last()},
                   {QStringLiteral("rect"), rectJson(rootRect(screens[*screen].frame))},
                   {QStringLiteral("window"), hexWindow(indicator->winId())}});
    return true;
}

void PresentationMode::stop()
{
    stopMagnifier(true);
    closeToolbar();
    for (const QPointer<PresentationFrameIndicator>& indicator : std::as_const(m_frames))
        delete indicator.data();
    m_frames.clear();
}

void PresentationMode::cancel()
{
    stopMagnifier(false);
    if (m_toolbar)
        m_toolbar->id.clear();
    closeToolbar();
    for (const QPointer<PresentationFrameIndicator>& indicator : std::as_const(m_frames))
        delete indicator.data();
    m_frames.clear();
}

}  // namespace CaptureHarness
