// The PDF page module: renders the first page of a PDF with QtPdf. Built as a
// shared module of its own and loaded on first use by Platform::PdfPages, so that
// QtPdf stays out of the program's launch.
#include "Platform/Media/PdfPages.h"

#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QString>
#include <cmath>

extern "C" __attribute__((visibility("default"))) bool stiktoPdfFirstPage(const char* path, int maxPixel, QImage* page)
{
    if (!path || !page || maxPixel < 1)
        return false;
    QPdfDocument document;
    if (document.load(QString::fromUtf8(path)) != QPdfDocument::Error::None || document.pageCount() < 1)
        return false;
    const QSizeF points = document.pagePointSize(0);
    if (!(points.width() > 0) || !(points.height() > 0) || !std::isfinite(points.width()) ||
        !std::isfinite(points.height()))
        return false;
    const double factor = maxPixel / std::max(points.width(), points.height());
    const QSize size(std::max(1, int(std::lround(points.width() * factor))),
                     std::max(1, int(std::lround(points.height() * factor))));
    const QImage rendered = document.render(0, size);
    if (rendered.isNull())
        return false;
    // Pages are drawn on paper: transparent areas become white.
    QImage onWhite(rendered.size(), QImage::Format_ARGB32_Premultiplied);
    onWhite.fill(Qt::white);
    QPainter painter(&onWhite);
    painter.drawImage(0, 0, rendered);
    painter.end();
    *page = onWhite;
    return true;
}
