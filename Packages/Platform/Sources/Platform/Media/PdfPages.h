#pragma once
// Pictures of PDF pages. Rendering runs in a module of its own over QtPdf, loaded
// on first use, so the program does not load QtPdf at launch. When the module or
// the library is missing, no page is returned.
#include <QImage>
#include <QString>

namespace Platform::PdfPages {

// The first page of the PDF in the file, rendered to fit inside maxPixel ×
// maxPixel with its aspect ratio kept, on white. Only a regular file is opened
// (RegularFile). A null image on any failure: no such file, not a PDF, a
// password-protected or broken document, no pages.
QImage firstPage(const QString& path, int maxPixel);

// Whether the rendering module can be loaded.
bool isAvailable();

// File name of the module, and the name of the function it exports.
inline constexpr char kModuleBaseName[] = "stikto-pdf-pages";
inline constexpr char kFirstPageSymbol[] = "stiktoPdfFirstPage";
// Signature of that function: path (UTF-8), size limit, the page out. Returns
// whether a page was rendered.
using FirstPageFunction = bool (*)(const char* path, int maxPixel, QImage* page);

}  // namespace Platform::PdfPages
