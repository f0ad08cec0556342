#pragma once
// The application's composition root. main makes one; it owns the application's
// services and hands them to the windows and controllers it makes, through their
// constructors.
//
// The settings store is made with the root (registering the defaults, in memory
// only); the live settings are made by the launch's first step, with the record
// the store loads, and from then on are the process's LiveAppSettings::shared().
// The preferences store, the queue of requests from other programs, the entry
// for deep links into the settings window, the sticker manager and the
// application delegate live here too; nothing is read and no window is made
// before the launch runs. Main thread only.
//
// The sticker manager reports through signals. The board (save on change), the
// history (new and closing stickers), the groups and the interface refresh each
// connect for themselves, in any order, and none replaces another.
//
// Process-wide instances. The foundations (the standard user defaults, the
// shared scheduler, the hot-key centre, the application catalog, the
// localisation manager) are taken by main, through processFoundations(), and
// arrive through constructors; no constructor or function defaults to one.
// These stay reachable from where they are used, each for its reason:
//
// - LiveAppSettings::shared(): the root's own instance, named by the root (see
//   above), for code that reads a setting where the setting applies.
// - LocalizationManager::shared() behind L(): every text a person sees goes
//   through it; a lookup handed to every function that makes a text would
//   be noise, and there is one interface language per process (language
//   names, the default translation target and the menu bar's English titles
//   read it the same way). Whoever keeps texts or dates made in a language
//   and remakes them when it changes (the main window's lists) is handed the
//   root's manager instead.
// - Platform::ScreenList::system(), Pasteboard::general(): the one X display
//   the process runs on and its clipboard; they are named by the running
//   desktop's environments only (StiktoAppDelegate::Environment::standard(),
//   PinnedStickerEnvironment::standard()), which this root takes whole, and
//   handed to everything else; tests give fakes in their place.
//   scripts/check-singletons lists every root and definition allowed to name
//   a process-wide instance.
// - WindowStack::shared(): the stacking order of the process's floating
//   windows, which every floating window joins. It mirrors the one stack the
//   X server keeps for this client's windows: two stacks in one process would
//   restack the same windows against each other. Named by the running
//   desktop's environments and the capture toolkit's roots, and handed to
//   every window maker; tests of stacking give their own.
// - ImageAnalyzer::shared(), SavePanel::shared(),
//   PinnedStickerMagnifyEventRouter::shared(): one loaded-on-demand text
//   recogniser, one file dialog and one router of the desktop's pinches,
//   named only by PinnedStickerEnvironment::standard() (and the recogniser by
//   the capture toolkit's desktop, below); stickers and tests are handed them.
// - The capture toolkit's root is CaptureToolkit.cpp
//   (CaptureToolkitServices::system()): it names the screens, clipboard,
//   recogniser, scheduler, accessibility bus, X's connection and grabbers for
//   the toolkit a program makes; the parts' shared() accessors answer with
//   that toolkit's. The process's grabbing
//   (ScreenGrabbing::system(), CaptureWarmer) is defined over X's own
//   connection and grabber.
// - NebrikAnnotation's PixelBufferPool::shared(): the renderer's reusable
//   scratch pictures, one for the process like an allocator, named by the
//   roots (the sticker environment, the region stages' services) and handed
//   to whatever draws: editors, live canvases and their engines.
//   AnnotationImageDecodeCache's store of decoded pictures, keyed by
//   their payload's id: the renderer reads it and an imported picture is
//   remembered there; which store answers changes only how long drawing takes.
// - OwnPasteboardLedger::shared(): the record of what this process itself
//   put on its clipboard, one per process as the clipboard is.
// - Platform::Scheduler::shared() as the time stamp of the launch log (one
//   function), the translation log and the capture log: they write from the
//   launch's first instant and from crash handlers, before any root exists.
//   Translation runs and the translation history get the root's scheduler.
// - Platform::UserDefaults::standard() behind the recognition and translation
//   preferences (OCR languages, engine, key presence), which the capture
//   toolkit's pipeline reads as free functions.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerEnvironment.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Settings/LiveAppSettings.h"
#include "NebrikShared/Shared/Settings/SettingsOpenTarget.h"
#include "NebrikShared/Shared/Settings/SettingsStore.h"
#include "Platform/Applications/ApplicationCatalog.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Input/HotKeyCenter.h"
#include "StiktoApp/AppLifecycle/ApplicationService.h"
#include "StiktoApp/AppLifecycle/StiktoAppDelegate.h"
#include "StiktoApp/Settings/StiktoPreferencesStore.h"

