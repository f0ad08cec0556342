#include "NebrikShared/Capture/PinnedContent/PDF/UI/PinnedPDFView.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Heavy/HeavyModules.h"
#include "Platform/Media/PdfPages.h"

#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QThreadPool>

namespace NebrikShared {

namespace {

// In the pages' place while the document loads (or when it never does).
class PdfCard final : public QWidget {
public:
    explicit PdfCard(QString name) : m_name(std::move(name)) { setAttribute(Qt::WA_TranslucentBackground); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath page;
        page.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.fillPath(page, Qt::white);
        painter.setPen(QPen(QColor(0, 0, 0, 31), 1));
        painter.drawPath(page);
        painter.setPen(QColor(0, 0, 0, 128));
        const QRect text = rect().adjusted(12, 12, -12, -12);
        painter.drawText(text, Qt::AlignCenter, fontMetrics().elidedText(m_name, Qt::ElideMiddle, text.width()));
    }

private:
    QString m_name;
};

}  // namespace

PinnedPDFView::PinnedPDFView(const PinnedPDFPayload& payload, PinnedContentSession& session,
                             Platform::Scheduler& scheduler, Callbacks callbacks, QWidget* parent)
    : PinnedBrowseStickerView(new QWidget, L("sticker.hint.pdf"), session, scheduler, std::move(callbacks), parent)
    , m_path(payload.path)
{
    content()->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QStackedLayout(content());
    layout->addWidget(new PdfCard(payload.title()));

    // Only a document the worker could open is opened again here, where the view
    // needs it: that second opening reads what the first already found.
    // The PDF module is mapped when loading is allowed, then the worker opens
    // the file.
    Platform::HeavyModules::whenLoaded(Platform::HeavyModules::kPdfModule, this, [this] {
        const QPointer<PinnedPDFView> self(this);
        QThreadPool::globalInstance()->start([self, path = m_path] {
            const bool readable = Platform::PdfPages::firstPageSize(path).has_value();
            Platform::MainThread::post([self, readable] {
                if (self && readable)
                    self->showPages();
            });
        });
    });
}

void PinnedPDFView::showPages()
{
    Platform::PdfModule* module = Platform::HeavyModules::pdf();
    if (!module || m_pages)
        return;
    QWidget* pages = module->createView(m_path, nullptr);
    if (module->pageCount(pages) < 1) {
        // Changed since the worker looked: the card stays.
        delete pages;
        return;
    }
    m_pages = pages;
    auto* layout = static_cast<QStackedLayout*>(content()->layout());
    layout->addWidget(pages);
    layout->setCurrentWidget(pages);
    Q_EMIT pagesShown();
}

int PinnedPDFView::pageCount() const
{
    Platform::PdfModule* module = Platform::HeavyModules::pdf();
    return module && m_pages ? module->pageCount(m_pages) : 0;
}

}  // namespace NebrikShared
