#include "NebrikShared/Capture/PinnedContent/Link/UI/PinnedLinkView.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Heavy/HeavyModules.h"

namespace NebrikShared {

namespace {

QWidget* webContent(const QUrl& url)
{
    if (Platform::WebModule* module = Platform::HeavyModules::web())
        return module->createLinkView(url, nullptr);
    auto* empty = new QWidget;
    empty->setAttribute(Qt::WA_TranslucentBackground);
    return empty;
}

}  // namespace

PinnedLinkView::PinnedLinkView(const PinnedLinkPayload& payload, PinnedImageSessionController& session,
                               Platform::Scheduler& scheduler, Callbacks callbacks, QWidget* parent)
    : PinnedBrowseStickerView(webContent(payload.url), L("sticker.hint.link"), session, scheduler, std::move(callbacks),
                              parent)
{}

QUrl PinnedLinkView::currentUrl() const
{
    Platform::WebModule* module = Platform::HeavyModules::web();
    return module ? module->currentUrl(content()) : QUrl();
}

}  // namespace NebrikShared
