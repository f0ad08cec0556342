#include "Platform/Media/VideoFrames.h"

#include "Platform/Build/BuildPaths.h"
#include "Platform/Files/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QMutex>
#include <QStringList>
#include <memory>

namespace Platform::VideoFrames {

namespace {

QStringList moduleFolders()
{
    QStringList folders;
    const QString appDir = QCoreApplication::applicationDirPath();
    if (!appDir.isEmpty()) {
        folders << appDir << QDir::cleanPath(appDir + QStringLiteral("/../lib/stikto"));
        // Executables run from the build tree find the module where it was built.
        const QString buildRoot = QDir::cleanPath(BuildPaths::binaryDir());
        if (QDir::cleanPath(appDir).startsWith(buildRoot + QLatin1Char('/')))
            folders << buildRoot + QStringLiteral("/modules");
    }
    return folders;
}

FirstFrameFunction resolveModule()
{
    static QMutex mutex;
    static bool tried = false;
    static FirstFrameFunction function = nullptr;
    // Never unloaded: frames may be requested for the rest of the run. The
    // handle is released at exit (which leaves the module loaded).
    static std::unique_ptr<QLibrary> library;
    QMutexLocker locker(&mutex);
    if (tried)
        return function;
    tried = true;
    const QString fileName = QStringLiteral("lib%1.so").arg(QLatin1String(kModuleBaseName));
    for (const QString& folder : moduleFolders()) {
        const QString candidate = folder + QLatin1Char('/') + fileName;
        if (!QFile::exists(candidate))
            continue;
        auto candidateLibrary = std::make_unique<QLibrary>(candidate);
        function = reinterpret_cast<FirstFrameFunction>(candidateLibrary->resolve(kFirstFrameSymbol));
        if (function) {
            library = std::move(candidateLibrary);
            break;
        }
    }
    return function;
}

}  // namespace

bool isAvailable()
{
    return resolveModule() != nullptr;
}

QImage firstFrame(const QString& path, int maxPixel)
{
    if (maxPixel < 1)
        return QImage();
    const auto handle = RegularFile::open(path);
    if (!handle)
        return QImage();
    const FirstFrameFunction function = resolveModule();
    if (!function)
        return QImage();
    QImage frame;
    if (!function(handle->procPath().toUtf8().constData(), maxPixel, &frame) || frame.isNull())
        return QImage();
    const int longest = qMax(frame.width(), frame.height());
    if (longest > maxPixel) {
        const double factor = double(maxPixel) / longest;
        // A very thin frame keeps at least one pixel across.
        const QSize size(qMax(1, qRound(frame.width() * factor)), qMax(1, qRound(frame.height() * factor)));
        frame = frame.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return frame;
}

}  // namespace Platform::VideoFrames
