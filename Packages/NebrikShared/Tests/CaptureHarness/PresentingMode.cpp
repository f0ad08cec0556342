#include "PresentingMode.h"

#include "HarnessSupport.h"
#include "NebrikShared/Presentation/PresentationController.h"

#include <QApplication>
#include <QSaveFile>

namespace CaptureHarness {

using NebrikShared::PresentationController;

namespace {

QString modeName(NebrikShared::PresentationInputMode mode)
{
    switch (mode) {
    case NebrikShared::PresentationInputMode::passthrough: return QStringLiteral("passthrough");
    case NebrikShared::PresentationInputMode::annotate: return QStringLiteral("annotate");
    case NebrikShared::PresentationInputMode::transient: return QStringLiteral("transient");
    }
    return {};
}

QWidget* topLevelWidget(uint32_t window)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->internalWinId() == WId(window))
            return widget;
    return nullptr;
}

}  // namespace

PresentingMode::PresentingMode(Host host, QObject* parent) : QObject(parent), m_host(std::move(host))
{
    // A presentation the toolkit starts from a session is reported too.
    wire();
}

void PresentingMode::wire()
{
    if (m_wired)
        return;
    m_wired = true;
    // The toolkit made the controller with its windows; each snapshot is
    // written here before the coordinator takes it.
    PresentationController& controller = PresentationController::shared();
    connect(&controller, &PresentationController::didChange, this, &PresentingMode::announced);
    connect(&controller, &PresentationController::snapshotTaken, this, &PresentingMode::saveSnapshot);
}

void PresentingMode::announced()
{
    const PresentationController& controller = PresentationController::shared();
    QJsonArray windows;
    for (uint32_t window : controller.overlayWindowIDs())
        windows.append(hexWindow(window));
    m_host.report(QStringLiteral("presentation"), {{QStringLiteral("id"), m_id},
                                                   {QStringLiteral("isActive"), controller.isActive()},
                                                   {QStringLiteral("mode"), modeName(controller.mode())},
                                                   {QStringLiteral("overlayWindows"), windows}});
    for (NebrikShared::PresentationSurfacePort* surface : controller.surfaces().ordered())
        if (const std::optional<uint32_t> window = surface->windowID())
            watchFirstFrame(*window);
    // Ended from its toolbar or its menu: the mode ends with it, after the stop's last line.
    if (!controller.isActive() && controller.overlayWindowIDs().isEmpty() && !m_id.isEmpty() && !m_starting) {
        const QString ended = std::exchange(m_id, QString());
        m_host.result(ended, QStringLiteral("presentation"), QStringLiteral("stopped"), {});
    }
}

void PresentingMode::watchFirstFrame(uint32_t window)
{
    if (m_shown.contains(window))
        return;
    QWidget* widget = topLevelWidget(window);
    if (!widget)
        return;
    m_shown.insert(window);
    const QString id = m_id;
    new FirstFrame(widget, [this, id, window, widget] {
        m_host.report(QStringLiteral("shown"), {{QStringLiteral("id"), id},
                                                {QStringLiteral("what"), QStringLiteral("presentation surface")},
                                                {QStringLiteral("window"), hexWindow(window)},
                                                {QStringLiteral("rect"), rectJson(widget->geometry())}});
    });
}

void PresentingMode::saveSnapshot(const QByteArray& png)
{
    const QString path = m_host.saveFolder + QStringLiteral("/presentation-%1-%2.png").arg(m_id).arg(++m_snapshots);
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(png) == png.size() && file.commit();
    // A snapshot does not end the presentation: its line names the mode's id.
    QJsonObject fields{{QStringLiteral("id"), m_id},
                       {QStringLiteral("mode"), QStringLiteral("presentation")},
                       {QStringLiteral("snapshot"), true}};
    if (written) {
        fields.insert(QStringLiteral("result"), QStringLiteral("file"));
        fields.insert(QStringLiteral("path"), path);
    } else {
        fields.insert(QStringLiteral("result"), QStringLiteral("error"));
        fields.insert(QStringLiteral("message"), QStringLiteral("the snapshot could not be written"));
    }
    m_host.report(QStringLiteral("result"), fields);
    Q_EMIT snapshotWritten(m_id);
}

void PresentingMode::toggle()
{
    wire();
    PresentationController::shared().toggle();
}

bool PresentingMode::presentation(const QString& id, const QVariantMap& options, QString& error)
{
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        if (it.key() != u"annotating" || it.value().typeId() != QMetaType::Bool) {
            error = QStringLiteral("presentation takes only annotating, a bool");
            return false;
        }
    }
    if (!m_id.isEmpty()) {
        error = QStringLiteral("a presentation runs already");
        return false;
    }
    if (id.isEmpty())
        return true;
    wire();
    m_id = id;
    m_shown.clear();
    PresentationController& controller = PresentationController::shared();
    const std::optional<bool> annotating = options.contains(QStringLiteral("annotating"))
                                               ? std::optional(options.value(QStringLiteral("annotating")).toBool())
                                               : std::nullopt;
    m_starting = true;
    controller.start(annotating);
    m_starting = false;
    if (!controller.isActive()) {
        // Nothing was presented (no compositor, no display): it says so once.
        m_starting = true;
        announced();
        m_starting = false;
        const QString ended = std::exchange(m_id, QString());
        m_host.result(ended, QStringLiteral("presentation"), QStringLiteral("inactive"), {});
    }
    return true;
}

bool PresentingMode::annotate(const QString& id, const QVariantMap& options, QString& error)
{
    if (!options.isEmpty()) {
        error = QStringLiteral("presentationAnnotate takes no options");
        return false;
    }
    if (id.isEmpty())
        return true;
    wire();
    PresentationController& controller = PresentationController::shared();
    controller.toggleAnnotate();
    m_host.result(id, QStringLiteral("presentationAnnotate"), QStringLiteral("state"),
                  {{QStringLiteral("isActive"), controller.isActive()},
                   {QStringLiteral("mode"), modeName(controller.mode())}});
    return true;
}

void PresentingMode::stop()
{
    // Also a presentation that presentationAnnotate started.
    if (m_wired)
        PresentationController::shared().stop();
    if (m_id.isEmpty())
        return;
    const QString ended = std::exchange(m_id, QString());
    m_host.result(ended, QStringLiteral("presentation"), QStringLiteral("stopped"), {});
}

void PresentingMode::cancel()
{
    // The harness reports the running mode `cancelled` itself.
    m_id.clear();
    if (m_wired)
        PresentationController::shared().stop();
}

}  // namespace CaptureHarness
