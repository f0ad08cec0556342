#pragma once
// The coordinator's translation cards bound to the toolkit's region
// translation controller. Main thread.
#include "NebrikShared/Capture/CapturePorts.h"

#include <QImage>
#include <QObject>
#include <QRectF>
#include <functional>
#include <optional>

namespace NebrikShared {

class RegionTranslationController;

namespace CaptureBindings {

class TranslationCards final : public QObject, public CapturePorts::TranslationCards {
    Q_OBJECT
public:
    explicit TranslationCards(RegionTranslationController& cards) : m_cards(cards) {}
    void dismissTransient() override;
    void present(const QImage& image, const QRectF& screenRect, CapturePorts::TranslationCardPorts actions) override;
    void setHostActions(std::function<std::optional<CapturePorts::TranslationCardPorts>()> provider) override;

Q_SIGNALS:
    // Just before the card for `image` is presented.
    void presenting(const QImage& image, const QRectF& screenRect);

private:
    RegionTranslationController& m_cards;
};

}  // namespace CaptureBindings

}  // namespace NebrikShared
