#include "Platform/Media/VideoFrames.h"

#include "Platform/Files/RegularFile.h"
#include "Platform/System/LoadableModule.h"

#include <QMutex>

namespace Platform::VideoFrames {

namespace {

FirstFrameFunction resolveModule()
{
    static QMutex mutex;
    static bool tried = false;
    static FirstFrameFunction function = nullptr;
    QMutexLocker locker(&mutex);
    if (tried)
        return function;
    tried = true;
    function = reinterpret_cast<FirstFrameFunction>(LoadableModule::resolve(kModuleBaseName, kFirstFrameSymbol));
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
