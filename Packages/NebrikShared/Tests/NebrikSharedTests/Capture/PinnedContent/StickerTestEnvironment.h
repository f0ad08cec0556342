#pragma once
// A sticker environment without a display: one 1000 × 800 screen (or the
// screens a test sets), the pointer in its middle, private user defaults, fake
// windows that the test can inspect while their stickers live, and the
// scheduler the test hands in (a real clock of its own when it hands none).
#include "FakeStickerWindow.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerEnvironment.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerMagnifyEventRouter.h"
#include "NebrikShared/Shared/TextRecognition/ImageAnalyzer.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Windows/WindowStack.h"

#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <ostream>

// Geometry in failure messages.
inline void PrintTo(const QRectF& r, std::ostream* os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
inline void PrintTo(const QSizeF& s, std::ostream* os)
{
    *os << s.width() << " x " << s.height();
}

namespace NebrikShared {

struct StickerTestEnvironment {
    StickerTestEnvironment() : scheduler(m_ownScheduler) {}
    explicit StickerTestEnvironment(Platform::Scheduler& clock, Platform::SavePanel* panel = nullptr)
        : scheduler(clock), savePanel(panel)
    {}
    StickerTestEnvironment(const StickerTestEnvironment&) = delete;
    StickerTestEnvironment& operator=(const StickerTestEnvironment&) = delete;

    Platform::FixedScreenList screens{{{QStringLiteral("main"), {0, 0, 1000, 800}, {0, 0, 1000, 800}, 1.0}},
                                      {500, 400}};
    Platform::UserDefaults defaults;
    QList<FakeStickerWindow*> windows;
    double backingScale = 1.0;
    Platform::Scheduler& scheduler;
    // What saving asks; none: stickers save nothing.
    Platform::SavePanel* savePanel = nullptr;
    PinnedStickerMagnifyEventRouter pinches;
    // Whether new windows count as drawn on screen from the start.
    bool windowsStartDrawn = true;

    PinnedStickerEnvironment environment()
    {
        PinnedStickerEnvironment environment;
        environment.screens = &screens;
        environment.defaults = &defaults;
        environment.scheduler = &scheduler;
        environment.pasteboard = &Platform::Pasteboard::general();
        environment.analyzer = &ImageAnalyzer::shared();
        environment.pixelBuffers = &NebrikAnnotation::PixelBufferPool::shared();
        environment.savePanel = savePanel;
        environment.pinches = &pinches;
        environment.windowStack = &Platform::WindowStack::shared();
        environment.makeWindow = [this](PinnedImageWindowController&) {
            auto window = std::make_unique<FakeStickerWindow>(backingScale, &windows);
            window->drawn = windowsStartDrawn;
            return window;
        };
        return environment;
    }

    // Runs the deferred deletions of closed stickers.
    static void releaseClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private:
    Platform::SystemScheduler m_ownScheduler;
};

inline PinnedContentPayload imagePayload(QSize pixels, std::optional<QSizeF> displayPointSize = std::nullopt)
{
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    PinnedImagePayload payload;
    payload.image = image;
    payload.pasteboardType = QStringLiteral("public.png");
    payload.title = QStringLiteral("image");
    payload.displayPointSize = displayPointSize;
    return payload;
}

inline PinnedContentPayload textPayload(const QString& text, bool isCode = false)
{
    return PinnedTextPayload{text, text.left(20), isCode};
}

}  // namespace NebrikShared
