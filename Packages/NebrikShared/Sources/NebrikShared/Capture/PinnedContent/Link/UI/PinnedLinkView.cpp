#include "NebrikShared/Capture/PinnedContent/Link/UI/PinnedLinkView.h"

#include "NebrikShared/Capture/PinnedContent/Document/UI/PinnedContentCard.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Heavy/HeavyModules.h"

namespace NebrikShared {

PinnedLinkView::PinnedLinkView(const PinnedLinkPayload& payload, PinnedContentSession& session,
                               Platform::Scheduler& scheduler, Callbacks callbacks, QWidget* parent)
    : PinnedBrowseStickerView(new PinnedContentCard(payload.title()), L("sticker.hint.link"), session, scheduler,
                              std::move(callbacks), parent)
    , m_url(payload.url)
{
    // The web module takes seconds to load the first time: the card stands in
    // until it has, and the sticker is there at once.
    Platform::HeavyModules::whenLoaded(Platform::HeavyModules::kWebModule, this, [this] { showPage(); });
}

void PinnedLinkView::showPage()
{
    Platform::WebModule* module = Platform::HeavyModules::web();
    if (!module || m_page)
        return;
    m_page = module->createLinkView(m_url, nullptr);
    replaceContent(m_page);
    Q_EMIT pageShown();
}

QUrl PinnedLinkView::currentUrl() const
{
    Platform::WebModule* module = Platform::HeavyModules::web();
    return module && m_page ? module->currentUrl(m_page) : m_url;
}

}  // namespace NebrikShared
