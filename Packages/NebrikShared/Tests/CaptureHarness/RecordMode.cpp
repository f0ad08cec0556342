#include "RecordMode.h"

#include "HarnessOptions.h"
#include "NebrikShared/Capture/Kit/CaptureSaveFolder.h"
#include "NebrikShared/Capture/Kit/UI/ScreenshotToast.h"
#include "NebrikShared/Capture/Recording/CaptureEngine.h"
#include "NebrikShared/Capture/Recording/MovieRemuxer.h"
#include "NebrikShared/Capture/Recording/RecordingCutShort.h"
#include "NebrikShared/Capture/Recording/RecordingDelivery.h"
#include "NebrikShared/Capture/Recording/RecordingError.h"
#include "NebrikShared/Capture/Recording/RecordingsInProgress.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Files/FileMove.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/WindowStack.h"
#include "Platform/X11/X11WindowList.h"
#include "Platform/X11/X11WorkerConnection.h"

#include <QApplication>
#include <QDBusArgument>
#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>
#include <QTimer>
#include <cmath>
#include <cstdio>

namespace CaptureHarness {

using namespace NebrikShared;

namespace {

// The longest a recording (and so a pause in it) may be asked to last: a day.
constexpr double kLongestRecording = 24 * 3600;

std::optional<double> number(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QString>())
        return std::nullopt;
    bool ok = false;
    const double n = value.toDouble(&ok);
    return ok && std::isfinite(n) ? std::optional<double>(n) : std::nullopt;
}

// `pauses`: aad or a(dd), each [from, to] in seconds since the start.
std::optional<QList<QPair<double, double>>> pausesOption(const QVariant& value)
{
    QList<double> flat;
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        const QString signature = argument.currentSignature();
        if (signature != QLatin1String("aad") && signature != QLatin1String("a(dd)"))
            return std::nullopt;
        const bool structures = signature == QLatin1String("a(dd)");
        argument.beginArray();
        while (!argument.atEnd()) {
            double from = 0, to = 0;
            if (structures) {
                argument.beginStructure();
                argument >> from >> to;
                argument.endStructure();
            } else {
                QList<double> pair;
                argument >> pair;
                if (pair.size() != 2)
                    return std::nullopt;
                from = pair[0];
                to = pair[1];
            }
            flat << from << to;
        }
        argument.endArray();
    } else if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        for (const QVariant& item : value.toList()) {
            const QVariantList pair = item.toList();
            if (pair.size() != 2 || !number(pair[0]) || !number(pair[1]))
                return std::nullopt;
            flat << *number(pair[0]) << *number(pair[1]);
        }
    } else {
        return std::nullopt;
    }
    QList<QPair<double, double>> pauses;
    for (qsizetype i = 0; i + 1 < flat.size(); i += 2) {
        if (!(flat[i] >= 0) || !(flat[i + 1] > flat[i]) || !(flat[i + 1] <= kLongestRecording))
            return std::nullopt;
        pauses.append({flat[i], flat[i + 1]});
    }
    return pauses;
}

std::optional<bool> flag(const QVariantMap& options, const QString& key, bool fallback)
{
    if (!options.contains(key))
        return fallback;
    const QVariant value = options.value(key);
    if (value.metaType() != QMetaType::fromType<bool>())
        return std::nullopt;
    return value.toBool();
}

QRectF globalRectOf(const QRect& rootPixels)
{
    return Platform::ScreenGeometry::fromQt(QRectF(rootPixels));
}

}  // namespace

