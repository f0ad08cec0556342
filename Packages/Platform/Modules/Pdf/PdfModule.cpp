// The PDF module: pages drawn by QtPdf. Built as a shared module of its own and
// opened by the first PDF sticker, so QtPdf is not loaded at launch.
#include "Platform/Heavy/HeavyModules.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPdfDocument>
#include <QPdfView>
#include <QScrollBar>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Whether the file starts as a PDF does: "%PDF-" within its first kilobyte,
// where the PDF library looks for it. QtPdf 6.4 never frees what a failed load
// allocated (close() returns at once when no document opened, and the next load
// replaces the pointer), so files that cannot be PDFs (empty, another format,
// garbage) are not handed to it at all.
bool looksLikePdf(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    return file.read(1024).contains("%PDF-");
}

// Files with the header that still failed to load, by path, size and change
// time, so that each costs what QtPdf keeps of a failed load once, not at every
// look (a sticker's thumbnail, its size, its view). Any thread.
class FailedLoads {
public:
    static QString key(const QString& path)
    {
        const QFileInfo info(path);
        return path + u'\n' + QString::number(info.size()) + u'\n' +
               QString::number(info.lastModified().toMSecsSinceEpoch()) + u'\n' +
               QString::number(info.metadataChangeTime().toMSecsSinceEpoch());
    }
    bool contains(const QString& key) const
    {
        std::lock_guard guard(m_lock);
        return m_keys.contains(key);
    }
    void add(const QString& key)
    {
        std::lock_guard guard(m_lock);
        // Bounded: past it, failures load again as they did without this list.
        if (m_keys.size() < maxKeys)
            m_keys.insert(key);
    }

private:
    static constexpr qsizetype maxKeys = 4096;
    mutable std::mutex m_lock;
    QSet<QString> m_keys;
};

FailedLoads& failedLoads()
{
    static FailedLoads loads;
    return loads;
}

// Loads the document when the file looks like a PDF and has not failed before
// as it is now.
bool loadPdf(QPdfDocument& document, const QString& path)
{
    if (!looksLikePdf(path))
        return false;
    const QString key = FailedLoads::key(path);
    if (failedLoads().contains(key))
        return false;
    if (document.load(path) == QPdfDocument::Error::None)
        return true;
    failedLoads().add(key);
    return false;
}

// The view owns its document and lets it go before itself: a document deleted
// among the view's children would still signal the half-destroyed view.
class StickerPdfView final : public QPdfView {
public:
    explicit StickerPdfView(QWidget* parent) : QPdfView(parent), m_document(new QPdfDocument(nullptr)) {}
    ~StickerPdfView() override
    {
        setDocument(nullptr);
        delete m_document;
    }
    QPdfDocument* ownDocument() const { return m_document; }

private:
    QPdfDocument* m_document;
};

class PdfModuleImpl final : public Platform::PdfModule {
public:
    QWidget* createView(const QString& path, QWidget* parent) override
    {
        auto* view = new StickerPdfView(parent);
        // A file that does not open leaves the view without a document.
        if (loadPdf(*view->ownDocument(), path))
            view->setDocument(view->ownDocument());
        view->setPageMode(QPdfView::PageMode::MultiPage);
        view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        view->setFrameShape(QFrame::NoFrame);
        view->setPageSpacing(8);
        view->setDocumentMargins({});
        // Clear around the pages: the view paints its viewport with the Dark role.
        QPalette palette = view->palette();
        palette.setColor(QPalette::Dark, Qt::transparent);
        palette.setColor(QPalette::Window, Qt::transparent);
        palette.setColor(QPalette::Base, Qt::transparent);
        view->setPalette(palette);
        view->viewport()->setAutoFillBackground(false);
        view->setAutoFillBackground(false);
        view->setAttribute(Qt::WA_TranslucentBackground);
        view->viewport()->setAttribute(Qt::WA_TranslucentBackground);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return view;
    }

    std::optional<QSizeF> firstPageSize(const QString& path) override
    {
        QPdfDocument document;
        if (!loadPdf(document, path) || document.pageCount() < 1)
            return std::nullopt;
        const QSizeF size = document.pagePointSize(0);
        if (!(size.width() > 0) || !(size.height() > 0))
            return std::nullopt;
        return size;
    }

    int pageCount(QWidget* view) const override
    {
        const auto* pdfView = qobject_cast<QPdfView*>(view);
        return pdfView && pdfView->document() ? pdfView->document()->pageCount() : 0;
    }

    QImage firstPage(const QString& path, int maxPixel) override
    {
        if (maxPixel < 1)
            return QImage();
        // A document of its own per call: thumbnails are drawn on worker threads.
        QPdfDocument document;
        if (!loadPdf(document, path) || document.pageCount() < 1)
            return QImage();
        const QSizeF points = document.pagePointSize(0);
        if (!(points.width() > 0) || !(points.height() > 0) || !std::isfinite(points.width()) ||
            !std::isfinite(points.height()))
            return QImage();
        const double factor = maxPixel / std::max(points.width(), points.height());
        const QSize size(std::max(1, int(std::lround(points.width() * factor))),
                         std::max(1, int(std::lround(points.height() * factor))));
        const QImage rendered = document.render(0, size);
        if (rendered.isNull())
            return QImage();
        // Pages are drawn on paper: transparent areas become white.
        QImage onWhite(rendered.size(), QImage::Format_ARGB32_Premultiplied);
        onWhite.fill(Qt::white);
        QPainter painter(&onWhite);
        painter.drawImage(0, 0, rendered);
        painter.end();
        return onWhite;
    }
};

}  // namespace

extern "C" Q_DECL_EXPORT Platform::PdfModule* stiktoModuleInstance()
{
    static PdfModuleImpl module;
    return &module;
}
