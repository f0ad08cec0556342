#pragma once
// The application delegate: runs the launch once the event loop turns, owns the
// tray icon and the global hot keys, carries out the application's actions and
// answers the requests of other programs (URLs and files opened with the
// application, D-Bus actions, the "pin" service).
//
// Launching runs named steps in a fixed order (applicationDidFinishLaunching);
// a later step may rely on every earlier one. Every way of pinning ends in
// pin(), which pins the payloads one by one with a cascade of 28 points, lets
// only the last take key focus, and beeps when there is nothing to pin.
//
// The board, history and groups (BoardServices) start during the launch,
// after the hot keys; the board is saved once more when the application
// terminates. The group hot keys switch scenes.
//
// The main window is made on first use. The first launch shows it once
// (StiktoPreferencesStore::onboardingCompletedKey records it); starting the program
// again while it runs, the status menu, the URL commands that name a section
// and the show-list hot key (which toggles it) show it too.
//
// URLs opened with the application are handled in the order given; their pin
// commands, like files, are decoded and resolved on workers and pinned through
// the pin queue, so that a text of megabytes or hundreds of URLs in one call
// leave the event loop turning. The commands of an Open, and other programs'
// actions other than quit, wait for the pins asked for before them.
//
// Every way of pinning content that is not on the desk yet (an Open's pin URLs
// and files, the pin service's content, the clipboard, a drop, the file
// chooser, the composer) goes through the pin intake (PinIntake), which keeps
// it in the board folder's pending pins before anyone is told it was taken
// (an Open of the clipboard is answered once what it held is kept); it leaves
// them once its stickers are saved. When they cannot be kept there (a full
// disk, another copy of Stikto using the data folder), the request is
// answered that it was not kept and nothing of it is carried out. Once the
// board is restored, what is still there from an earlier run is pinned again.
// Quitting therefore waits for no pin: the open panel is closed and the
// program ends.
//
// Pins the journal set aside rather than pin again (they may be what ends
// Stikto, or their content could not be read) stay within reach: the first
// start that gets as far as pinning again tells of those not told yet, in a
// notice that offers to pin them again or to show them, and the tray menu
// lists them (SetAsidePins, in their window) until the person pins each again
// or lets it go. Reopening closed stickers never brings them back.
//
// Actions whose windows the application does not have yet (colour sampler)
// are logged at debug level and do nothing; they are dispatched in
// perform(ApplicationCommand) and perform(StiktoURLCommand).
//
// The desktop is reached through Environment, so that the delegate's logic runs
// headlessly in tests. Main thread only.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Shared/Settings/AppearanceMode.h"
#include "NebrikShared/Shared/System/UpdaterController.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "StiktoApp/AppLifecycle/ApplicationRequestHandler.h"
#include "StiktoApp/AppLifecycle/StartNotice.h"
#include "StiktoApp/AppLifecycle/StatusItem.h"
#include "StiktoApp/AppLifecycle/StickerMenuExtras.h"
#include "StiktoApp/AppLifecycle/StiktoHotKeys.h"
#include "StiktoApp/Board/BoardServices.h"
#include "StiktoApp/Groups/GroupHotKeys.h"
#include "StiktoApp/MainWindow/MainWindowPresenting.h"
#include "StiktoApp/Pinning/DragEdgeWatch.h"
#include "StiktoApp/Pinning/DropZonePanel.h"
#include "StiktoApp/Pinning/PinComposerWindow.h"
#include "StiktoApp/Pinning/PinIntake.h"
#include "StiktoApp/Pinning/PinQueue.h"
#include "StiktoApp/Pinning/SetAsidePins.h"
#include "StiktoApp/Pinning/SetAsidePresenting.h"
#include "StiktoApp/Pinning/StiktoURLCommand.h"
#include "StiktoApp/Settings/SettingsWindowHost.h"
#include "StiktoApp/Settings/StiktoPreferences.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>

class QAction;
class QMimeData;

namespace NebrikShared {
class LocalizationManager;
}  // namespace NebrikShared
namespace Platform {
class DesktopNotification;
class Scheduler;
class UserDefaults;
}  // namespace Platform

namespace StiktoApp {

class AppServices;

class StiktoAppDelegate : public QObject, public ApplicationRequestHandler {
    Q_OBJECT
public:
    // What the delegate takes from the desktop.
    struct Environment {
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
        // action only closes the notice).
        struct Choice {
            QString title;
            std::function<void()> chosen;
        };
        std::function<void(const QString& message, const QList<Choice>& choices)> offerChoices;
        // The window listing the pins set aside, made on its first show.
        std::function<std::unique_ptr<SetAsidePresenting>(SetAsidePins& pins, SetAsideActions actions)>
            makeSetAsideWindow;
        // Tells the person something that stays after the program has ended.
        std::shared_ptr<Platform::DesktopNotification> desktopNotification;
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
        static Environment standard(Platform::UserDefaults& defaults, Platform::Scheduler& scheduler,
                                    const NebrikShared::LocalizationManager& localization);
    };

