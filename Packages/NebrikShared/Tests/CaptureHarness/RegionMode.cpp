// The harness's recording target picker, and what the annotate session's
// inline editor reports once it is drawn; the annotate session itself starts
// through the capture coordinator (CaptureHarness+Coordinator.cpp).
#include "CaptureHarness.h"
#include "CardMode.h"
#include "HarnessSupport.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasView.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationToolbar.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationTranslateRow.h"
#include "NebrikShared/Capture/Annotation/UI/BarButton.h"
#include "NebrikShared/Capture/Annotation/UI/BarMenuButton.h"
#include "NebrikShared/Capture/Annotation/UI/BarSplitButton.h"
#include "NebrikShared/Capture/CaptureToolkit.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/Recording/RecordingArmedModel.h"
#include "NebrikShared/Capture/Recording/RecordingServices.h"
#include "NebrikShared/Capture/Recording/UI/RecordingRegionHandOff.h"
#include "NebrikShared/Capture/Screenshot/RegionScreenshotController.h"
#include "NebrikShared/Capture/Screenshot/ScreenshotDropShadow.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionFloatingBar.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionInlineStage.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionSizeBadge.h"
#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "RecordingMode.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSaveFile>
#include <QWindow>

namespace CaptureHarness {

using namespace NebrikShared;

namespace {

// Global points (y up) as root pixels.
QRect rootPixels(const QRectF& global)
{
    const QList<Platform::ScreenInfo> screens = Platform::ScreenList::system().screens();
    const double primaryHeight = screens.isEmpty() ? 0 : screens.first().frame.height();
    return QRectF(global.x(), primaryHeight - global.bottom(), global.width(), global.height()).toRect();
}

// A child widget's place on the screen (X root pixels at scale 1).
QJsonArray globalRect(const QWidget* widget)
{
    if (!widget)
        return {};
    return rectJson(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
}

// The armed bar's controls by name, and the bar's box, on the screen.
QJsonObject armedBarControls(const QWidget* bar)
{
    QJsonObject controls;
    const auto add = [&](const QString& name, const QWidget* widget) {
        if (widget && widget->isVisible())
            controls.insert(name, globalRect(widget));
    };
    for (const QWidget* widget : bar->findChildren<QWidget*>())
        if (!widget->objectName().isEmpty() && !widget->objectName().startsWith(u"qt_"))
            add(widget->objectName(), widget);
    if (const auto* camera = bar->findChild<BarSplitButton*>(QStringLiteral("camera"))) {
        add(QStringLiteral("camera.primary"), camera->primaryHalf());
        add(QStringLiteral("camera.chevron"), camera->chevronHalf());
    }
    return controls;
}

}  // namespace

namespace {

QString formatName(RecordingFormat format)
{
    return format == RecordingFormat::gif ? QStringLiteral("gif") : QStringLiteral("mp4");
}

}  // namespace

QJsonObject Harness::recordingRegion(const QRectF& rect, std::optional<uint32_t> window, RecordingFormat format,
                                     bool pinAfterGIF) const
{
    return {{QStringLiteral("rect"), rectJson(rootPixels(rect))},
            {QStringLiteral("window"), window ? QJsonValue(hexWindow(*window)) : QJsonValue()},
            {QStringLiteral("format"), formatName(format)},
            {QStringLiteral("pinAfterGIF"), pinAfterGIF}};
}

bool Harness::record(const QString& id, const QVariantMap& options, QString& error)
{
    const QString format = options.value(QStringLiteral("format"), QStringLiteral("mp4")).toString();
    if (format != QLatin1String("mp4") && format != QLatin1String("gif")) {
        error = QStringLiteral("format is mp4 or gif");
        return false;
    }
    if (id.isEmpty())
        return true;
    // The bar's options are stored ones: the options preset them. The start is
    // reported as the region to record.
    Platform::UserDefaults& defaults = *m_toolkit.services().defaults;
    RecordingFormats::savePreferred(format == QLatin1String("gif") ? RecordingFormat::gif : RecordingFormat::mp4,
                                    defaults);
    defaults.set(RecordingArmedModel::pinAfterGIFKey, options.value(QStringLiteral("pinAfterGIF")).toBool());
    beginSession(id, QStringLiteral("record"));
    RegionScreenshotController::shared().pickRecordingTarget(
        [this, id](const QRectF& rect, std::optional<uint32_t> window, RecordingFormat format, bool pin) {
            sessionResult(id, QStringLiteral("record"), QStringLiteral("region"),
                          recordingRegion(rect, window, format, pin));
        });
    return true;
}

void Harness::setUpRegionStage()
{
    RecordingRegionHandOff& handOff = m_toolkit.recordingHandOff();
    // An armed region's bar (the toolkit's) is reported once drawn, with its controls.
    connect(&handOff, &RecordingRegionHandOff::armedBarMade, this, [this](QWidget* bar) {
        const QPointer<QWidget> shown(bar);
        // The recording picker's session has no id of the harness's.
        const QString id = m_sessionClaimed ? QString() : m_sessionId;
        new FirstFrame(bar, [this, id, shown] {
            if (shown)
                report(QStringLiteral("shown"), {{QStringLiteral("id"), id},
                                                 {QStringLiteral("what"), QStringLiteral("armedBar")},
                                                 {QStringLiteral("rect"), globalRect(shown->parentWidget())},
                                                 {QStringLiteral("controls"), armedBarControls(shown)}});
        });
    });
    // A recording armed in another session (Ctrl+R) starts through the hand-off
    // on the toolkit's recording controller: it records under the session's id
    // (its lines and, at Stop, its file), or is refused while another runs.
    connect(&handOff, &RecordingRegionHandOff::startRequested, this, [this] {
        const QString id = m_sessionId;
        if (!claimSession(id))
            return;
        if (!m_recording->adopt(id, m_sessionMode))
            sessionResult(id, m_sessionMode, QStringLiteral("error"),
                          {{QStringLiteral("message"), QStringLiteral("a recording runs already")}});
    });
    RegionInlineStage::setOpenedObserver([this](RegionInlineStage& stage) {
        if (m_sessionId.isEmpty())
            return;
        const QString id = m_sessionId;
        const QPointer<RegionInlineStage> opened(&stage);
        m_editorBar = stage.bar();
        // Reported once the bar is drawn where it was placed.
        new FirstFrame(stage.bar(), [this, id, opened] {
            if (!opened)
                return;
            QJsonObject buttons;
            AnnotationToolbar* toolbar = opened->toolbar();
            for (const AnnotationAction action :
                 {AnnotationAction::copy, AnnotationAction::save, AnnotationAction::pin})
                if (toolbar && toolbar->actionButton(action))
                    buttons.insert(QString(Platform::toRaw(action)), globalRect(toolbar->actionButton(action)));
            if (toolbar && toolbar->cancelButton())
                buttons.insert(QStringLiteral("cancel"), globalRect(toolbar->cancelButton()));
            if (toolbar && toolbar->recognitionButton())
                buttons.insert(QStringLiteral("recognition"), globalRect(toolbar->recognitionButton()));
            if (toolbar && toolbar->translateButton())
                buttons.insert(QStringLiteral("translate"), globalRect(toolbar->translateButton()));
            report(QStringLiteral("shown"), {{QStringLiteral("id"), id},
                                             {QStringLiteral("what"), QStringLiteral("editor")},
                                             {QStringLiteral("rect"), globalRect(opened->canvas())},
                                             {QStringLiteral("toolbar"), globalRect(opened->bar())},
                                             {QStringLiteral("badge"), globalRect(opened->sizeBadge())},
                                             {QStringLiteral("buttons"), buttons}});
        });
    });
}

bool Harness::editorControls(const QString& id, const QVariantMap&, QString& error)
{
    const AnnotationTranslateRow* row = m_editorBar ? m_editorBar->findChild<AnnotationTranslateRow*>() : nullptr;
    if (!row || !row->isVisible()) {
        error = QStringLiteral("no region editor shows its translate row");
        return false;
    }
    // The status line as shown (its lines joined by blanks) and where it is.
    QJsonObject controls{{QStringLiteral("translateEngines"), globalRect(row->engineMenu())},
                         {QStringLiteral("translateTargets"), globalRect(row->targetMenu())},
                         {QStringLiteral("status"),
                          row->statusLabel()->text().replace(QLatin1Char('\n'), QLatin1Char(' '))},
                         {QStringLiteral("statusRect"), globalRect(row->statusLabel())}};
    // The target menu's entries in order while it is open, as a person reads them.
    if (const QMenu* menu = row->targetMenu()->openMenu()) {
        QJsonArray items;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            const QRect where = menu->actionGeometry(action);
            items.append(QJsonObject{{QStringLiteral("title"), action->text()},
                                     {QStringLiteral("enabled"), action->isEnabled()},
                                     {QStringLiteral("checked"), action->isChecked()},
                                     {QStringLiteral("rect"),
                                      rectJson(QRect(menu->mapToGlobal(where.topLeft()), where.size()))}});
        }
        controls.insert(QStringLiteral("targetItems"), items);
    }
    if (id.isEmpty())
        return true;
    m_running.remove(id);
    result(id, QStringLiteral("editorControls"), QStringLiteral("controls"), {{QStringLiteral("controls"), controls}});
    return true;
}

}  // namespace CaptureHarness
