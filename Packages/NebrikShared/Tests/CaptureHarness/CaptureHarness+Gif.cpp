// The harness's gif mode: a movie exported as an animated GIF or APNG into the
// capture save folder, off the main thread.
#include "CaptureHarness.h"
#include "HarnessSupport.h"
#include "NebrikShared/Capture/Kit/CaptureSaveFolder.h"
#include "NebrikShared/Capture/Recording/GIFExporter.h"
#include "NebrikShared/Shared/System/LogCategory.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Files/FileMove.h"

#include <QDebug>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>
#include <cmath>
#include <limits>

namespace CaptureHarness {

using namespace NebrikShared;

namespace {

struct GifOptions {
    QString movie;
    GIFExporter::Settings settings;
};

std::optional<GifOptions> parseGifOptions(const QVariantMap& options, QString& error)
{
    GifOptions parsed;
    parsed.movie = options.value(QStringLiteral("movie")).toString();
    if (parsed.movie.isEmpty() || !QFileInfo(parsed.movie).isAbsolute()) {
        error = QStringLiteral("gif mode needs the option movie (s, an absolute path)");
        return std::nullopt;
    }
    bool ok = true;
    if (options.contains(QStringLiteral("fps"))) {
        const std::optional<qint64> fps = integerOption(options.value(QStringLiteral("fps")), 0, 120);
        if (!fps) {
            error = QStringLiteral("the option fps is a frame rate 0…120 (i)");
            return std::nullopt;
        }
        parsed.settings.fps = int(*fps);
    }
    if (options.contains(QStringLiteral("maxWidth"))) {
        parsed.settings.maxWidthPixels = options.value(QStringLiteral("maxWidth")).toDouble(&ok);
        if (!ok || !std::isfinite(parsed.settings.maxWidthPixels) || parsed.settings.maxWidthPixels < 1) {
            error = QStringLiteral("the option maxWidth is a width of at least 1 pixel (d)");
            return std::nullopt;
        }
    }
    const QString container = options.value(QStringLiteral("container"), QStringLiteral("gif")).toString();
    if (container != QLatin1String("gif") && container != QLatin1String("apng")) {
        error = QStringLiteral("the option container is gif or apng");
        return std::nullopt;
    }
    parsed.settings.container =
        container == QLatin1String("gif") ? GIFExporter::Container::gif : GIFExporter::Container::apng;
    return parsed;
}

}  // namespace

bool Harness::gif(const QString& id, const QVariantMap& options, QString& error)
{
    const std::optional<GifOptions> parsed = parseGifOptions(options, error);
    if (!parsed)
        return false;
    if (id.isEmpty())
        return true;
    const bool apng = parsed->settings.container == GIFExporter::Container::apng;
    const QString name = QFileInfo(parsed->movie).completeBaseName() + (apng ? ".png" : ".gif");
    QPointer<Harness> self(this);
    QThreadPool::globalInstance()->start([self, id, parsed = *parsed, name] {
        QJsonObject fields;
        QString failure;
        const auto progress = [self, id](double fraction) {
            onMainThread([self, id, fraction] {
                if (self)
                    self->report(QStringLiteral("progress"),
                                 {{QStringLiteral("id"), id}, {QStringLiteral("fraction"), fraction}});
            });
        };
        // A FIFO would hold this thread, and the harness's end, until a writer came.
        if (const OptionFile movie = checkOptionFile(parsed.movie, std::numeric_limits<qint64>::max());
            !movie.accepted()) {
            failure = movie.error;
        } else {
            try {
                const auto exported = CaptureSaveFolder::captures().withFolder(
                    Platform::UserDefaults::standard(), [&](const QString& folder) {
                        return GIFExporter::exportMovie(parsed.movie, folder, name, parsed.settings, progress,
                                                        Platform::FileMove::documentMode());
                    });
                const QSize size = QImageReader(exported.path).size();
                fields = {{QStringLiteral("path"), exported.path},
                          {QStringLiteral("width"), size.width()},
                          {QStringLiteral("height"), size.height()},
                          {QStringLiteral("frames"), exported.frames}};
            } catch (const GIFExporter::ExportError& e) {
                qCWarning(lcShared).noquote()
                    << "[Nebrik] GIF export failed: " + e.description() + " (" + e.detail() + ")";
                failure = e.description();
            } catch (const CaptureFolderError& e) {
                failure = QString::fromStdString(e.what());
            }
        }
        onMainThread([self, id, fields, failure] {
            if (!self || self->isCancelled(id))
                return;
            self->m_running.remove(id);
            if (failure.isEmpty())
                self->result(id, QStringLiteral("gif"), QStringLiteral("file"), fields);
            else
                self->errorResult(id, QStringLiteral("gif"), failure);
        });
    });
    return true;
}

}  // namespace CaptureHarness
