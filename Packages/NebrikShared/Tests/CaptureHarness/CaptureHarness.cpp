#include "CaptureHarness.h"

#include "ArmedBarMode.h"
#include "AudioMode.h"
#include "CameraMode.h"
#include "CardMode.h"
#include "EffectsPreviewMode.h"
#include "HarnessOptions.h"
#include "HarnessSupport.h"
#include "LiveMode.h"
#include "NebrikAnnotation/PngEncoder.h"
#include "NebrikShared/Capture/CaptureCoordinator.h"
#include "NebrikShared/Capture/CaptureToolkit.h"
#include "NebrikShared/Capture/Kit/UI/ScreenshotToast.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedTextFilePayloadLoader.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Capture/Screenshot/RegionScreenshotController.h"
#include "NebrikShared/Capture/Screenshot/RegionWindowQueries.h"
#include "NebrikShared/Capture/Screenshot/ScreenCapturer.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionInlineStage.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollCaptureController.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/WindowStack.h"
#include "Platform/X11/X11Reply.h"
#include "Platform/X11/X11Session.h"
#include "Platform/X11/X11WindowList.h"
#include "PresentationMode.h"
#include "PresentingMode.h"
#include "RecordMode.h"
#include "RecordingMode.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QEvent>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSaveFile>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <unistd.h>
#include <utility>
#include <xcb/xcb.h>

namespace CaptureHarness {

using namespace NebrikShared;

Harness::Harness(CaptureToolkit& toolkit, AnchorHost& host, QString saveFolder, QElapsedTimer clock,
                 QString recordingsFolder, QObject* parent)
    : QObject(parent)
    , m_toolkit(toolkit)
    , m_host(host)
    , m_saveFolder(std::move(saveFolder))
    , m_clock(clock)
    , m_capturer(std::make_unique<SystemDisplayCapturer>(Platform::ScreenList::system(), ScreenGrabbing::system()))
    , m_record(new RecordMode(recordingsFolder, this))
{
    const auto add = [this](const QString& name, bool (Harness::*mode)(const QString&, const QVariantMap&, QString&)) {
        m_modeOrder.append(name);
        m_modes.insert(name, [this, mode](const QString& id, const QVariantMap& options, QString& error) {
            return (this->*mode)(id, options, error);
        });
    };
    m_record->onDrawingLayerRefused = [this] {
        if (m_live)
            m_live->cancel();
    };
    add(QStringLiteral("displays"), &Harness::displays);
    add(QStringLiteral("window"), &Harness::window);
    add(QStringLiteral("windows"), &Harness::windows);
    add(QStringLiteral("toast"), &Harness::toast);
    add(QStringLiteral("text"), &Harness::text);
    add(QStringLiteral("translate"), &Harness::translate);
    add(QStringLiteral("translateImage"), &Harness::translateImage);
    add(QStringLiteral("cardControls"), &Harness::cardControls);
    add(QStringLiteral("scroll"), &Harness::scroll);
    add(QStringLiteral("fullscreen"), &Harness::fullscreen);
    add(QStringLiteral("region"), &Harness::region);
    add(QStringLiteral("editorControls"), &Harness::editorControls);
    add(QStringLiteral("record"), &Harness::record);
    setUpRegionStage();
    setUpSessions();
    add(QStringLiteral("live"), &Harness::live);
    add(QStringLiteral("recordMovie"), &Harness::recordMovie);
    add(QStringLiteral("camera"), &Harness::camera);
    add(QStringLiteral("cameras"), &Harness::cameras);
    add(QStringLiteral("gif"), &Harness::gif);
    add(QStringLiteral("armedBar"), &Harness::armedBar);
    add(QStringLiteral("recording"), &Harness::recording);
    add(QStringLiteral("recordingPause"), &Harness::recordingPause);
    setUpRecording();
    m_cards = new CardMode({[this](const QString& event, QJsonObject fields) { report(event, std::move(fields)); },
                            [this](const QString& id, const QString& mode, const QString& kind, QJsonObject fields) {
                                m_running.remove(id);
                                if (!isCancelled(id))
                                    result(id, mode, kind, std::move(fields));
                            }},
                           m_toolkit.stage().tooltip, m_toolkit, this);
    add(QStringLiteral("deliver"), &Harness::deliver);
    add(QStringLiteral("deliverFile"), &Harness::deliverFile);
    add(QStringLiteral("effectsPreview"), &Harness::effectsPreview);
    m_effectsPreview =
        new EffectsPreviewMode({[this](const QString& event, QJsonObject fields) { report(event, std::move(fields)); },
                                [this](const QString& id, const QString& kind, QJsonObject fields) {
                                    m_running.remove(id);
                                    if (!isCancelled(id))
                                        result(id, QStringLiteral("effectsPreview"), kind, std::move(fields));
                                }},
                               this);
    setUpAudio();
    m_armedBar =
        new ArmedBarMode({[this](const QString& event, QJsonObject fields) { report(event, std::move(fields)); },
                          [this](const QString& id, const QString& kind, QJsonObject fields) {
                              m_running.remove(id);
                              if (!isCancelled(id))
                                  result(id, QStringLiteral("armedBar"), kind, std::move(fields));
                          }},
                         this);
    m_camera = new CameraMode({[this](const QString& event, QJsonObject fields) { report(event, std::move(fields)); },
                               [this](const QString& id, const QString& kind, QJsonObject fields) {
                                   m_running.remove(id);
                                   if (!isCancelled(id))
                                       result(id, QStringLiteral("camera"), kind, std::move(fields));
                               }},
                              m_toolkit.recordingServices(), this);
    setUpPresentation();
    setUpCoordinator();
    ScreenshotToast::setObserver([this](const QString& text, double duration) {
        report(QStringLiteral("toast"), {{QStringLiteral("text"), text}, {QStringLiteral("duration"), duration}});
    });
}

Harness::~Harness()
{
    m_coordination.reset();
    ScreenshotToast::setObserver({});
    RegionInlineStage::setOpenedObserver({});
}

void Harness::report(const QString& event, QJsonObject fields)
{
    fields.insert(QStringLiteral("event"), event);
    fields.insert(QStringLiteral("t"), m_clock.elapsed());
    const QString json = QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact));
    std::fputs(qPrintable(json + u'\n'), stdout);
    std::fflush(stdout);
    Q_EMIT Event(json);
}