#include <memory>
#include <optional>

class QCoreApplication;

namespace StiktoApp {

class AppServices {
public:
    // What the root is built on; each must outlive it.
    struct Foundations {
        Platform::UserDefaults& defaults;
        Platform::Scheduler& scheduler;
        Platform::HotKeyCenter& hotKeys;
        Platform::ApplicationCatalog& applications;
        NebrikShared::LocalizationManager& localization;
    };

    // The desktop the stickers and the delegate are made for.
    struct Desktop {
        NebrikShared::PinnedStickerEnvironment stickers;
        StiktoAppDelegate::Environment delegate;
    };

    // main makes the request queue before anything else (the single-instance
    // check exports it on the bus) and hands it over; without one the root makes
    // its own. The delegate handles the requests; each is recorded in the launch
    // log. Without a desktop the root uses the running one.
    explicit AppServices(Foundations foundations, std::unique_ptr<ApplicationService> requests = nullptr,
                         std::optional<Desktop> desktop = std::nullopt);
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // The process's own: the standard user defaults, the shared scheduler, hot-key
    // centre and localisation manager, the system's application catalog.
    static Foundations processFoundations();
    // The running desktop, over these foundations.
    static Desktop runningDesktop(const Foundations& foundations);

    Platform::UserDefaults& defaults() const { return m_foundations.defaults; }
    Platform::Scheduler& scheduler() const { return m_foundations.scheduler; }
    Platform::HotKeyCenter& hotKeyCenter() const { return m_foundations.hotKeys; }
    Platform::ApplicationCatalog& applications() const { return m_foundations.applications; }
    NebrikShared::LocalizationManager& localization() const { return m_foundations.localization; }

    NebrikShared::SettingsStore& settingsStore() { return m_settingsStore; }
    StiktoPreferencesStore& preferencesStore() { return m_preferencesStore; }
    // Deep links into the settings window, from the delegate's commands.
    NebrikShared::SettingsOpenTarget& settingsLinks() { return m_settingsLinks; }
    ApplicationService& requests() { return *m_requests; }
    // Made on the first call (the launch's first step), from the store's load(),
    // and named the process's LiveAppSettings::shared() until the root ends; the
    // same object afterwards.
    NebrikShared::LiveAppSettings& liveSettings();
    NebrikShared::PinnedImageManager& stickers() { return *m_stickers; }
    StiktoAppDelegate& delegate() { return *m_delegate; }

    // Ties the delegate to the application's life: the launch runs when the
    // event loop turns for the first time (on the scheduler), and the orderly
    // way out runs its termination. Requests from other programs are delivered
    // once the launch has finished.
    void connectApplication(QCoreApplication& application);
    // Once the event loop has ended: the requests of other programs still
    // waiting are answered that they were not carried out, and no more are
    // taken.
    void endRequests();

private:
    Foundations m_foundations;
    NebrikShared::SettingsStore m_settingsStore;
    StiktoPreferencesStore m_preferencesStore;
    NebrikShared::SettingsOpenTarget m_settingsLinks;
    std::unique_ptr<NebrikShared::LiveAppSettings> m_liveSettings;
    std::unique_ptr<ApplicationService> m_requests;
    std::unique_ptr<NebrikShared::PinnedImageManager> m_stickers;
    std::unique_ptr<StiktoAppDelegate> m_delegate;
};

}  // namespace StiktoApp
