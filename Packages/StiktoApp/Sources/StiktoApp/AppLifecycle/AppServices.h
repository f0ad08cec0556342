#pragma once
// The application's composition root. main makes one; it owns the application's
// services and hands them to the windows and controllers it makes, through their
// constructors. Only main and tests reach for the process-wide instances (the
// standard user defaults, the shared scheduler, the hot-key centre, the
// application catalog, the localisation manager): everything else is given what
// it needs.
//
// The settings store is made with the root (registering the defaults, in memory
// only); the live settings are made on first use, with the record the store
// loads. The preferences store and the queue of requests from other programs
// live here too; the sticker manager, the board and the history join them as
// they come. Main thread only.
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Settings/LiveAppSettings.h"
#include "NebrikShared/Shared/Settings/SettingsStore.h"
#include "Platform/Applications/ApplicationCatalog.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Input/HotKeyCenter.h"
#include "StiktoApp/AppLifecycle/ApplicationService.h"
#include "StiktoApp/Settings/StiktoPreferencesStore.h"

#include <memory>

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

    // main makes the request queue before anything else (the single-instance
    // check exports it on the bus) and hands it over; without one the root makes
    // its own. Until the application handles requests itself, the root answers
    // them: each is recorded in the launch log, and the pin service is told
    // that nothing was pinned.
    explicit AppServices(Foundations foundations, std::unique_ptr<ApplicationService> requests = nullptr);
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // The process's own: the standard user defaults, the shared scheduler, hot-key
    // centre and localisation manager, the system's application catalog.
    static Foundations processFoundations();

    Platform::UserDefaults& defaults() const { return m_foundations.defaults; }
    Platform::Scheduler& scheduler() const { return m_foundations.scheduler; }
    Platform::HotKeyCenter& hotKeyCenter() const { return m_foundations.hotKeys; }
    Platform::ApplicationCatalog& applications() const { return m_foundations.applications; }
    NebrikShared::LocalizationManager& localization() const { return m_foundations.localization; }

    NebrikShared::SettingsStore& settingsStore() { return m_settingsStore; }
    StiktoPreferencesStore& preferencesStore() { return m_preferencesStore; }
    ApplicationService& requests() { return *m_requests; }
    // Made on the first call, from the store's load(); the same object afterwards.
    NebrikShared::LiveAppSettings& liveSettings();

    // Ties the launch diagnostics to the application's life: launching has
    // finished when the event loop turns for the first time (on the scheduler),
    // and the orderly way out is recorded as a clean exit. Requests from other
    // programs are delivered from then on.
    void connectLaunchDiagnostics(QCoreApplication& application);

private:
    Foundations m_foundations;
    NebrikShared::SettingsStore m_settingsStore;
    StiktoPreferencesStore m_preferencesStore;
    std::unique_ptr<NebrikShared::LiveAppSettings> m_liveSettings;
    std::unique_ptr<ApplicationRequestHandler> m_interimHandler;
    std::unique_ptr<ApplicationService> m_requests;
};

}  // namespace StiktoApp
