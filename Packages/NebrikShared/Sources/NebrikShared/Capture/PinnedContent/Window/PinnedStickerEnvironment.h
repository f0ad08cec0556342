#pragma once
// What the sticker manager and its window controllers take from the desktop:
// the screens and pointer, the user defaults the sticker preferences are read
// from, how a sticker's window is made, and the page size of a PDF. The
// standard environment is the running desktop with real sticker panels; tests
// give fixed screens, private defaults and fake windows.
#include "NebrikAnnotation/PixelBufferPool.h"
#include "NebrikShared/Capture/Annotation/AnnotationTranslationServices.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageContextMenu.h"

#include <QList>
#include <QPoint>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QAction;

namespace Platform {
class Pasteboard;
class SavePanel;
class Scheduler;
class ScreenList;
class UserDefaults;
class WindowStack;
}  // namespace Platform

namespace NebrikShared {

class ImageAnalyzing;
class PinnedImageControlsOverlay;
class PinnedImageWindowController;
class PinnedStickerMagnifyEventRouter;
class PinnedStickerWindow;
class WordSpeaker;

// Translating a still picture in its annotation editor. Filled in once the
// services behind it exist, and shared by every sticker of the environment.
struct PinnedStickerTranslation {
    // None: pictures are not translated.
    std::function<AnnotationTranslationServices()> services;
    // For the dictionary line of a single word; none shows the status instead.
    WordSpeaker* speaker = nullptr;
    // Some engine can translate now.
    bool isAvailable() const
    {
        if (!services)
            return false;
        const AnnotationTranslationServices made = services();
        return made.run && made.isAvailable && made.isAvailable();
    }
};

// What was chosen in a sticker's context menu: one of its items, one of the
// program's extra actions (or of their submenus), or nothing. An extra action
// has not run yet: the sticker triggers it once the menu is over.
struct PinnedContextMenuChoice {
    std::optional<PinnedImageContextMenu::Action> item;
    QAction* extra = nullptr;
    PinnedContextMenuChoice() = default;
    PinnedContextMenuChoice(std::optional<PinnedImageContextMenu::Action> chosen) : item(chosen) {}
    PinnedContextMenuChoice(PinnedImageContextMenu::Action chosen) : item(chosen) {}
    explicit PinnedContextMenuChoice(QAction* chosenExtra) : extra(chosenExtra) {}
};

struct PinnedStickerEnvironment {
    Platform::ScreenList* screens = nullptr;
    Platform::UserDefaults* defaults = nullptr;
    // Where a sticker's copies go; none: nothing is copied.
    Platform::Pasteboard* pasteboard = nullptr;
    // Reads the text of pictures; none: pictures have no text to select.
    ImageAnalyzing* analyzer = nullptr;
    // Where an edited picture's drawing takes its pictures; none: stickers
    // are not edited.
    NebrikAnnotation::PixelBufferPool* pixelBuffers = nullptr;
    // Asks where a sticker's content is saved; none: nothing is saved.
    Platform::SavePanel* savePanel = nullptr;
    // Hands the touchpad's pinches to the stickers; none: pinching does nothing.
    PinnedStickerMagnifyEventRouter* pinches = nullptr;
    // The delays of a sticker's chrome; required where makeControlsOverlay is set.
    Platform::Scheduler* scheduler = nullptr;
    // The stacking order of the process's floating windows, which a sticker
    // panel, its chrome and its editing windows join; required where
    // makeWindow is makePanel.
    Platform::WindowStack* windowStack = nullptr;
    // Makes the window of a new sticker with its content view. It may read the
    // controller's payload, session and id; the controller owns the result.
    std::function<std::unique_ptr<PinnedStickerWindow>(PinnedImageWindowController&)> makeWindow;
    // The new sticker is shown without key focus: its window refuses focus from
    // its creation instead of being changed over right after (a round trip to
    // the X server for each of a restored board's stickers).
    bool showsPassively = false;
    // The media box size of a PDF's first page, in points; none when the file
    // cannot be read or has no page.
    std::function<std::optional<QSizeF>(const QString& path)> pdfFirstPageSize;
    // Makes the chrome of a sticker whose window exists; none: no chrome.
    std::function<std::unique_ptr<PinnedImageControlsOverlay>(PinnedImageWindowController&)> makeControlsOverlay;
    // Opens a context menu of these items (and the program's extra actions) at a
    // point of the screen in Qt's coordinates, and returns what was chosen once
    // it has closed, having run nothing.
    using ContextMenuPresenter =
        std::function<PinnedContextMenuChoice(const QList<PinnedImageContextMenu::Item>&, const QList<QAction*>& extras,
                                              const QPoint& at)>;
    ContextMenuPresenter popUpContextMenu;
    std::shared_ptr<PinnedStickerTranslation> translation = std::make_shared<PinnedStickerTranslation>();

    // The running desktop's screens, clipboard and sticker panels, with the
    // application's defaults and scheduler.
    static PinnedStickerEnvironment standard(Platform::UserDefaults& defaults, Platform::Scheduler& scheduler);
    // A sticker panel (Window/UI) holding the controller's content view.
    static std::unique_ptr<PinnedStickerWindow> makePanel(PinnedImageWindowController& controller);
    // The chrome window (Chrome/UI) of a sticker shown in a sticker panel.
    static std::unique_ptr<PinnedImageControlsOverlay> makeChrome(PinnedImageWindowController& controller);
};

}  // namespace NebrikShared
