#include "Platform/Media/PdfPages.h"

#include "Platform/Files/RegularFile.h"
#include "Platform/Heavy/HeavyModules.h"

namespace Platform::PdfPages {

namespace {

std::optional<RegularFile::Handle> openDocument(const QString& path)
{
    std::optional<RegularFile::Handle> handle = RegularFile::open(path);
    if (!handle || handle->size() > maxDocumentBytes)
        return std::nullopt;
    return handle;
}

}  // namespace

std::optional<QSizeF> firstPageSize(const QString& path)
{
    const auto handle = openDocument(path);
    if (!handle)
        return std::nullopt;
    PdfModule* module = HeavyModules::pdf();
    if (!module)
        return std::nullopt;
    return module->firstPageSize(handle->procPath());
}

QImage firstPage(const QString& path, int maxPixel)
{
    if (maxPixel < 1)
        return QImage();
    const auto handle = openDocument(path);
    if (!handle)
        return QImage();
    PdfModule* module = HeavyModules::pdf();
    if (!module)
        return QImage();
    return module->firstPage(handle->procPath(), maxPixel);
}

}  // namespace Platform::PdfPages
