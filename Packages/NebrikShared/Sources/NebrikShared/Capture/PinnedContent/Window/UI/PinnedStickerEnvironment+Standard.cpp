// The running desktop's sticker environment: its screens and real sticker
// panels with their content views, over the application's defaults and scheduler.
//
// Part of the composition roots: the application's root and the test programs'
// take it whole, and it names the desktop's screens, clipboard, compositor,
// text recogniser, file dialog and pinch router for every sticker.
#include "NebrikAnnotation/PixelBufferPool.h"
#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageControlsConfiguration.h"
#include "NebrikShared/Capture/PinnedContent/Chrome/UI/PinnedImageContextMenuWidget.h"
#include "NebrikShared/Capture/PinnedContent/Chrome/UI/PinnedImageControlsWindow.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerEnvironment.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerMagnifyEventRouter.h"
#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedImagePanel.h"
#include "NebrikShared/Shared/TextRecognition/ImageAnalyzer.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Media/PdfPages.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Windows/SavePanel.h"
#include "Platform/Windows/WindowStack.h"
#include "Platform/X11/X11CompositorWatch.h"

#include <QPointer>

namespace NebrikShared {

PinnedStickerEnvironment PinnedStickerEnvironment::standard(Platform::UserDefaults& defaults,
                                                            Platform::Scheduler& scheduler)
{
    PinnedStickerEnvironment environment;
    environment.screens = &Platform::ScreenList::system();
    environment.pasteboard = &Platform::Pasteboard::general();
    environment.analyzer = &ImageAnalyzer::shared();
    environment.pixelBuffers = &NebrikAnnotation::PixelBufferPool::shared();
    environment.savePanel = &Platform::SavePanel::shared();
    environment.pinches = &PinnedStickerMagnifyEventRouter::shared();
    environment.defaults = &defaults;
    environment.scheduler = &scheduler;
    environment.windowStack = &Platform::WindowStack::shared();
    environment.makeWindow = &PinnedStickerEnvironment::makePanel;
    environment.makeControlsOverlay = &PinnedStickerEnvironment::makeChrome;
    environment.popUpContextMenu = &PinnedImageContextMenuWidget::popUp;
    // Opens the PDF module: only a PDF sticker asks.
    environment.pdfFirstPageSize = [](const QString& path) { return Platform::PdfPages::firstPageSize(path); };
    return environment;
}

std::unique_ptr<PinnedStickerWindow> PinnedStickerEnvironment::makePanel(PinnedImageWindowController& controller)
{
    // Upper-case, as the program writes UUIDs everywhere.
    const QString id = controller.id().toString(QUuid::WithoutBraces).toUpper();
    Q_ASSERT(controller.windowStack());
    auto panel = std::make_unique<PinnedImagePanel>(controller.sessionController(), controller.payload().title(), id,
                                                    Platform::X11CompositorWatch::shared(), *controller.windowStack(),
                                                    controller.showsPassively());
    panel->setContentView(controller.contentView(controller.payload(), *panel));
    return panel;
}

std::unique_ptr<PinnedImageControlsOverlay>
PinnedStickerEnvironment::makeChrome(PinnedImageWindowController& controller)
{
    auto* panel = dynamic_cast<PinnedImagePanel*>(controller.window());
    if (!panel)
        return nullptr;
    const QPointer<PinnedImageWindowController> weak(&controller);
    PinnedImageSessionController& session = controller.sessionController();
    // Each action runs on the next turn: closing removes the chrome whose button
    // was just released.
    const auto later = [weak](std::function<void(PinnedImageWindowController&)> action) {
        return [weak, action = std::move(action)] {
            Platform::MainThread::post([weak, action] {
                if (weak)
                    action(*weak);
            });
        };
    };
    PinnedImageControlsWindow::Actions actions{
        .onCopy = later([](auto& c) { c.copyPinnedContent(); }),
        .onClose = later([](auto& c) { c.closePinnedContent(); }),
        .onEdit = later([](auto& c) { c.beginEditing(); }),
        .onRotate = later([](auto& c) { c.rotatePinnedImageClockwise(); }),
        .onToggleTextEditing = later([](auto& c) { c.togglePinnedTextEditing(); }),
        .onToggleImageTextSelection = later([](auto& c) { c.togglePinnedImageTextSelection(); }),
        .onToggleBrowsing = later(
            [](auto& c) { c.sessionController().setBrowsingContent(!c.sessionController().isBrowsingContent()); }),
        .onToggleFontSizeSlider = later([](auto& c) {
            c.sessionController().text().setShowsFontSizeSlider(!c.sessionController().text().showsFontSizeSlider());
        }),
    };
    const auto configuration =
        PinnedImageControlsConfiguration::forPayload(controller.payload(), controller.readsImageText(), true);
    return std::make_unique<PinnedImageControlsWindow>(session, configuration, std::move(actions), panel,
                                                       *controller.scheduler(), panel->windowStack(),
                                                       controller.videoPlayback());
}

}  // namespace NebrikShared
