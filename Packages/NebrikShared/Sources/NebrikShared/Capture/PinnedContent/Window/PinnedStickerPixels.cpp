#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerPixels.h"

#include "NebrikShared/Capture/PinnedContent/Image/PinnedImageReduction.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImagePayloadResolver.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/System/AlternateSignalStack.h"

#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <utility>

namespace NebrikShared {

int PinnedStickerPixels::imagePixelLimit(const Platform::ScreenList& screens)
{
    // Without a screen, as for a 4K one.
    double longest = 0;
    for (const Platform::ScreenInfo& screen : screens.screens())
        longest = std::max(longest, std::max(screen.frame.width(), screen.frame.height()) * screen.backingScaleFactor);
    return 2 * int(std::ceil(longest > 0 ? longest : 3840));
}

QImage PinnedStickerPixels::limitedImage(const QImage& image, int longerSide)
{
    const int longer = std::max(image.width(), image.height());
    if (image.isNull() || longerSide < 1 || longer <= longerSide)
        return image;
    const double factor = double(longerSide) / longer;
    const QSize reduced(std::max(1, int(std::round(image.width() * factor))),
                        std::max(1, int(std::round(image.height() * factor))));
    QImage result = PinnedImageReduction::shrunk(image, reduced);
    result.setDevicePixelRatio(image.devicePixelRatio() * factor);
    return result;
}

PinnedStickerPixels::PinnedStickerPixels(PinnedContentPayload& payload, int pixelLimit, Sticker sticker)
    : m_payload(payload), m_limit(pixelLimit), m_sticker(std::move(sticker))
{}

void PinnedStickerPixels::keepOnlyShowablePixels()
{
    const auto* payload = m_payload.get<PinnedImagePayload>();
    const int limit = m_limit;
    if (m_reductionStarted || !payload || std::max(payload->image.width(), payload->image.height()) <= limit)
        return;
    m_reductionStarted = true;
    m_reducing = true;
    const QPointer<PinnedStickerPixels> self(this);
    QThreadPool::globalInstance()->start([self, source = payload->image, limit] {
        Platform::AlternateSignalStack::ensureForThisThread();
        const QImage reduced = limitedImage(source, limit);
        Platform::MainThread::post([self, reduced] {
            if (!self)
                return;
            self->m_reducing = false;
            if (auto* image = self->m_payload.get<PinnedImagePayload>()) {
                image->image = reduced;
                self->m_sticker.imageReduced();
            }
        });
    });
}

bool PinnedStickerPixels::awaitsReduction(bool shown) const
{
    if (m_reductionStarted)
        return m_reducing;
    const auto* payload = m_payload.get<PinnedImagePayload>();
    return shown && payload && std::max(payload->image.width(), payload->image.height()) > m_limit;
}

void PinnedStickerPixels::keepEnoughPixels()
{
    const auto* payload = m_payload.get<PinnedImagePayload>();
    if (m_sharpening || !payload || payload->image.isNull() || payload->data.isEmpty() || payload->videoPath)
        return;
    const int held = std::max(payload->image.width(), payload->image.height());
    // Decoded at its natural size already (a reduced decode keeps the natural
    // size as its device-independent size: fewer pixels per point).
    if (!(payload->image.devicePixelRatio() < 1.0))
        return;
    const double shownPixels = m_sticker.shownPixels();
    // A little blur from rounding sizes is no reason to decode again.
    if (!(shownPixels > held * 1.25) || held >= m_limit)
        return;
    const int target = int(std::min<double>(m_limit, std::ceil(shownPixels * 2)));
    if (target <= m_sharpenedTo)
        return;
    m_sharpenedTo = target;
    m_sharpening = true;
    const QPointer<PinnedStickerPixels> self(this);
    QThreadPool::globalInstance()->start([self, data = payload->data, target, held] {
        Platform::AlternateSignalStack::ensureForThisThread();
        const std::optional<QImage> decoded = PinnedImagePayloadResolver::image(data, target);
        Platform::MainThread::post([self, decoded, held] {
            if (!self)
                return;
            self->m_sharpening = false;
            auto* image = self->m_payload.get<PinnedImagePayload>();
            if (!image || !decoded || std::max(decoded->width(), decoded->height()) <= held)
                return;
            image->image = *decoded;
            self->m_sticker.imageSharpened();
            // Zoomed further meanwhile.
            self->keepEnoughPixels();
        });
    });
}

}  // namespace NebrikShared
