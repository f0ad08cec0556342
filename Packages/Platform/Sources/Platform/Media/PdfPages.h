#pragma once
// Pictures of PDF pages, drawn by the PDF module (Platform/Heavy/HeavyModules.h),
// which is opened on first use so the program does not load QtPdf at launch. When
// the module or the library is missing, no page is returned. Any thread.
#include <QImage>
#include <QSizeF>
#include <QString>
#include <optional>

namespace Platform::PdfPages {

// Larger files are not opened: a malformed file is parsed to its end, and the
// parser's time grows with the size (minutes for a few gigabytes).
inline constexpr qint64 maxDocumentBytes = qint64(256) * 1024 * 1024;

// The first page's size in points; none when the path names no regular file of
// at most maxDocumentBytes, or the document has no readable page. It parses the
// whole document: call it off the main thread.
std::optional<QSizeF> firstPageSize(const QString& path);

// The first page of the PDF in the file, rendered to fit inside maxPixel ×
// maxPixel with its aspect ratio kept, on white. Only a regular file of at most
// maxDocumentBytes is opened (RegularFile). A null image on any failure: no such file, not a PDF, a
// password-protected or broken document, no pages.
QImage firstPage(const QString& path, int maxPixel);

}  // namespace Platform::PdfPages