    // Who asked for the clipboard to be pinned: the person (a hot key, a menu) or
    // another program (a URL, a D-Bus call). Content its owner marked concealed
    // or transient is pinned only for the person.
    enum class Origin { user, outsideRequest };

    StiktoAppDelegate(AppServices& services, NebrikShared::PinnedImageManager& stickers, Environment environment);
    ~StiktoAppDelegate() override;

    // The launch, in this order; ends by marking the launch finished, from when
    // on other programs' requests are delivered.
    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    // A line for the person about the start itself (its own arguments), told
    // with whatever else the start has to tell.
    void tellAtStart(const QString& line);

    // Launch steps.
    void loadSettings();
    StiktoPreferences loadPreferences() const;
    void logPermissions();
    void setupStatusItem();
    void applyPresence(StiktoPresence presence);
    void registerHotKeys(const StiktoPreferences& preferences);
    void startBoard(const StiktoPreferences& preferences);
    // After a run that ended before it settled, and in safe mode, pictures are
    // restored as cards.
    void restorePicturesWithCare();
    // How long after its launch a run has settled: a crash later than this no
    // longer makes the next start restore pictures as cards.
    static constexpr double settleSeconds = 10;
    // The longest the board's restore waits for the tray to show the icon.
    static constexpr double trayIconWait = 1.0;
    // The longest the start's notice waits for the parts of the start it
    // awaits (a large board takes long to come back): what was gathered by
    // then is shown, and what comes later in notices of its own.
    static constexpr double startNoticeWait = 15;
    // Whether the start's notice still gathers what the start tells.
    bool isGatheringStartNotice() const { return m_startNotice && m_startNotice->isGathering(); }
    // A pin of an Open with this many or more pins still waiting behind it
    // does not take the keyboard.
    static constexpr qsizetype keyboardBurst = 16;
    void applyLaunchAtLogin();
    // Where no update framework exists (always on Linux) the launch log says
    // that updates come from the package manager.
    void makeUpdater();
    void finishLaunching();
    // Pins again, once, what the pending pins still hold from an earlier run,
    // beside the board's stickers once board.json is read (at launch when the
    // board is not restored).
    void pinWhatWasAccepted();
    void boardRestored();
    // Shows the main window once, on the first launch.
    void showMainWindowOnFirstRun();
    // Once the start has got as far as pinning again: tells of the pins set
    // aside that the person has not been told of yet, at this start or an
    // earlier one cut short, offering to pin them again or to show them.
    void offerSetAside();

    // Actions.
    // The stickers pinned, in order.
    QList<QUuid> pin(const QList<NebrikShared::PinnedContentPayload>& payloads, quint32 userTime = 0);
    // The accepted pins the board folder keeps.
    PendingPins* pendingPins() const { return &m_intake->journal(); }
    // The pins set aside, their window, and the person's decisions.
    SetAsidePins& setAsidePins() { return *m_setAside; }
    void showSetAside();
    void pinSetAsideAgain(const QList<QUuid>& ids);
    void discardSetAside(const QList<QUuid>& ids);
    // `kept`, when given, hears once what the clipboard held is kept (or why
    // not); a clipboard that gives nothing beeps, and is no failure.
    void pinClipboard(Origin origin, quint32 userTime, ApplicationRequestHandler::Answer kept);
    void pinFile();
    void pinFiles(const QList<QUrl>& fileURLs);
    // Content dropped on the tray icon, the drop zone or the main window:
    // taken when its types and files may give anything to pin (no beep
    // otherwise) and it is kept on disk, then resolved and pinned through the
    // pin queue; answers whether it was taken.
    bool drop(const QMimeData& data);
    void toggleAll();
    void closeAll();
    void showMainWindow(std::optional<StiktoMainModel::Section> section = std::nullopt, quint32 userTime = 0);
    void quit();
    // Shows the composer; what it pins goes through pin().
    void showComposer(PinComposerMode mode);
    PinComposerWindow* composer() const { return m_composer.get(); }
    void perform(const StiktoURLCommand& command);
    // A pin command's link or text, pinned now; a beep when it gives nothing.
    void pinCommand(const StiktoURLCommand& command);
    void perform(StiktoHotkeyAction action, quint32 userTime);
    // Every way of giving an application command (tray menu, main menu, other
    // programs) ends here.
    void perform(ApplicationCommand command, Origin origin);
    void rebuildStatusMenu();
    // The settings window with a fresh root (records loaded now, empty search);
    // the about command opens it at the about section.
    void openSettings(quint32 userTime = 0);
    void openAbout(quint32 userTime = 0);
    // Publishes a record the settings window saved, applies its language and
    // launch at login, and rebuilds the tray menu.
    void applyChangedSettings(const NebrikShared::AppSettings& settings);
    // What the settings window's preferences callback does: presence, hot keys
    // (the window's shortcut notes then follow the new refusals), history
    // retention, tray menu.
    void applyChangedPreferences(const StiktoPreferences& preferences);
    SettingsWindowHost* settingsWindow() const { return m_settingsWindow.get(); }
    // The slot-th group becomes the scene; a beep when there is none.
    void switchToGroup(int slot);
    // A beep when nothing was closed.
    void reopenClosed();
    // The application's items of a sticker's context menu.
    StickerMenuExtras stickerMenuExtras();

