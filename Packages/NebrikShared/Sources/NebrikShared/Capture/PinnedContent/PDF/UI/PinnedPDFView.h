#pragma once
// The content of a PDF sticker: every page of the file in one continuous,
// scrollable column, fitted to the sticker's width, on a clear background; a
// browse-mode sticker (PinnedBrowseStickerView). The pages come from the PDF
// module, opened by the first PDF sticker. A file that cannot be opened, or a
// missing module, leaves the clear background alone, with no message.
#include "NebrikShared/Capture/PinnedContent/Document/UI/PinnedBrowseStickerView.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"

namespace NebrikShared {

class PinnedPDFView final : public PinnedBrowseStickerView {
    Q_OBJECT
public:
    PinnedPDFView(const PinnedPDFPayload& payload, PinnedImageSessionController& session, Callbacks callbacks,
                  QWidget* parent = nullptr);

    // Pages of the document shown; 0 without one.
    int pageCount() const;
};

}  // namespace NebrikShared