QString Harness::Start(const QString& mode, const QVariantMap& options)
{
    const auto it = m_modes.constFind(mode);
    if (it == m_modes.cend()) {
        if (calledFromDBus())
            sendErrorReply(unknownModeError, QStringLiteral("no mode \"%1\"").arg(mode));
        return {};
    }
    const QString id = QString::number(m_nextId);
    QString error;
    // Checked before the id is taken: a refused call starts nothing.
    if (!(*it)(QString(), options, error)) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs, error);
        return {};
    }
    ++m_nextId;
    m_running.insert(id, mode);
    m_startedAt.insert(id, m_clock.elapsed());
    report(QStringLiteral("started"), {{QStringLiteral("id"), id}, {QStringLiteral("mode"), mode}});
    // The mode runs after this call has answered. What changed meanwhile (a
    // second start sent with the first) may make it refuse: the refusal is
    // its one result.
    QTimer::singleShot(0, this, [this, id, options, mode] {
        // Cancelled before it ran: answered already.
        if (isCancelled(id))
            return;
        QString refusal;
        if (m_modes.value(mode)(id, options, refusal) || isCancelled(id))
            return;
        m_running.remove(id);
        errorResult(id, mode, refusal);
    });
    return id;
}

void Harness::Stop()
{
    // Only a recording and the live mode finish early; the other modes finish on their own.
    m_record->stop();
    m_camera->stop();
    m_effectsPreview->stop();
    m_armedBar->stop();
    m_recording->stop();
    m_presentation->stop();
    m_audio->stop();
    m_presenting->stop();
    if (m_live)
        m_live->stop();
    ScrollCaptureController::shared().finish(true);
}

void Harness::Cancel()
{
    // A shown session ends as a right click ends it; its `cancelled` follows.
    if (!m_sessionId.isEmpty() && !m_sessionClaimed) {
        m_running.remove(m_sessionId);
        NebrikShared::RegionScreenshotController::shared().cancelSession();
    }
    if (m_live)
        m_live->cancel();
    // A delayed capture's countdown, its disc and the session it would open.
    if (m_coordination)
        coordinator().cancelDelayedCapture();
    m_record->cancel();
    m_camera->cancel();
    m_effectsPreview->cancel();
    ScrollCaptureController::shared().finish(false);
    m_armedBar->cancel();
    m_recording->cancel();
    m_presentation->cancel();
    m_audio->cancel();
    m_presenting->cancel();
    // Each id is answered once: a later Cancel finds it no longer running.
    const QHash<QString, QString> running = std::exchange(m_running, {});
    for (auto it = running.cbegin(); it != running.cend(); ++it) {
        m_cancelled.append(it.key());
        result(it.key(), it.value(), QStringLiteral("cancelled"), {});
    }
}

QStringList Harness::Modes()
{
    return m_modeOrder;
}

void Harness::Quit()
{
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
}

void Harness::result(const QString& id, const QString& mode, const QString& kind, QJsonObject fields)
{
    fields.insert(QStringLiteral("id"), id);
    fields.insert(QStringLiteral("mode"), mode);
    fields.insert(QStringLiteral("result"), kind);
    report(QStringLiteral("result"), fields);
}

