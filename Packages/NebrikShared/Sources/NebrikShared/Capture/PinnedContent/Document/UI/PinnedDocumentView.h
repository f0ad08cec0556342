#pragma once
// The content of a document sticker, a browse-mode sticker
// (PinnedBrowseStickerView) showing what can be shown of the file:
//  - HTML through the web module, without scripts, reading no other local file
//    and loading nothing from the network;
//  - fonts as a specimen of their own;
//  - OpenDocument and Office Open XML files by the preview picture they embed.
// Every other document, and an office file without a preview, is a file card:
// makeContent answers nullptr for those, and the caller shows its card. An HTML
// file first shows a card with its name (PinnedContentCard), replaced by the
// page once the web module has loaded; without the module the card stays.
#include "NebrikShared/Capture/PinnedContent/Document/UI/PinnedBrowseStickerView.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"

namespace NebrikShared {

class PinnedDocumentView final : public PinnedBrowseStickerView {
    Q_OBJECT
public:
    enum class Presentation { webPage, fontSpecimen, previewImage, card };

    // How a file of this path is shown (by its extension, and for office files
    // whether they carry a preview).
    static Presentation presentation(const QString& path);
    // The live content for the file (its stand-in for a web page), or nullptr
    // when it gets a card.
    static QWidget* makeContent(const QString& path);

    // `content` is what makeContent gave for `path`.
    PinnedDocumentView(const QString& path, QWidget* content, PinnedContentSession& session,
                       Platform::Scheduler& scheduler, Callbacks callbacks, QWidget* parent = nullptr);
};

}  // namespace NebrikShared
