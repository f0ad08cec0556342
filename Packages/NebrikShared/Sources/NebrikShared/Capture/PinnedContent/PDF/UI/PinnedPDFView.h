#pragma once
// The content of a PDF sticker: every page of the file in one continuous,
// scrollable column, fitted to the sticker's width, on a clear background; a
// browse-mode sticker (PinnedBrowseStickerView). The pages come from the PDF
// module, opened by the first PDF sticker.
//
// The document is first opened on a worker thread: a large or malformed file
// can take minutes to parse, and that must not hold up the program (nor its
// launch, when the sticker is restored). Until the pages are ready the sticker
// shows a card: a blank page with the file's name. A file that is no regular
// file, is larger than the PDF size cap, cannot be opened, or a missing module
// leave the card in place, with no message.
#include "NebrikShared/Capture/PinnedContent/Document/UI/PinnedBrowseStickerView.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"

#include <QPointer>

namespace NebrikShared {

class PinnedPDFView final : public PinnedBrowseStickerView {
    Q_OBJECT
public:
    PinnedPDFView(const PinnedPDFPayload& payload, PinnedContentSession& session, Platform::Scheduler& scheduler,
                  Callbacks callbacks, QWidget* parent = nullptr);

    // Pages of the document shown; 0 without one (also while it loads).
    int pageCount() const;
    // Whether the pages replaced the card.
    bool showsPages() const { return bool(m_pages); }

Q_SIGNALS:
    // The document opened on the worker and its pages now show.
    void pagesShown();

private:
    void showPages();

    QString m_path;
    QPointer<QWidget> m_pages;
};

}  // namespace NebrikShared