std::optional<RecordOptions> parseRecordOptions(const QVariantMap& options, QString& error)
{
    RecordOptions parsed;
    int targets = 0;
    if (options.contains(QStringLiteral("rect"))) {
        parsed.rect = rectOption(options.value(QStringLiteral("rect")));
        if (!parsed.rect || parsed.rect->width() < 2 || parsed.rect->height() < 2) {
            error = QStringLiteral("rect is [x, y, w, h] with w and h of at least 2");
            return std::nullopt;
        }
        ++targets;
    }
    if (options.contains(QStringLiteral("window"))) {
        parsed.window = windowOption(options.value(QStringLiteral("window")));
        if (!parsed.window) {
            error = QStringLiteral("window is a window id (u)");
            return std::nullopt;
        }
        ++targets;
    }
    const auto display = flag(options, QStringLiteral("display"), false);
    const auto systemAudio = flag(options, QStringLiteral("systemAudio"), false);
    const auto microphone = flag(options, QStringLiteral("microphone"), false);
    const auto showsCursor = flag(options, QStringLiteral("showsCursor"), true);
    const auto admitToasts = flag(options, QStringLiteral("admitToasts"), false);
    if (!display || !systemAudio || !microphone || !showsCursor || !admitToasts) {
        error = QStringLiteral("display, systemAudio, microphone, showsCursor and admitToasts are booleans (b)");
        return std::nullopt;
    }
    parsed.display = *display;
    targets += parsed.display ? 1 : 0;
    if (targets != 1) {
        error = QStringLiteral("recordMovie needs exactly one of rect, window and display");
        return std::nullopt;
    }
    parsed.systemAudio = *systemAudio;
    parsed.microphone = *microphone;
    parsed.showsCursor = *showsCursor;
    parsed.admitToasts = *admitToasts;
    if (options.contains(QStringLiteral("seconds"))) {
        const auto seconds = number(options.value(QStringLiteral("seconds")));
        if (!seconds || *seconds <= 0 || *seconds > kLongestRecording) {
            error = QStringLiteral("seconds is a positive number (d)");
            return std::nullopt;
        }
        parsed.seconds = *seconds;
    }
    if (options.contains(QStringLiteral("fps"))) {
        const auto fps = number(options.value(QStringLiteral("fps")));
        if (!fps || *fps != std::floor(*fps) || *fps < 0 || *fps > 1000) {
            error = QStringLiteral("fps is a whole number (i)");
            return std::nullopt;
        }
        parsed.fps = int(*fps);
    }
    if (options.contains(QStringLiteral("pauses"))) {
        const auto pauses = pausesOption(options.value(QStringLiteral("pauses")));
        if (!pauses) {
            error = QStringLiteral("pauses is a list of [from, to] seconds, from before to, within a day (aad)");
            return std::nullopt;
        }
        parsed.pauses = *pauses;
    }
    if (options.contains(QStringLiteral("writeLimit"))) {
        const auto limit = number(options.value(QStringLiteral("writeLimit")));
        if (!limit || *limit < 0) {
            error = QStringLiteral("writeLimit is a number of bytes (x)");
            return std::nullopt;
        }
        parsed.writeLimit = qint64(*limit);
    }
    return parsed;
}

RecordMode::RecordMode(QString inProgressFolder, QObject* parent)
    : QObject(parent), m_folder(std::move(inProgressFolder))
{}

RecordMode::~RecordMode()
{
    cancel();
}

void RecordMode::fail(const QString& message, const QString& toast)
{
    std::fprintf(stderr, "[Nebrik] recording failed: %s\n", qPrintable(message));
    QApplication::beep();
    ScreenshotToast::show(toast.isEmpty() ? L(QStringLiteral("record.toast.failed")) : toast, 1.6,
                          Platform::ScreenList::system(), Platform::Scheduler::shared(),
                          Platform::WindowStack::shared());
    if (auto finish = std::exchange(m_finish, nullptr))
        finish(QStringLiteral("error"), {{QStringLiteral("message"), message}});
}

