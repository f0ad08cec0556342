#include "NebrikShared/Capture/PinnedContent/PDF/UI/PinnedPDFView.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Heavy/HeavyModules.h"

namespace NebrikShared {

namespace {

QWidget* pdfContent(const QString& path)
{
    if (Platform::PdfModule* module = Platform::HeavyModules::pdf())
        return module->createView(path, nullptr);
    auto* empty = new QWidget;
    empty->setAttribute(Qt::WA_TranslucentBackground);
    return empty;
}

}  // namespace

PinnedPDFView::PinnedPDFView(const PinnedPDFPayload& payload, PinnedImageSessionController& session,
                             Callbacks callbacks, QWidget* parent)
    : PinnedBrowseStickerView(pdfContent(payload.path), L("sticker.hint.pdf"), session, std::move(callbacks), parent)
{}

int PinnedPDFView::pageCount() const
{
    Platform::PdfModule* module = Platform::HeavyModules::pdf();
    return module ? module->pageCount(content()) : 0;
}

}  // namespace NebrikShared
