#pragma once
// The content of a link sticker: the live web page of the payload's URL, a
// browse-mode sticker (PinnedBrowseStickerView). The page comes from the web
// module, opened by the first web sticker: an off-the-record profile that keeps
// nothing on disk, refuses every permission, downloads nothing, opens no
// windows and loads only http and https. Until the module is loaded a card
// with the link's title stands in (PinnedContentCard), and stays when the
// module is missing. The page is loaded once; a failed load shows what the web
// view shows, with no message of the sticker's own and no retry.
#include "NebrikShared/Capture/PinnedContent/Document/UI/PinnedBrowseStickerView.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"

namespace NebrikShared {

class PinnedLinkView final : public PinnedBrowseStickerView {
    Q_OBJECT
public:
    PinnedLinkView(const PinnedLinkPayload& payload, PinnedContentSession& session, Platform::Scheduler& scheduler,
                   Callbacks callbacks, QWidget* parent = nullptr);

    // The address the page shows now (the pinned one until the page is there).
    QUrl currentUrl() const;
    bool showsPage() const { return m_page != nullptr; }

Q_SIGNALS:
    void pageShown();

private:
    void showPage();

    QUrl m_url;
    QPointer<QWidget> m_page;
};

}  // namespace NebrikShared
