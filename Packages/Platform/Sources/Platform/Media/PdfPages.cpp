#include "Platform/Media/PdfPages.h"

#include "Platform/Files/RegularFile.h"
#include "Platform/System/LoadableModule.h"

#include <QMutex>

namespace Platform::PdfPages {

namespace {

FirstPageFunction resolveModule()
{
    static QMutex mutex;
    static bool tried = false;
    static FirstPageFunction function = nullptr;
    QMutexLocker locker(&mutex);
    if (tried)
        return function;
    tried = true;
    function = reinterpret_cast<FirstPageFunction>(LoadableModule::resolve(kModuleBaseName, kFirstPageSymbol));
    return function;
}

}  // namespace

bool isAvailable()
{
    return resolveModule() != nullptr;
}

QImage firstPage(const QString& path, int maxPixel)
{
    if (maxPixel < 1)
        return QImage();
    const auto handle = RegularFile::open(path);
    if (!handle)
        return QImage();
    const FirstPageFunction function = resolveModule();
    if (!function)
        return QImage();
    QImage page;
    if (!function(handle->procPath().toUtf8().constData(), maxPixel, &page) || page.isNull())
        return QImage();
    return page;
}

}  // namespace Platform::PdfPages
