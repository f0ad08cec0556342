#include "StiktoApp/AppLifecycle/StiktoAppDelegate.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/LiveAppSettings.h"
#include "NebrikShared/Shared/Settings/SettingsOpenTarget.h"
#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "NebrikShared/Shared/System/SystemPermissions.h"
#include "NebrikShared/Shared/System/WindowFrameStore.h"
#include "Platform/Enum/Overloaded.h"
#include "Platform/Files/StandardFolders.h"
#include "Platform/Geometry/ScreenList.h"
#include "StiktoApp/AppLifecycle/AppServices.h"
#include "StiktoApp/AppLifecycle/CodeHighlightingInstaller.h"
#include "StiktoApp/AppLifecycle/LogCategory.h"
#include "StiktoApp/AppLifecycle/SetAsideOffer.h"
#include "StiktoApp/Pinning/Drops/DropContent.h"
#include "StiktoApp/Pinning/Drops/DropTrace.h"
#include "StiktoApp/Pinning/Queue/PinSourceResolver.h"
#include "StiktoApp/Pinning/Queue/StickersDrawn.h"
#include "StiktoApp/Settings/StiktoPreferencesStore.h"

#include <QCoreApplication>
#include <QPointer>
#include <memory>
#include <utility>

namespace StiktoApp {

namespace {

namespace LaunchDiagnostics = NebrikShared::LaunchDiagnostics;
using NebrikShared::L;
using NebrikShared::PinnedContentPayload;

using Platform::Overloaded;

}  // namespace

StiktoAppDelegate::StiktoAppDelegate(AppServices& services, NebrikShared::PinnedImageManager& stickers,
                                     Environment environment)
    : m_services(services)
    , m_stickers(stickers)
    , m_environment(std::move(environment))
    , m_dropZone(std::make_unique<DropZonePanel>(m_environment.makeDropZoneView, *m_environment.screens,
                                                 services.scheduler(), m_environment.anyMouseButtonPressed))
    , m_hotKeys(services.hotKeyCenter(),
                [this](StiktoHotkeyAction action, quint32 userTime) { perform(action, userTime); })
    , m_groupHotKeys(services.hotKeyCenter(), [this](int slot) { switchToGroup(slot); })
    , m_board(std::make_unique<BoardServices>(
          BoardServices::Environment{stickers,
                                     services.scheduler(),
                                     *m_environment.screens,
                                     [](const QString& path) { return PinSourceResolver::payloadForFile(path); },
                                     [this] { return loadPreferences(); },
                                     StickerBoardStore::defaultDirectory(),
                                     {},
                                     m_environment.desktopNotification,
                                     m_environment.dataFolderLock}))
    , m_pinQueue(std::make_unique<PinQueue>(services.scheduler()))
{
    QPointer<StiktoAppDelegate> weak(this);
    PinIntake::Desk desk;
    desk.pin = [weak](const PinnedContentPayload& payload, int index, bool isLast, PinIntake::Placement placement,
                      quint32 userTime) {
        if (!weak)
            return QUuid();
        if (placement == PinIntake::Placement::cascaded)
            return weak->pinCascaded(payload, index, isLast, userTime);
        // A pin of its own takes the keyboard, as a pin command performed at
        // once does, but not while many more wait behind it: a burst of
        // thousands would change the active window at every sticker, and each
        // change costs the more the more stickers there are.
        return weak->pinCascaded(payload, 0, weak->m_pinQueue->waitingAfter() < keyboardBurst, userTime);
    };
    desk.gaveNothing = [weak] {
        if (weak)
            weak->beep();
    };
    desk.isLockedOut = [weak] { return weak && weak->m_board->isLockedOut(); };
    // Told with whatever else the start has to tell.
    desk.keptWaiting = [weak](int count) {
        if (weak)
            weak->tellAtStart(
                NebrikShared::LPlural(QStringLiteral("stikto.pending.notBegun"), count,
                                      {Platform::StandardFolders::shownPath(weak->m_board->store().directory())}));
    };
    desk.whenDrawn = [weak](const QList<QUuid>& stickers, std::function<void()> then) {
        if (!weak)
            return then();
        StickersDrawn::wait(
            weak->m_services.scheduler(), stickers,
            [weak](const QUuid& id) { return weak && StickersDrawn::awaitsPaint(weak->m_stickers, id); },
            std::move(then));
    };
    desk.recordPayload = recordPayload(m_board->store().assetReader());
    m_intake = std::make_unique<PinIntake>(std::make_unique<PendingPins>(m_board->store().directory(),
                                                                         m_board->store().guard()),
                                           *m_pinQueue, services.scheduler(), withWaitingPins(std::move(desk)));
    makeRequestRouter();
    makeSetAsideOffer();
    m_dropZone->onDrop = [weak](const QMimeData& data) { return weak && weak->drop(data); };
}

StiktoAppDelegate::~StiktoAppDelegate() = default;

decltype(PinIntake::Desk::recordPayload)
StiktoAppDelegate::recordPayload(std::function<std::optional<QByteArray>(const QString&)> assetData)
{
    // Holds only what it reads: a resolve the queue passed over as stalled
    // may return after the queue and the board services are gone.
    return [assetData = std::move(assetData)](const StickerBoardRecord& record) {
        return StickerBoardCodec::payload(record, assetData,
                                          [](const QString& path) { return PinSourceResolver::payloadForFile(path); });
    };
}

// ---- Launch ----

void StiktoAppDelegate::applicationDidFinishLaunching()
{
    LaunchDiagnostics::stage(QStringLiteral("stikto: applicationDidFinishLaunching"));
    loadSettings();
    const StiktoPreferences preferences = loadPreferences();
    logPermissions();
    setupStatusItem();
    applyPresence(preferences.presence);
    registerHotKeys(preferences);
    installCodeHighlighting();
    startBoard(preferences);
    applyLaunchAtLogin();
    makeUpdater();
    showMainWindowOnFirstRun();
    finishLaunching();
}

void StiktoAppDelegate::applicationWillTerminate()
{
    if (m_choosingFiles && m_environment.closeFileChooser)
        m_environment.closeFileChooser();
    m_board->terminate();
    LaunchDiagnostics::willTerminate();
}

void StiktoAppDelegate::loadSettings()
{
    m_services.liveSettings().update(m_services.settingsStore().load());
    m_services.localization().apply(m_services.liveSettings().settings().appLanguage);
    if (m_environment.applyAppearance)
        m_environment.applyAppearance(m_services.liveSettings().settings().appearanceMode);
}

StiktoPreferences StiktoAppDelegate::loadPreferences() const
{
    return m_services.preferencesStore().load();
}

void StiktoAppDelegate::logPermissions()
{
    // The session decides: a native X11 session gates nothing, XWayland keeps
    // other programs' keys out of reach. Nothing is asked for.
    const bool trusted = NebrikShared::SystemPermission::isGranted(NebrikShared::NebrikSystemPermission::accessibility);
    LaunchDiagnostics::log(QStringLiteral("permissions"), trusted ? QStringLiteral("accessibilityTrusted=true")
                                                                  : QStringLiteral("accessibilityTrusted=false"));
}

void StiktoAppDelegate::setupStatusItem()
{
    if (!m_environment.makeStatusItem)
        return;
    m_statusItem = m_environment.makeStatusItem();
    if (!m_statusItem)
        return;
    if (!m_statusItem->isTrayAvailable())
        qCWarning(lcApp) << "no system tray: the tray icon shows once a tray appears";
    QPointer<StiktoAppDelegate> weak(this);
    m_statusItem->onAction = [weak](ApplicationCommand action) {
        if (weak)
            weak->perform(action, Origin::user);
    };
    m_statusItem->canAccept = [](const QStringList& mimeTypes) { return DropContent::isAcceptable(mimeTypes); };
    m_statusItem->onDrop = [weak](const QMimeData& data) { return weak && weak->drop(data); };
    // The drop zone opens under the tray, at the pointer.
    m_statusItem->onDragEntered = [weak] {
        if (weak)
            weak->m_dropZone->show(weak->m_environment.screens->pointerLocation());
    };
    // Where the tray draws the icon itself, a drag that reaches the top edge
    // of the screen opens the drop zone instead.
    if (m_environment.watchDrags) {
        Platform::ScreenList& screens = *m_environment.screens;
        m_dragEdgeWatch =
            std::make_unique<DragEdgeWatch>(screens, m_services.scheduler(), m_environment.anyMouseButtonPressed);
        m_dragEdgeWatch->onReachEdge = [weak](const QPointF& location) {
            if (!weak || !weak->m_statusItem || !weak->m_statusItem->isVisible() || weak->m_statusItem->takesDrops())
                return;
            DropTrace::write(QStringLiteral("drag reached the top edge at ") + DropTrace::point(location));
            weak->m_dropZone->show(location);
        };
        m_environment.watchDrags([weak](bool owned) {
            if (weak && weak->m_dragEdgeWatch)
                weak->m_dragEdgeWatch->dragOwnerChanged(owned);
        });
    }
    // The menu's sticker count and visibility follow the stickers through the
    // board's interface report (startBoard), whichever step runs first.
    rebuildStatusMenu();
}

void StiktoAppDelegate::applyPresence(StiktoPresence presence)
{
    if (m_statusItem)
        m_statusItem->setVisible(showsStatusItem(presence));
    setAsideChanged();
}

void StiktoAppDelegate::registerHotKeys(const StiktoPreferences& preferences)
{
    m_hotKeys.registerHotKeys(preferences);
    m_groupHotKeys.registerHotKeys(preferences.groupHotkeysEnabled);
    // The menu marks the chords that were refused.
    rebuildStatusMenu();
}

void StiktoAppDelegate::startBoard(const StiktoPreferences&)
{
    QPointer<StiktoAppDelegate> weak(this);
    // What the board, the history and the journal of pins find at the start
    // is told in one notice once each has read what it reads.
    const QString boardPart = QStringLiteral("board");
    const QString historyPart = QStringLiteral("history");
    const QString journalPart = QStringLiteral("journal");
    makeStartNotice(QStringList{boardPart, historyPart, journalPart});
    m_services.scheduler().after(startNoticeWait, [weak] {
        if (weak)
            weak->m_startNotice->finish();
    });
    m_board->onLockedOut = [weak](const QString& message) {
        if (weak)
            weak->m_startNotice->add(message);
    };
    m_board->onFileSetAside = m_board->onLockedOut;
    m_board->onNotSaved = m_board->onLockedOut;
    m_board->onTextsUnread = [weak](const QString& message) {
        if (weak)
            weak->m_startNotice->add(message, QStringLiteral("texts"));
    };
    m_board->onHistoryRead = [weak, historyPart] {
        if (weak)
            weak->m_startNotice->done(historyPart);
    };
    // Restoring, scene switches and the history's changes are folded into one
    // rebuild per turn of the event loop.
    m_board->onInterfaceChanged = [weak] {
        if (weak)
            weak->interfaceChanged();
    };
    restorePicturesWithCare();
    // What other programs were told was accepted stays on disk until its
    // stickers are saved, and the board names it once they are.
    m_board->onBoardSaved = [weak] {
        if (weak)
            weak->m_intake->boardSaved();
    };
    m_board->onHistorySaved = [weak] {
        if (weak)
            weak->m_intake->historySaved();
    };
    m_board->board().acceptedPins = [weak](const QList<QUuid>& asRead, const QSet<QUuid>& leftOut) {
        return weak ? weak->m_intake->idsOnBoard(asRead, leftOut) : asRead;
    };
    // Pins the next start does not pin again are kept in a list of their own:
    // the person hears of them once, in one notice with those set aside
    // at the same turn, and can pin them again.
    m_intake->journal().onSetAside = [weak](PendingPins::SetAsideReason, int, const QString&) {
        // Before the journal's pins come back, their resume offers them.
        if (weak && weak->m_resumed)
            weak->m_setAsideOffer->offerSoon();
    };
    // Removals are written together, half a second after the first: a queue
    // of thousands that give nothing rewrites the journal a few times, not
    // once per turn of the event loop.
    m_intake->journal().setTrimLater([weak](std::function<void()> write) {
        if (weak)
            weak->m_services.scheduler().after(0.5, std::move(write));
    });
    m_board->onBoardRead = [weak] {
        if (weak)
            weak->pinWhatWasAccepted();
    };
    m_board->onRestored = [weak, boardPart] {
        if (!weak)
            return;
        weak->boardRestored();
        // Behind what the restore's worker posted while it read the board:
        // the files it found missing are told in the same notice.
        QMetaObject::invokeMethod(
            weak.data(),
            [weak, boardPart] {
                if (weak)
                    weak->m_startNotice->done(boardPart);
            },
            Qt::QueuedConnection);
    };
    // The tray icon and the hot keys come first: the restored stickers (their
    // windows, their pictures, their traffic with the X server) start coming
    // back once the tray shows the icon, or trayIconWait seconds after this.
    m_board->restoreGate = [weak](std::function<void()> start) {
        auto once = std::make_shared<std::function<void()>>(std::move(start));
        const auto begin = [once] {
            if (*once)
                std::exchange(*once, {})();
        };
        if (!weak || !weak->m_statusItem || !weak->m_statusItem->isVisible() ||
            !weak->m_statusItem->isTrayAvailable()) {
            begin();
            return;
        }
        weak->m_services.scheduler().after(trayIconWait, begin);
        weak->m_statusItem->whenShown(begin);
    };
    m_board->assetsPending = [weak]() -> std::optional<QSet<QString>> {
        return weak ? weak->m_intake->assetsNamed() : QSet<QString>();
    };
    m_board->launch();
    // History's pin again is kept as every other pin is.
    m_board->history().takePin = [weak](const StickerBoardRecord& record, std::function<QUuid()> pin) {
        // A long note goes to the journal by the name of its text's file, as
        // history.json names it (the history read it from there): written out
        // whole, its record took hundreds of megabytes of JSON, made and
        // written here, on the main thread, before the pin went on.
        const std::optional<StickerBoardRecord> named =
            weak ? weak->m_board->store().written(record) : std::optional<StickerBoardRecord>();
        const std::optional<PendingPins::Item> item = PinIntake::recordItem(named.value_or(record));
        if (!weak || !item)
            pin();
        else
            weak->m_intake->takePinning(*item, std::move(pin), PinIntake::Asker::person);
    };
    // Before any request is delivered: those of the earlier run come first in
    // the file.
    m_intake->load();
    m_startNotice->done(journalPart);
    m_stickers.extraContextMenuItems = [weak](const QUuid& sticker) -> QList<QAction*> {
        if (!weak || !weak->m_environment.makeMenuActions)
            return {};
        return weak->m_environment.makeMenuActions(weak->stickerMenuExtras().items(sticker));
    };
}

StickerMenuExtras StiktoAppDelegate::stickerMenuExtras()
{
    const QPointer<StiktoAppDelegate> weak(this);
    return StickerMenuExtras({
        .stickers = [weak]() -> NebrikShared::PinnedImageManager* { return weak ? &weak->m_stickers : nullptr; },
        .groups = [weak]() -> StickerGroupController* { return weak ? &weak->board().groups() : nullptr; },
        .pasteboard = m_environment.pasteboard,
        .askNewGroupName = m_environment.askNewGroupName,
        .isKeptCard =
            [weak](const QUuid& sticker) { return weak && weak->board().board().pictureCards().isKept(sticker); },
        .showPicture =
            [weak](const QUuid& sticker) {
                if (weak)
                    weak->board().board().restorePicture(sticker);
            },
    });
}

void StiktoAppDelegate::applyLaunchAtLogin()
{
    if (m_environment.applyLaunchAtLogin)
        m_environment.applyLaunchAtLogin(m_services.liveSettings().settings().launchAtLogin);
}

void StiktoAppDelegate::makeUpdater()
{
    m_updater =
        NebrikShared::UpdaterController::makeIfSupported(QUrl::fromLocalFile(QCoreApplication::applicationDirPath()),
                                                         m_environment.updaterFactory);
    if (!m_updater)
        LaunchDiagnostics::log(QStringLiteral("updates"),
                               QStringLiteral(
                                   "software updates are not supported here; they come from the package manager"));
}

void StiktoAppDelegate::openSettings(quint32 userTime)
{
    if (!m_settingsWindow) {
        if (!m_environment.makeSettingsWindow)
            return;
        const QPointer<StiktoAppDelegate> weak(this);
        m_settingsWindow = m_environment.makeSettingsWindow([weak] {
            if (weak && weak->m_settingsWindow)
                weak->m_settingsWindow->hide();
        });
        if (!m_settingsWindow)
            return;
    }
    const QPointer<StiktoAppDelegate> weak(this);
    StiktoSettingsRootModel::Callbacks callbacks;
    callbacks.onSettingsChanged = [weak](const NebrikShared::AppSettings& settings) {
        if (weak)
            weak->applyChangedSettings(settings);
    };
    callbacks.onPreferencesChanged = [weak](const StiktoPreferences& preferences) {
        if (weak)
            weak->applyChangedPreferences(preferences);
    };
    callbacks.onClearHistory = [weak] {
        if (weak)
            weak->m_board->history().clear(true);
    };
    callbacks.onClose = [weak] {
        if (weak && weak->m_settingsWindow)
            weak->m_settingsWindow->hide();
    };
    m_settingsWindow->show(std::make_unique<StiktoSettingsRootModel>(m_services.settingsStore(),
                                                                     m_services.preferencesStore(), m_updater.get(),
                                                                     hotkeyConflicts(), std::move(callbacks),
                                                                     m_services.scheduler(), m_services.localization(),
                                                                     m_services.settingsLinks()),
                           userTime);
}

void StiktoAppDelegate::openAbout(quint32 userTime)
{
    openSettings(userTime);
    m_services.settingsLinks().open(NebrikShared::SettingsTarget(NebrikShared::SettingsSection::about));
}

void StiktoAppDelegate::applyChangedSettings(const NebrikShared::AppSettings& settings)
{
    const bool languageChanged = m_services.liveSettings().settings().appLanguage != settings.appLanguage;
    m_services.liveSettings().update(settings);
    m_services.localization().apply(settings.appLanguage);
    if (m_environment.applyAppearance)
        m_environment.applyAppearance(settings.appearanceMode);
    // The main window holds a palette and menus of its own.
    if (m_mainWindow) {
        m_mainWindow->appearanceDidChange();
        if (languageChanged)
            m_mainWindow->languageDidChange();
    }
    applyLaunchAtLogin();
    rebuildStatusMenu();
}

void StiktoAppDelegate::applyChangedPreferences(const StiktoPreferences& preferences)
{
    applyPresence(preferences.presence);
    registerHotKeys(preferences);
    m_board->history().prune();
    rebuildStatusMenu();
    if (m_settingsWindow && m_settingsWindow->model())
        m_settingsWindow->model()->setConflicts(hotkeyConflicts());
}

void StiktoAppDelegate::showMainWindowOnFirstRun()
{
    Platform::UserDefaults& defaults = m_services.defaults();
    if (defaults.boolValue(StiktoPreferencesStore::onboardingCompletedKey))
        return;
    defaults.set(StiktoPreferencesStore::onboardingCompletedKey, true);
    showMainWindow();
}

void StiktoAppDelegate::finishLaunching()
{
    LaunchDiagnostics::stage(QStringLiteral("stikto: launch complete"));
    LaunchDiagnostics::launchDidFinish();
    // A crash after this no longer counts as one of the first seconds.
    m_services.scheduler().after(settleSeconds, [] { LaunchDiagnostics::settled(); });
    m_launched = true;
    m_services.requests().launchDidFinish();
}

// ---- Actions ----

QList<QUuid> StiktoAppDelegate::pin(const QList<PinnedContentPayload>& payloads, quint32 userTime)
{
    if (payloads.isEmpty()) {
        beep();
        return {};
    }
    QList<QUuid> stickers;
    for (qsizetype i = 0; i < payloads.size(); ++i) {
        NebrikShared::PinnedImageManager::PinOptions options;
        options.allowsInitialKey = i == payloads.size() - 1;
        options.cascadeOffset = NebrikShared::PinnedImageManager::cascadeStep * double(i);
        options.userTime = userTime;
        stickers.append(m_stickers.pin(payloads[i], options));
    }
    return stickers;
}

QUuid StiktoAppDelegate::pinCascaded(const PinnedContentPayload& payload, int index, bool isLast, quint32 userTime)
{
    NebrikShared::PinnedImageManager::PinOptions options;
    options.allowsInitialKey = isLast;
    options.cascadeOffset = NebrikShared::PinnedImageManager::cascadeStep * double(index);
    options.userTime = userTime;
    return m_stickers.pin(payload, options);
}

bool StiktoAppDelegate::drop(const QMimeData& data)
{
    const NebrikCore::Representations content = DropContent::representations(data);
    // A picture no decoder reads stays with its source, as the clipboard's is refused.
    if (!PinSourceResolver::mayGivePayloads(content) || !PinSourceResolver::mayShow(content))
        return false;
    // The source hears that the drop was taken once it is kept: one not kept
    // stays with the source (a move too), and the person is told why. The
    // answer is due before the drop's event returns, so its bytes are written
    // here, as they are (no text is made of them).
    if (const std::optional<PinIntake::NotKept> why =
            m_intake->take(PinIntake::itemsOf(content), PinIntake::Asker::dragSource, PinIntake::Placement::cascaded)) {
        if (m_environment.tellUser)
            m_environment.tellUser(RequestRouter::notKept(*why).text);
        return false;
    }
    return true;
}

void StiktoAppDelegate::pinFile()
{
    if (!m_environment.chooseFiles || m_choosingFiles)
        return;
    // The panel does not hold the event loop: other programs' requests, a
    // quit among them, are carried out while it is open.
    m_choosingFiles = true;
    m_stickers.setStickersLowered(true);
    QPointer<StiktoAppDelegate> weak(this);
    m_environment.chooseFiles([weak](const QList<QUrl>& chosen) {
        if (!weak)
            return;
        weak->m_choosingFiles = false;
        weak->m_stickers.setStickersLowered(false);
        if (!chosen.isEmpty())
            weak->pinFiles(chosen);
    });
}

void StiktoAppDelegate::pinFiles(const QList<QUrl>& fileURLs)
{
    QList<PendingPins::Item> items;
    for (const QUrl& url : fileURLs)
        if (url.isLocalFile())
            items.append({{}, PendingPins::Item::Kind::file, url.toLocalFile()});
    if (items.isEmpty()) {
        beep();
        return;
    }
    m_intake->take(items, PinIntake::Asker::person, PinIntake::Placement::cascaded);
}

void StiktoAppDelegate::toggleAll()
{
    m_stickers.toggleAllVisibility();
    rebuildStatusMenu();
}

void StiktoAppDelegate::closeAll()
{
    m_stickers.closeAll();
}

void StiktoAppDelegate::showMainWindow(std::optional<StiktoMainModel::Section> section, quint32 userTime)
{
    if (MainWindowPresenting* window = mainWindow())
        window->show(section, userTime);
}

MainWindowPresenting* StiktoAppDelegate::mainWindow()
{
    if (!m_mainWindow && m_environment.makeMainWindow) {
        m_mainWindow = m_environment.makeMainWindow(m_stickers, *m_board, withWaitingPins(mainWindowActions()));
        if (m_mainWindow)
            setAsideChanged();
    }
    return m_mainWindow.get();
}

MainWindowActions StiktoAppDelegate::mainWindowActions()
{
    const QPointer<StiktoAppDelegate> weak(this);
    MainWindowActions actions;
    // The window's buttons give application commands too.
    const auto command = [weak](ApplicationCommand command) {
        return [weak, command] {
            if (weak)
                weak->perform(command, Origin::user);
        };
    };
    actions.pinClipboard = command(ApplicationCommand::pinClipboard);
    actions.pinFile = command(ApplicationCommand::pinFile);
    actions.pinWebPage = command(ApplicationCommand::pinWebPage);
    actions.compose = command(ApplicationCommand::composeNote);
    actions.drop = [weak](const QMimeData& data) { return weak && weak->drop(data); };
    actions.pinClipboardChord = [weak]() -> std::optional<QString> {
        if (!weak)
            return std::nullopt;
        const StiktoPreferences preferences = weak->loadPreferences();
        const auto binding = preferences.hotkeys.find(StiktoHotkeyAction::pinClipboard);
        if (binding == preferences.hotkeys.end())
            return std::nullopt;
        return binding->second.displayName();
    };
    actions.clearHistory = [weak] {
        if (weak)
            weak->board().history().clear(true);
    };
    // Qt's top-left frame; the X server's limit on a window side bounds it.
    const auto frames =
        std::make_shared<NebrikShared::WindowFrameStore>(m_services.defaults(),
                                                         QStringLiteral("StiktoMainWindow.frame"),
                                                         NebrikShared::WindowFrameStore::Bounds{QSizeF(1, 1), 32767,
                                                                                                32767});
    actions.loadFrame = [weak, frames]() -> std::optional<QRect> {
        if (!weak)
            return std::nullopt;
        const std::optional<QRectF> frame = frames->load();
        return frame ? std::optional<QRect>(frame->toRect()) : std::nullopt;
    };
    actions.saveFrame = [weak, frames](const QRect& frame) {
        if (weak)
            frames->save(QRectF(frame));
    };
    actions.performCommand = [weak](ApplicationCommand command) {
        if (weak)
            weak->perform(command, Origin::user);
    };
    actions.darkAppearance = [weak]() -> std::optional<bool> {
        if (!weak)
            return std::nullopt;
        switch (weak->m_services.liveSettings().settings().appearanceMode) {
        case NebrikShared::AppearanceMode::system: return std::nullopt;
        case NebrikShared::AppearanceMode::light: return false;
        case NebrikShared::AppearanceMode::dark: return true;
        }
        return std::nullopt;
    };
    return actions;
}

void StiktoAppDelegate::quit()
{
    if (m_environment.quit)
        m_environment.quit();
}

void StiktoAppDelegate::showComposer(PinComposerMode mode)
{
    if (!m_composer)
        m_composer = std::make_unique<PinComposerWindow>(m_environment.pasteboard, m_environment.makeComposerPanel);
    const QPointer<StiktoAppDelegate> weak(this);
    m_composer->show(mode, [weak](const PinnedContentPayload& payload) {
        if (!weak)
            return;
        // Kept as the pin command of the typed text, which gives the same sticker.
        const QString url = QStringLiteral("stikto://pin?text=") +
                            QString::fromLatin1(QUrl::toPercentEncoding(weak->m_composer->model().text()));
        weak->m_intake->takeResolved({{{}, PendingPins::Item::Kind::url, url}}, {payload}, PinIntake::Asker::person);
    });
}

void StiktoAppDelegate::perform(const StiktoURLCommand& command)
{
    std::visit(Overloaded{
                   [&](const StiktoURLCommand::PinWebPage&) { pinCommand(command); },
                   [&](const StiktoURLCommand::PinText&) { pinCommand(command); },
                   [&](const StiktoURLCommand::PinClipboard&) { pinClipboard(Origin::outsideRequest, 0, {}); },
                   [&](const StiktoURLCommand::ToggleAll&) { toggleAll(); },
                   [&](const StiktoURLCommand::ShowMainWindow& show) { showMainWindow(show.section); },
                   [&](const StiktoURLCommand::SwitchGroup& group) {
                       if (!m_board->switchToGroup(group.name))
                           beep();
                   },
                   [&](const StiktoURLCommand::Compose&) { showComposer(PinComposerMode::note); },
                   [&](const StiktoURLCommand::ReopenClosed&) { reopenClosed(); },
               },
               command.value);
}

void StiktoAppDelegate::perform(StiktoHotkeyAction action, quint32 userTime)
{
    switch (action) {
    case StiktoHotkeyAction::pinClipboard: pinClipboard(Origin::user, userTime, {}); return;
    case StiktoHotkeyAction::pinFile: pinFile(); return;
    case StiktoHotkeyAction::toggleAll: toggleAll(); return;
    case StiktoHotkeyAction::reopenClosed: reopenClosed(); return;
    case StiktoHotkeyAction::compose: showComposer(PinComposerMode::note); return;
    case StiktoHotkeyAction::showList:
        if (MainWindowPresenting* window = mainWindow())
            window->toggle(userTime);
        return;
    case StiktoHotkeyAction::pickColor: notAvailableYet(toRaw(action)); return;
    }
}

void StiktoAppDelegate::perform(ApplicationCommand action, Origin origin)
{
    switch (action) {
    case ApplicationCommand::pinClipboard: pinClipboard(origin, 0, {}); return;
    case ApplicationCommand::pinFile: pinFile(); return;
    case ApplicationCommand::toggleAll: toggleAll(); return;
    case ApplicationCommand::closeAll: closeAll(); return;
    case ApplicationCommand::quit: quit(); return;
    case ApplicationCommand::reopenClosed: reopenClosed(); return;
    // The pins set aside are not among them: only the person's own pin again brings those back.
    case ApplicationCommand::reopenAll: m_board->history().reopenAllClosed(); return;
    case ApplicationCommand::pinWebPage: showComposer(PinComposerMode::webPage); return;
    case ApplicationCommand::composeNote: showComposer(PinComposerMode::note); return;
    case ApplicationCommand::openSettings: openSettings(); return;
    case ApplicationCommand::openAbout: openAbout(); return;
    case ApplicationCommand::showMainWindow: showMainWindow(); return;
    case ApplicationCommand::showHistory: showMainWindow(StiktoMainModel::Section::history); return;
    case ApplicationCommand::pickColor: notAvailableYet(toRaw(action)); return;
    case ApplicationCommand::showSetAside: showSetAside(); return;
    }
}

void StiktoAppDelegate::rebuildStatusMenu()
{
    // Every change of what the tray shows passes here, with or without a tray:
    // while every sticker is hidden, their own chord brings them back.
    m_hotKeys.holdRevealKey(m_stickers.visibilityState() == NebrikShared::PinnedStickerVisibilityState::allHidden);
    if (!m_statusItem)
        return;
    StatusMenuState state;
    state.preferences = loadPreferences();
    state.hotkeyConflicts = m_hotKeys.conflicts();
    state.visibility = m_stickers.visibilityState();
    state.stickerCount = m_stickers.stickerCount();
    state.setAsideCount = m_setAsideOffer ? int(m_setAsideOffer->pins().rows().size()) : 0;
    m_statusItem->setMenu(StatusMenuModel::build(state));
}

void StiktoAppDelegate::switchToGroup(int slot)
{
    if (!m_board->switchToGroup(slot))
        beep();
}

void StiktoAppDelegate::reopenClosed()
{
    if (!m_board->reopenClosed())
        beep();
}

}  // namespace StiktoApp
