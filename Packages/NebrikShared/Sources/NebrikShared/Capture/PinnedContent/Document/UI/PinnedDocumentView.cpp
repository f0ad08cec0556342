#include "NebrikShared/Capture/PinnedContent/Document/UI/PinnedDocumentView.h"

#include "NebrikShared/Capture/PinnedContent/Document/OfficePreviewImage.h"
#include "NebrikShared/Capture/PinnedContent/Document/UI/PinnedContentCard.h"
#include "NebrikShared/Capture/PinnedContent/Document/UI/PinnedFontSpecimenView.h"
#include "NebrikShared/Capture/PinnedContent/Document/UI/PinnedPreviewImageView.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Heavy/HeavyModules.h"

#include <QFileInfo>

namespace NebrikShared {

namespace {

QString extensionOf(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

bool isWebPage(const QString& extension)
{
    return extension == u"html" || extension == u"htm" || extension == u"xhtml";
}

bool isFont(const QString& extension)
{
    return extension == u"ttf" || extension == u"otf" || extension == u"ttc";
}

}  // namespace

PinnedDocumentView::Presentation PinnedDocumentView::presentation(const QString& path)
{
    const QString extension = extensionOf(path);
    if (isWebPage(extension))
        return Presentation::webPage;
    if (isFont(extension))
        return Presentation::fontSpecimen;
    if (!OfficePreviewImage::entryNames(extension).isEmpty() && !OfficePreviewImage::preview(path).isNull())
        return Presentation::previewImage;
    return Presentation::card;
}

QWidget* PinnedDocumentView::makeContent(const QString& path)
{
    const QString extension = extensionOf(path);
    // The web module loads later: its card stands in (PinnedDocumentView).
    if (isWebPage(extension))
        return new PinnedContentCard(QFileInfo(path).fileName());
    if (isFont(extension))
        return new PinnedFontSpecimenView(path);
    if (!OfficePreviewImage::entryNames(extension).isEmpty())
        if (QImage image = OfficePreviewImage::preview(path); !image.isNull())
            return new PinnedPreviewImageView(std::move(image));
    return nullptr;
}

PinnedDocumentView::PinnedDocumentView(const QString& path, QWidget* content, PinnedContentSession& session,
                                       Platform::Scheduler& scheduler, Callbacks callbacks, QWidget* parent)
    : PinnedBrowseStickerView(content, L("sticker.hint.pdf"), session, scheduler, std::move(callbacks), parent)
{
    if (presentation(path) != Presentation::webPage)
        return;
    Platform::HeavyModules::whenLoaded(Platform::HeavyModules::kWebModule, this, [this, path] {
        // A missing module leaves the card.
        if (Platform::WebModule* module = Platform::HeavyModules::web())
            replaceContent(module->createLocalDocumentView(path, nullptr));
    });
}

}  // namespace NebrikShared
