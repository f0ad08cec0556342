#include "NebrikShared/Capture/CaptureBindings/TranslationCards.h"

#include "NebrikShared/Capture/Translation/RegionTranslationController.h"

#include <utility>

namespace NebrikShared::CaptureBindings {

namespace {

TranslationResultModel::Actions cardActions(const CapturePorts::TranslationCardPorts& actions)
{
    return {actions.copyText, actions.pin};
}

}  // namespace

void TranslationCards::dismissTransient()
{
    m_cards.dismissTransient();
}

void TranslationCards::present(const QImage& image, const QRectF& screenRect,
                               CapturePorts::TranslationCardPorts actions)
{
    Q_EMIT presenting(image, screenRect);
    m_cards.present(image, screenRect, cardActions(actions));
}

void TranslationCards::setHostActions(std::function<std::optional<CapturePorts::TranslationCardPorts>()> provider)
{
    m_cards.hostActions = [provider = std::move(provider)]() -> std::optional<TranslationResultModel::Actions> {
        if (const auto actions = provider())
            return cardActions(*actions);
        return std::nullopt;
    };
}

}  // namespace NebrikShared::CaptureBindings