void RecordMode::start(const RecordOptions& options, Finish finish)
{
    m_finish = std::move(finish);
    m_admitToasts = options.admitToasts;
    if (m_folder.isEmpty())
        return fail(QStringLiteral("no folder for recordings in progress"));
    const QList<RecordingScreen> screens = RecordingTarget::currentScreens(Platform::ScreenList::system());
    std::optional<RecordingTarget> target;
    if (options.rect) {
        target = RecordingTarget::region(globalRectOf(*options.rect), screens);
    } else if (options.window) {
        for (const Platform::X11WindowInfo& info :
             Platform::X11WindowList::read(Platform::X11::WorkerConnection::shared())) {
            if (info.client == *options.window || info.frame == *options.window)
                target = RecordingTarget::window(*options.window, globalRectOf(info.bounds), screens);
        }
        if (!target)
            return fail(RecordingError(RecordingError::Kind::windowNotFound).description());
    } else {
        target = RecordingTarget::displayUnderCursor(screens, Platform::ScreenList::system().pointerLocation());
        if (!target) {
            const QString refusal = L(QStringLiteral("record.toast.noMonitor"));
            return fail(refusal, refusal);
        }
    }
    if (!target)
        return fail(RecordingError(RecordingError::Kind::displayNotFound).description());

    m_start = QDateTime::currentDateTime();
    m_moviePath = RecordingsInProgress::newMovie(m_folder, m_start);
    m_engine =
        std::make_unique<CaptureEngine>(options.fps, options.showsCursor, options.systemAudio, options.microphone,
                                        Platform::Scheduler::shared(), Platform::X11::WorkerConnection::shared());
    m_engine->writeLimit = options.writeLimit;
    // A write failure ends the recording; what was written is delivered.
    connect(m_engine.get(), &CaptureEngine::runtimeError, this, [this](const QString& error) {
        std::fprintf(stderr, "[Nebrik] recording stopped: %s\n", qPrintable(error));
        QTimer::singleShot(0, this, [this] { stop(); });
    });
    // What became of the sound asked for: told as the program tells it.
    connect(m_engine.get(), &CaptureEngine::soundEvent, this, [](RecordingSoundEvent event) {
        std::fprintf(stderr, "[Nebrik] recording sound: %s\n", qPrintable(recordingSoundNoticeKey(event)));
        ScreenshotToast::show(L(recordingSoundNoticeKey(event)), 2.4, Platform::ScreenList::system(),
                              Platform::Scheduler::shared(), Platform::WindowStack::shared());
    });
    try {
        m_engine->start(*target, m_moviePath);
    } catch (const RecordingError& error) {
        m_engine.reset();
        RecordingsInProgress::remove(m_moviePath);
        return fail(error.description());
    }
    const auto after = [this](double seconds, std::function<void()> work) {
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        // A coarse timer may fire 5 % late: 0.3 s in a 6 s recording.
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, std::move(work));
        timer->start(int(std::lround(seconds * 1000)));
        m_timers.append(timer);
    };
    for (const auto& [from, to] : options.pauses) {
        after(from, [this] {
            if (m_engine)
                m_engine->pause();
        });
        after(to, [this] {
            if (m_engine)
                m_engine->resume();
        });
    }
    after(options.seconds, [this] { stop(); });
    m_toasts.clear();
    refreshOverlayWhitelist(WhitelistOrigin::sessionStart);
}

void RecordMode::stop()
{
    if (!m_engine)
        return;
    qDeleteAll(std::exchange(m_timers, {}));
    std::unique_ptr<CaptureEngine> engine = std::move(m_engine);
    const QSize size = engine->pixelSize();
    CaptureEngine::Result result;
    QString writeError;
    try {
        result = engine->stop();
    } catch (const RecordingError& error) {
        if (error.kind() != RecordingError::Kind::writerFailed || !QFileInfo::exists(m_moviePath)) {
            RecordingsInProgress::remove(m_moviePath);
            return fail(error.description());
        }
        // Cut before anything reached the disk: nothing to deliver.
        if (MovieRemuxer::holdsNothing(m_moviePath)) {
            RecordingsInProgress::remove(m_moviePath);
            return fail(error.description(), RecordingCutShort::nothingSavedNotice(error.description()));
        }
        // Writing failed while recording: what reached the disk is delivered.
        writeError = error.description();
    }
    try {
        const QString path =
            RecordingDelivery::deliverMP4(m_moviePath, m_start, m_folder, Platform::UserDefaults::standard());
        // The writer's own counts went with its failure: what was delivered is told instead.
        if (!writeError.isEmpty())
            if (const auto delivered = MovieRemuxer::contents(path)) {
                result.duration = delivered->duration;
                result.appendedFrames = delivered->videoFrames;
            }
        QJsonObject fields{{QStringLiteral("path"), path},
                           {QStringLiteral("width"), size.width()},
                           {QStringLiteral("height"), size.height()},
                           {QStringLiteral("duration"), result.duration},
                           {QStringLiteral("frames"), qint64(result.appendedFrames)},
                           {QStringLiteral("dropped"), qint64(result.droppedFrames)}};
        if (!writeError.isEmpty())
            fields.insert(QStringLiteral("writeError"), writeError);
        if (auto finish = std::exchange(m_finish, nullptr))
            finish(QStringLiteral("file"), fields);
    } catch (const RecordingError& error) {
        fail(error.description());
    } catch (const CaptureFolderError& error) {
        fail(QString::fromStdString(error.what()));
    }
}

