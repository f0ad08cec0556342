// The running desktop's sticker environment: its screens, the standard user
// defaults and real sticker panels with their content views.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerEnvironment.h"
#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedImagePanel.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Heavy/HeavyModules.h"

namespace NebrikShared {

PinnedStickerEnvironment PinnedStickerEnvironment::standard()
{
    PinnedStickerEnvironment environment;
    environment.screens = &Platform::ScreenList::system();
    environment.defaults = &Platform::UserDefaults::standard();
    environment.makeWindow = &PinnedStickerEnvironment::makePanel;
    // Opens the PDF module: only a PDF sticker asks.
    environment.pdfFirstPageSize = [](const QString& path) -> std::optional<QSizeF> {
        Platform::PdfModule* module = Platform::HeavyModules::pdf();
        return module ? module->firstPageSize(path) : std::nullopt;
    };
    return environment;
}

std::unique_ptr<PinnedStickerWindow> PinnedStickerEnvironment::makePanel(PinnedImageWindowController& controller)
{
    // Upper-case, as the program writes UUIDs everywhere.
    const QString id = controller.id().toString(QUuid::WithoutBraces).toUpper();
    auto panel = std::make_unique<PinnedImagePanel>(controller.sessionController(), controller.payload().title(), id);
    panel->setContentView(controller.contentView(controller.payload(), *panel));
    return panel;
}

}  // namespace NebrikShared
