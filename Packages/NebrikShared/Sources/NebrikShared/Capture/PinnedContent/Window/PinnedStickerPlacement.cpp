#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerPlacement.h"

#include "NebrikShared/Capture/PinnedContent/Color/PinnedColorStickerMetrics.h"
#include "NebrikShared/Capture/PinnedContent/Document/PinnedDocumentStickerMetrics.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageInitialLayout.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImagePayloadResolver.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedTextMetrics.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedTextShownPart.h"
#include "Platform/Geometry/ScreenList.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>

namespace NebrikShared::PinnedStickerPlacement {

namespace {

QRectF placementArea(const QWindow* sourceWindow, const Platform::ScreenList& screens)
{
    const auto screen = targetScreen(sourceWindow, screens);
    return screen ? screen->visibleFrame : noScreenArea;
}

QRectF centered(const QRectF& area, QSizeF size)
{
    return {area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(), size.height()};
}

// The system font of the text sticker: the interface font for prose, the fixed
// font for code, at a size in points (device-independent pixels here).
QFont stickerFont(bool isCode, double size)
{
    QFont font = isCode ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QGuiApplication::font();
    font.setPixelSize(int(std::round(size)));
    font.setWeight(QFont::Normal);
    return font;
}

}  // namespace

std::optional<Platform::ScreenInfo> targetScreen(const QWindow* sourceWindow, const Platform::ScreenList& screens)
{
    const QList<Platform::ScreenInfo> all = screens.screens();
    // With one screen there is nothing to choose: the pointer's place is a
    // round trip to the X server, paid by every sticker of a restored board.
    if (all.size() == 1)
        return all.front();
    if (auto underPointer = screens.screenContaining(screens.pointerLocation()))
        return underPointer;
    if (const auto index = screens.screenIndexOf(sourceWindow)) {
        if (*index >= 0 && *index < all.size())
            return all[*index];
    }
    return screens.mainScreen();
}

InitialLayout initialLayout(const PinnedContentPayload& payload, const QWindow* sourceWindow,
                            const PinnedStickerEnvironment& environment)
{
    const Platform::ScreenList& screens = *environment.screens;
    const auto fixedSize = [&](QSizeF size) {
        const QRectF frame = centeredInitialFrame(size, sourceWindow, screens);
        return InitialLayout{frame, frame.size(), 1};
    };
    switch (payload.kind()) {
    case PinnedContentPayload::Kind::image: {
        const auto& image = *payload.get<PinnedImagePayload>();
        const auto screen = targetScreen(sourceWindow, screens);
        const QSizeF original = image.displayPointSize.value_or(
            PinnedImageReferenceSize::inPoints(PinnedImagePixelSize::of(image.image),
                                               screen ? screen->backingScaleFactor : 1.0));
        const auto fit = PinnedImageInitialLayout::fit(original, screen ? screen->visibleFrame : noScreenArea);
        return {fit.frame, original, fit.scale};
    }
    case PinnedContentPayload::Kind::text: {
        const auto& text = *payload.get<PinnedTextPayload>();
        const QRectF frame = initialFrame(text.text, text.isCode, sourceWindow, screens);
        return {frame, frame.size(), 1};
    }
    case PinnedContentPayload::Kind::file: return fixedSize({260, 250});
    case PinnedContentPayload::Kind::pdf:
        return fixedSize(pdfInitialSize(payload.get<PinnedPDFPayload>()->path, sourceWindow, environment));
    case PinnedContentPayload::Kind::link: return fixedSize({560, 720});
    case PinnedContentPayload::Kind::audio: return fixedSize({340, 132});
    case PinnedContentPayload::Kind::document:
        return fixedSize(
            PinnedDocumentStickerMetrics::initialSize(QFileInfo(payload.get<PinnedDocumentPayload>()->path).suffix()));
    case PinnedContentPayload::Kind::color:
        return fixedSize(PinnedColorStickerMetrics::initialSize(int(payload.get<PinnedColorPayload>()->colors.size())));
    }
    return fixedSize({260, 250});
}

QRectF initialFrame(const QString& text, bool isCode, const QWindow* sourceWindow, const Platform::ScreenList& screens)
{
    const QRectF area = placementArea(sourceWindow, screens);
    const double width =
        isCode ? std::clamp(area.width() * 0.45, 480.0, 760.0) : std::clamp(area.width() * 0.4, 360.0, 640.0);
    const double heightLimit = std::min(area.height() * 0.7, 800.0);
    const QFontMetricsF metrics(stickerFont(isCode, isCode ? PinnedCodeTextMetrics::fontSize : 15.0));
    // The height stops at the limit long before this many characters of
    // wrapped text; measuring more would lay out a long text whole.
    constexpr qsizetype measuredCharacters = 16384;
    const qsizetype measuredLength = std::min(PinnedTextShownPart::length(text), measuredCharacters);
    const QRectF measured =
        metrics.boundingRect(QRectF(0, 0, width - 56, 1.0e6), Qt::TextWordWrap, text.left(measuredLength));
    const double height = std::min(heightLimit, std::max(std::ceil(measured.height()) + 56, 120.0));
    return centered(area, {width, height});
}

QRectF centeredInitialFrame(QSizeF size, const QWindow* sourceWindow, const Platform::ScreenList& screens)
{
    const QRectF area = placementArea(sourceWindow, screens);
    return centered(area, {std::min(size.width(), area.width() * 0.9), std::min(size.height(), area.height() * 0.9)});
}

QSizeF pdfInitialSize(const QString& path, const QWindow* sourceWindow, const PinnedStickerEnvironment& environment)
{
    const QRectF area = placementArea(sourceWindow, *environment.screens);
    double aspect = 1.3;
    if (environment.pdfFirstPageSize)
        if (const auto page = environment.pdfFirstPageSize(path); page && page->width() > 0)
            aspect = page->height() / page->width();
    const double width = std::min(area.width() * 0.5, 640.0);
    return {width, std::min(width * aspect, area.height() * 0.85)};
}

}  // namespace NebrikShared::PinnedStickerPlacement