    // Requests of other programs.
    void activate() override;
    std::optional<RequestFailure> open(const QList<QUrl>& urls) override;
    void perform(ApplicationCommand action) override;
    std::optional<RequestFailure> pin(const PinServiceRequest& request) override;

    const std::set<StiktoHotkeyAction>& hotkeyConflicts() const { return m_hotKeys.conflicts(); }
    StatusItem* statusItem() const { return m_statusItem.get(); }
    DropZonePanel& dropZone() { return *m_dropZone; }
    DragEdgeWatch* dragEdgeWatch() const { return m_dragEdgeWatch.get(); }
    BoardServices& board() { return *m_board; }
    const GroupHotKeys& groupHotKeys() const { return m_groupHotKeys; }
    bool hasFinishedLaunching() const { return m_launched; }
    NebrikShared::UpdaterController* updater() const { return m_updater.get(); }
    // Made on the first call; none without a main window in the environment.
    MainWindowPresenting* mainWindow();

private:
    // What a caller hears of content not kept.
    static RequestFailure notKept(const PinIntake::NotKept& why);
    // Who hears of the request being handled.
    PinIntake::Asker asker() const;
    // The answer of the request being handled, taken to be given once its
    // clipboard reads are done; none when no one waits or nothing is read.
    struct AnswerOnceRead;
    std::shared_ptr<AnswerOnceRead> answerOnceRead(int reads);
    // What hears of one of those reads: nothing when no one waits.
    static Answer whenRead(const std::shared_ptr<AnswerOnceRead>& later);
    // The index-th payload of a pin of several: one cascade step each, the
    // last allowed to take key focus.
    QUuid pinCascaded(const NebrikShared::PinnedContentPayload& payload, int index, bool isLast, quint32 userTime);
    void beep();
    void notAvailableYet(const QString& what);
    void interfaceChanged();
    MainWindowActions mainWindowActions();
    // The pins of the journal that wait: told once, listed in the main window.
    PinIntake::Desk withWaitingPins(PinIntake::Desk desk);
    MainWindowActions withWaitingPins(MainWindowActions actions);

    AppServices& m_services;
    NebrikShared::PinnedImageManager& m_stickers;
    Environment m_environment;
    std::unique_ptr<StatusItem> m_statusItem;
    std::unique_ptr<DropZonePanel> m_dropZone;
    std::unique_ptr<DragEdgeWatch> m_dragEdgeWatch;
    StiktoHotKeys m_hotKeys;
    std::unique_ptr<PinComposerWindow> m_composer;
    GroupHotKeys m_groupHotKeys;
    std::unique_ptr<BoardServices> m_board;
    std::unique_ptr<PinQueue> m_pinQueue;
    std::unique_ptr<PinIntake> m_intake;
    std::unique_ptr<SetAsidePins> m_setAside;
    std::unique_ptr<SetAsidePresenting> m_setAsideWindow;
    bool m_setAsideOfferDue = false;
    // What the start tells the person, in one notice.
    std::unique_ptr<StartNotice> m_startNotice;
    // Whether the pins the earlier run left were handed to the pin queue, and
    // whether they are still coming back.
    bool m_resumed = false;
    bool m_journalPinning = false;
    bool m_choosingFiles = false;
    std::unique_ptr<NebrikShared::UpdaterController> m_updater;
    std::unique_ptr<SettingsWindowHost> m_settingsWindow;
    std::unique_ptr<MainWindowPresenting> m_mainWindow;
    bool m_launched = false;
};

}  // namespace StiktoApp