void Harness::errorResult(const QString& id, const QString& mode, const QString& message)
{
    result(id, mode, QStringLiteral("error"), {{QStringLiteral("message"), message}});
}

void Harness::savePng(const QImage& image, const QString& name, std::function<void(QString)> done)
{
    const QString path = m_saveFolder + QLatin1Char('/') + name;
    QThreadPool::globalInstance()->start([image, path, done = std::move(done)] {
        const std::optional<QByteArray> png = NebrikAnnotation::PngEncoder::encode(image);
        QSaveFile file(path);
        const bool written = png && file.open(QIODevice::WriteOnly) && file.write(*png) == png->size() && file.commit();
        onMainThread([done, path, written] { done(written ? path : QString()); });
    });
}

// Each mode is first asked with an empty id to check its options only.

bool Harness::displays(const QString& id, const QVariantMap&, QString&)
{
    if (id.isEmpty())
        return true;
    m_capturer->captureAllScreens([this, id](QList<CapturedDisplay> captured) {
        if (isCancelled(id))
            return;
        if (captured.isEmpty()) {
            m_running.remove(id);
            errorResult(id, QStringLiteral("displays"), QStringLiteral("no display could be captured"));
            return;
        }
        auto remaining = std::make_shared<int>(int(captured.size()));
        for (const CapturedDisplay& display : captured) {
            const QString name = QStringLiteral("display-%1-%2.png").arg(id).arg(display.displayId);
            savePng(display.image, name, [this, id, display, remaining](const QString& path) {
                if (--*remaining == 0)
                    m_running.remove(id);
                if (isCancelled(id))
                    return;
                if (path.isEmpty()) {
                    errorResult(id, QStringLiteral("displays"), QStringLiteral("the picture could not be written"));
                    return;
                }
                result(id, QStringLiteral("displays"), QStringLiteral("file"),
                       {{QStringLiteral("path"), path},
                        {QStringLiteral("width"), display.image.width()},
                        {QStringLiteral("height"), display.image.height()},
                        {QStringLiteral("display"), display.displayId},
                        {QStringLiteral("name"), display.screen.name},
                        {QStringLiteral("scale"), display.scale}});
            });
        }
    });
    return true;
}

bool Harness::window(const QString& id, const QVariantMap& options, QString& error)
{
    const std::optional<uint32_t> asked = windowOption(options.value(QStringLiteral("window")));
    if (!asked) {
        error = QStringLiteral("window mode needs the option window (u)");
        return false;
    }
    if (id.isEmpty())
        return true;
    const uint32_t target = *asked;
    m_capturer->captureWindow(target, [this, id, target](std::optional<QImage> image) {
        if (isCancelled(id))
            return;
        if (!image) {
            m_running.remove(id);
            errorResult(id, QStringLiteral("window"),
                        QString(QStringLiteral("no picture of window ") + hexWindow(target)));
            return;
        }
        // Where the window's frame lies, for comparing with the screen.
        QRect bounds;
        for (const Platform::X11WindowInfo& info :
             Platform::X11WindowList::read(Platform::X11::WorkerConnection::shared()))
            if (info.client == target || info.frame == target)
                bounds = info.bounds;
        savePng(*image, QStringLiteral("window-%1.png").arg(id), [this, id, bounds](const QString& path) {
            m_running.remove(id);
            if (isCancelled(id))
                return;
            if (path.isEmpty()) {
                errorResult(id, QStringLiteral("window"), QStringLiteral("the picture could not be written"));
                return;
            }
            result(id, QStringLiteral("window"), QStringLiteral("image"),
                   {{QStringLiteral("path"), path}, {QStringLiteral("rect"), rectJson(bounds)}});
        });
    });
    return true;
}

bool Harness::windows(const QString& id, const QVariantMap&, QString&)
{
    if (id.isEmpty())
        return true;
    QThreadPool::globalInstance()->start([this, id] {
        const QList<Platform::X11WindowInfo> list =
            Platform::X11WindowList::read(Platform::X11::WorkerConnection::shared());
        onMainThread([this, id, list] {
            m_running.remove(id);
            if (isCancelled(id))
                return;
            QJsonArray windows;
            for (const Platform::X11WindowInfo& info : list) {
                QJsonObject entry{{QStringLiteral("window"), hexWindow(info.client)},
                                  {QStringLiteral("frame"), hexWindow(info.frame)},
                                  {QStringLiteral("pid"), qint64(info.pid)},
                                  {QStringLiteral("layer"), info.layer},
                                  {QStringLiteral("rect"), rectJson(info.bounds)},
                                  {QStringLiteral("name"), info.name}};
                if (info.alpha)
                    entry.insert(QStringLiteral("alpha"), *info.alpha);
                windows.append(entry);
            }
            report(QStringLiteral("windows"),
                   {{QStringLiteral("id"), id},
                    {QStringLiteral("windows"), windows},
                    {QStringLiteral("hasOpenMenu"), RegionWindowQueries::hasOpenMenu(list, getpid())}});
        });
    });
    return true;
}

