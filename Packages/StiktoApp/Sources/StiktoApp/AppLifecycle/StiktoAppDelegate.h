#pragma once
// The application delegate: runs the launch once the event loop turns, owns the
// tray icon and the global hot keys, and carries out the application's
// actions, those other programs ask for among them (RequestRouter answers
// their requests: URLs and files opened with the application, D-Bus actions,
// the "pin" service).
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
// Pins the journal set aside rather than pin again (they may be what crashes
// Stikto, or their content can no longer be read) stay within reach
// (SetAsideOffer): the first start that gets as far as pinning again asks of
// those the person has not answered yet, and the tray menu lists them (the
// main window does while there is no tray icon) until the person pins each
// again or lets it go. Reopening closed stickers never brings them back.
//
// What a start tells goes into one notice (StartNotice); its own arguments'
// refusals join it too.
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
#include "StiktoApp/AppLifecycle/RequestRouter.h"
#include "StiktoApp/AppLifecycle/StartNotice.h"
#include "StiktoApp/AppLifecycle/StatusItem.h"
#include "StiktoApp/AppLifecycle/StickerMenuExtras.h"
#include "StiktoApp/AppLifecycle/StiktoAppEnvironment.h"
#include "StiktoApp/AppLifecycle/StiktoHotKeys.h"
#include "StiktoApp/Board/BoardServices.h"
#include "StiktoApp/Groups/GroupHotKeys.h"
#include "StiktoApp/MainWindow/MainWindowPresenting.h"
#include "StiktoApp/Pinning/Composer/PinComposerWindow.h"
#include "StiktoApp/Pinning/Drops/DragEdgeWatch.h"
#include "StiktoApp/Pinning/Drops/DropZonePanel.h"
#include "StiktoApp/Pinning/Queue/PinIntake.h"
#include "StiktoApp/Pinning/Queue/PinQueue.h"
#include "StiktoApp/Pinning/SetAside/SetAsidePresenting.h"
#include "StiktoApp/Pinning/StiktoURLCommand.h"
#include "StiktoApp/Settings/SettingsWindowHost.h"
#include "StiktoApp/Settings/StiktoPreferences.h"

#include <QList>
#include <QObject>
#include <QStringList>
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
class SetAsideOffer;
class SetAsidePins;

class StiktoAppDelegate : public QObject {
    Q_OBJECT
public:
    // What the delegate takes from the desktop (StiktoAppEnvironment).
    using Environment = StiktoAppEnvironment;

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
    // How the intake rebuilds a history entry's record on a worker: holding
    // only `assetData`, as a read passed over as stalled may return after the
    // queue, the board and this are gone.
    static decltype(PinIntake::Desk::recordPayload)
    recordPayload(std::function<std::optional<QByteArray>(const QString&)> assetData);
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
    // Once the start has got as far as pinning again: asks of the pins set
    // aside that the person has not answered of yet, at this start or an
    // earlier one cut short.
    void offerSetAside();

    // Actions.
    // The stickers pinned, in order.
    QList<QUuid> pin(const QList<NebrikShared::PinnedContentPayload>& payloads, quint32 userTime = 0);
    // The accepted pins the board folder keeps.
    PendingPins* pendingPins() const { return &m_intake->journal(); }
    // The pins set aside, their window, and the person's decisions.
    SetAsidePins& setAsidePins();
    SetAsideOffer& setAsideOffer() { return *m_setAsideOffer; }
    void showSetAside();
    void pinSetAsideAgain(const QList<QUuid>& ids);
    void discardSetAside(const QList<QUuid>& ids);
    // `kept` hears once what the clipboard held is kept (or why not); empty, it
    // beeps, and is no failure. Pinned at `place` while kept (then given up).
    void pinClipboard(Origin origin, quint32 userTime, ApplicationRequestHandler::Answer kept,
                      PinQueue::Place place = {});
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

    // Requests of other programs, as their router answers them.
    RequestRouter& requests() { return *m_requests; }
    void activate() { m_requests->activate(); }
    std::optional<RequestFailure> open(const QList<QUrl>& urls) { return m_requests->open(urls); }
    void perform(ApplicationCommand action) { m_requests->perform(action); }
    std::optional<RequestFailure> pin(const PinServiceRequest& request) { return m_requests->pin(request); }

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
    // The main window counts the pins set aside while no tray icon lists them.
    void setAsideChanged();
    void makeStartNotice(const QStringList& awaited);
    // Other programs' requests reach the delegate's actions through it.
    void makeRequestRouter();
    void makeSetAsideOffer();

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
    std::unique_ptr<RequestRouter> m_requests;
    std::unique_ptr<SetAsideOffer> m_setAsideOffer;
    // What the start tells the person, in one notice, and what was told
    // before it was made.
    std::unique_ptr<StartNotice> m_startNotice;
    QStringList m_toldBeforeStart;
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
