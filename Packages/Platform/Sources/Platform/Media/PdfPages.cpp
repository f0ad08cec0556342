#include "Platform/Media/PdfPages.h"

#include "Platform/Files/RegularFile.h"
#include "Platform/Heavy/HeavyModules.h"

namespace Platform::PdfPages {

QImage firstPage(const QString& path, int maxPixel)
{
    if (maxPixel < 1)
        return QImage();
    const auto handle = RegularFile::open(path);
    if (!handle)
        return QImage();
    PdfModule* module = HeavyModules::pdf();
    if (!module)
        return QImage();
    return module->firstPage(handle->procPath(), maxPixel);
}

}  // namespace Platform::PdfPages