bool Harness::toast(const QString& id, const QVariantMap& options, QString& error)
{
    const QVariant text = options.value(QStringLiteral("text"));
    const QVariant duration = options.value(QStringLiteral("duration"), 1.6);
    if (text.metaType() != QMetaType::fromType<QString>() || text.toString().isEmpty()) {
        error = QStringLiteral("toast mode needs the option text (s)");
        return false;
    }
    // Bounded as a sticker's text is: laying out megabytes holds the main thread for seconds.
    if (text.toString().toUtf8().size() > PinnedTextFilePayloadLoader::maxBytes) {
        error = QStringLiteral("the option text is at most %1 bytes").arg(PinnedTextFilePayloadLoader::maxBytes);
        return false;
    }
    const std::optional<double> seconds = numberOption(duration, 0, 3600);
    if (!seconds) {
        error = QStringLiteral("the option duration is a number of seconds from 0 to 3600 (d)");
        return false;
    }
    if (id.isEmpty())
        return true;
    m_running.remove(id);
    const qint64 asked = m_startedAt.value(id, m_clock.elapsed());
    ScreenshotToast::show(text.toString(), *seconds, Platform::ScreenList::system(), Platform::Scheduler::shared(),
                          Platform::WindowStack::shared());
    if (QWidget* panel = ScreenshotToast::window()) {
        new FirstFrame(panel, [this, id, asked, panel] {
            report(QStringLiteral("shown"), {{QStringLiteral("id"), id},
                                             {QStringLiteral("what"), QStringLiteral("toast")},
                                             {QStringLiteral("ms"), m_clock.elapsed() - asked}});
            m_record->toastShown(uint32_t(panel->winId()));
        });
    }
    return true;
}

bool Harness::recordMovie(const QString& id, const QVariantMap& options, QString& error)
{
    const std::optional<RecordOptions> parsed = parseRecordOptions(options, error);
    if (!parsed)
        return false;
    if (m_record->isRunning()) {
        error = QStringLiteral("a recording is running");
        return false;
    }
    if (id.isEmpty())
        return true;
    // A drawing already on the screen is in the picture from the start.
    if (m_live)
        m_record->setDrawingLayer(m_live->windows());
    m_record->start(*parsed, [this, id](const QString& kind, QJsonObject fields) {
        m_running.remove(id);
        if (!isCancelled(id))
            result(id, QStringLiteral("recordMovie"), kind, std::move(fields));
    });
    return true;
}

bool Harness::camera(const QString& id, const QVariantMap& options, QString& error)
{
    const std::optional<QRect> rect = rectOption(options.value(QStringLiteral("rect")));
    if (!rect || rect->isEmpty()) {
        error = QStringLiteral("camera mode needs the option rect ([x, y, w, h], w and h above 0)");
        return false;
    }
    if (!id.isEmpty())
        m_camera->show(id, *rect);
    return true;
}

bool Harness::effectsPreview(const QString& id, const QVariantMap& options, QString& error)
{
    const std::optional<QRect> rect = rectOption(options.value(QStringLiteral("rect")));
    if (!rect || rect->isEmpty()) {
        error = QStringLiteral("effectsPreview mode needs the option rect ([x, y, w, h], w and h above 0)");
        return false;
    }
    const QVariant refresh = options.value(QStringLiteral("refresh"), false);
    if (refresh.typeId() != QMetaType::Bool) {
        error = QStringLiteral("the option refresh is true or false");
        return false;
    }
    if (!id.isEmpty())
        m_effectsPreview->start(id, *rect, refresh.toBool());
    return true;
}

bool Harness::armedBar(const QString& id, const QVariantMap& options, QString& error)
{
    const std::optional<QRect> rect = rectOption(options.value(QStringLiteral("rect")));
    if (!rect || rect->isEmpty()) {
        error = QStringLiteral("armedBar mode needs the option rect ([x, y, w, h], w and h above 0)");
        return false;
    }
    if (!id.isEmpty())
        m_armedBar->show(id, *rect);
    return true;
}

bool Harness::deliver(const QString& id, const QVariantMap& options, QString& error)
{
    return m_cards->deliver(id, options, error);
}

bool Harness::deliverFile(const QString& id, const QVariantMap& options, QString& error)
{
    return m_cards->deliverFile(id, options, error);
}

bool Harness::cameras(const QString& id, const QVariantMap&, QString&)
{
    if (id.isEmpty())
        return true;
    m_running.remove(id);
    m_camera->listCameras(id);
    return true;
}

}  // namespace CaptureHarness
