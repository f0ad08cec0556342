#pragma once
// What the application delegate (StiktoAppDelegate) takes from the desktop:
// the clipboard, the tray icon, the beep, the file panels, the notices and
// the application's windows, each made on its first use. Tests give their
// own; standard() gives the running desktop's.
#include "NebrikShared/Shared/Settings/AppearanceMode.h"
#include "NebrikShared/Shared/System/UpdaterController.h"
#include "StiktoApp/AppLifecycle/NoticeChoice.h"
#include "StiktoApp/AppLifecycle/StatusItem.h"
#include "StiktoApp/AppLifecycle/StickerMenuExtras.h"
#include "StiktoApp/MainWindow/MainWindowPresenting.h"
#include "StiktoApp/Pinning/Composer/PinComposerWindow.h"
#include "StiktoApp/Pinning/Drops/DropZonePanel.h"
#include "StiktoApp/Pinning/SetAside/SetAsidePresenting.h"
#include "StiktoApp/Settings/SettingsWindowHost.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QAction;

namespace NebrikShared {
class LocalizationManager;
class PinnedImageManager;
}  // namespace NebrikShared
namespace Platform {
class DataFolderLock;
class DesktopNotification;
class Pasteboard;
class Scheduler;
class ScreenList;
class UserDefaults;
}  // namespace Platform

namespace StiktoApp {

class BoardServices;
class SetAsidePins;

struct StiktoAppEnvironment {
    // The clipboard that pinning the clipboard reads.
    Platform::Pasteboard* pasteboard = nullptr;
    std::function<std::unique_ptr<StatusItem>()> makeStatusItem;
    std::function<void()> beep;
    // Opens the open panel without waiting for it: `chosen` gets the files
    // chosen, none when cancelled. Other requests go on meanwhile.
    std::function<void(std::function<void(const QList<QUrl>& chosen)> chosen)> chooseFiles;
    // Closes the open panel, as cancelled, when it is open.
    std::function<void()> closeFileChooser;
    std::function<void(bool enabled)> applyLaunchAtLogin;
    // Gives the whole application the theme's palette.
    std::function<void(NebrikShared::AppearanceMode mode)> applyAppearance;
    std::function<void()> quit;
    // The composer's window, made on its first show.
    PinComposerWindow::MakePanel makeComposerPanel;
    // Tells the person something once, without waiting for an answer.
    std::function<void(const QString& message)> tellUser;
    // Tells the person something and offers choices, without waiting:
    // a choice's action runs when the person takes it (one without an
    // action only closes the notice); closing the notice takes the last.
    using Choice = NoticeChoice;
    std::function<void(const QString& message, const QList<Choice>& choices)> offerChoices;
    // Asks where to save a file, without waiting: `chosen` gets the path,
    // empty when cancelled.
    std::function<void(const QString& suggested, std::function<void(const QString& path)> chosen)> chooseSaveFile;
    // The window listing the pins set aside, made on its first show.
    std::function<std::unique_ptr<SetAsidePresenting>(SetAsidePins& pins, SetAsideActions actions)> makeSetAsideWindow;
    // Tells the person something that stays after the program has ended.
    std::shared_ptr<Platform::DesktopNotification> desktopNotification;
    // The data folder's lock main took for the run; none: the board takes one.
    std::shared_ptr<Platform::DataFolderLock> dataFolderLock;
    // Where restored and reopened stickers may go; AppServices gives the
    // stickers' screens when unset.
    Platform::ScreenList* screens = nullptr;
    // The application's items of a sticker's context menu as menu actions,
    // and the prompt for a new group's name (nothing when cancelled).
    std::function<QList<QAction*>(const QList<StickerMenuItem>&)> makeMenuActions;
    std::function<std::optional<QString>(const QString& defaultName)> askNewGroupName;
    // The settings window, made on its first show; `onUserClose` hides it.
    std::function<std::unique_ptr<SettingsWindowHost>(std::function<void()> onUserClose)> makeSettingsWindow;
    // The platform's software-update framework; none on Linux.
    NebrikShared::UpdaterController::Factory updaterFactory;
    // The drop zone's window, made on its first show, and whether a mouse
    // button is held anywhere on the desktop (the drop zone's poll).
    DropZonePanel::MakeView makeDropZoneView;
    std::function<bool()> anyMouseButtonPressed;
    // Reports each start of a drag anywhere on the display (true) and the
    // drag selection losing its owner (false), from now on.
    std::function<void(std::function<void(bool owned)>)> watchDrags;
    // The main window, made on its first use; none leaves the program without one.
    std::function<std::unique_ptr<MainWindowPresenting>(NebrikShared::PinnedImageManager& stickers,
                                                        BoardServices& board, MainWindowActions actions)>
        makeMainWindow;

    // The running desktop: the general clipboard, a tray icon, the system
    // beep, a file dialog, the autostart entry, the event loop's end; its
    // windows over the application's defaults, scheduler and interface
    // language.
    static StiktoAppEnvironment standard(Platform::UserDefaults& defaults, Platform::Scheduler& scheduler,
                                         const NebrikShared::LocalizationManager& localization);
};

}  // namespace StiktoApp
