#pragma once
// Pictures of PDF pages, drawn by the PDF module (Platform/Heavy/HeavyModules.h),
// which is opened on first use so the program does not load QtPdf at launch. When
// the module or the library is missing, no page is returned. Any thread.
#include <QImage>
#include <QString>

namespace Platform::PdfPages {

// The first page of the PDF in the file, rendered to fit inside maxPixel ×
// maxPixel with its aspect ratio kept, on white. Only a regular file is opened
// (RegularFile). A null image on any failure: no such file, not a PDF, a
// password-protected or broken document, no pages.
QImage firstPage(const QString& path, int maxPixel);

}  // namespace Platform::PdfPages