void RecordMode::cancel()
{
    qDeleteAll(std::exchange(m_timers, {}));
    if (!m_engine)
        return;
    m_engine->cancel();
    m_engine.reset();
    RecordingsInProgress::remove(m_moviePath);
    m_finish = nullptr;
}

void RecordMode::toastShown(uint32_t window)
{
    if (!m_engine || !m_admitToasts)
        return;
    m_toasts.append(window);
    refreshOverlayWhitelist(WhitelistOrigin::overlaysChanged);
}

void RecordMode::setDrawingLayer(const QList<uint32_t>& windows)
{
    m_overlays.drawingLayer = windows;
    refreshOverlayWhitelist(WhitelistOrigin::overlaysChanged);
}

void RecordMode::refreshOverlayWhitelist(WhitelistOrigin origin)
{
    // The engine takes each list in place of the last: all of them, every time.
    const QList<uint32_t> ids = m_overlays.whitelist() + m_toasts;
    if (!m_engine || ids.isEmpty())
        return;
    QPointer<RecordMode> self(this);
    m_engine->includeOwnWindows(ids, [self, origin](const QString& error) {
        if (!self || error.isEmpty())
            return;
        std::fprintf(stderr, "[Nebrik] overlay whitelist failed: %s\n", qPrintable(error));
        // Later changes keep what was let in before; a drawing that never got
        // into the picture goes.
        if (origin == WhitelistOrigin::sessionStart && !self->m_overlays.drawingLayer.isEmpty()) {
            self->m_overlays.drawingLayer.clear();
            if (self->onDrawingLayerRefused)
                self->onDrawingLayerRefused();
        }
    });
}

void RecordMode::recoverLeftovers(const QString& inProgressFolder)
{
    try {
        const QString saveFolder =
            CaptureSaveFolder::captures().withFolder(Platform::UserDefaults::standard(),
                                                     [](const QString& folder) { return folder; });
        for (const auto& item :
             RecordingsInProgress::recoverLeftovers(inProgressFolder, saveFolder, Platform::FileMove::documentMode())) {
            if (item.path.isEmpty()) {
                // Kept where it was recorded for the next start, and the person
                // is told where; or removed, as nothing in it could be played,
                // and the person is told that too.
                const bool kept = QFileInfo::exists(item.leftover);
                ScreenshotToast::show(kept ? RecordingCutShort::notRecoveredNotice(item.error, item.leftover)
                                           : RecordingCutShort::nothingRecoveredNotice(),
                                      4.0, Platform::ScreenList::system(), Platform::Scheduler::shared(),
                                      Platform::WindowStack::shared(), ScreenshotToast::Weight::held);
                continue;
            }
            std::fprintf(stderr, "[Nebrik] recovered recording %s as %s\n", qPrintable(item.leftover),
                         qPrintable(item.path));
            // News of an earlier run, to be read whole as a cut-short
            // recording's is: a whole one is not called cut short.
            ScreenshotToast::show(L(item.whole ? QStringLiteral("record.toast.savedLater")
                                               : QStringLiteral("record.toast.recovered"),
                                    QFileInfo(item.path).fileName()),
                                  4.0, Platform::ScreenList::system(), Platform::Scheduler::shared(),
                                  Platform::WindowStack::shared(), ScreenshotToast::Weight::held);
        }
    } catch (const CaptureFolderError& error) {
        std::fprintf(stderr, "[Nebrik] recordings not recovered: %s\n", error.what());
    }
}

}  // namespace CaptureHarness
