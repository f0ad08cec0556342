#pragma once
// The application delegate without a display: fixed screens, private defaults,
// sticker windows, a tray icon and a window system for hot keys that only
// record what is done to them, and a private clipboard.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerWindow.h"
#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "NebrikShared/Shared/TextRecognition/ImageAnalyzer.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Input/HotKeyCenter.h"
#include "StiktoApp/AppLifecycle/AppServices.h"
#include "TestSupport/TestSupport.h"

#include <QCoreApplication>
#include <QList>
#include <QStringList>
#include <functional>
#include <utility>

namespace StiktoApp {

class FakeStickerWindow final : public NebrikShared::PinnedStickerWindow {
public:
    explicit FakeStickerWindow(QList<FakeStickerWindow*>& registry) : m_registry(registry) { registry.append(this); }
    ~FakeStickerWindow() override { m_registry.removeAll(this); }

    void makeKeyAndOrderFront(quint32 time) override
    {
        keyRequests.append(time);
        isKey = keyFocusGate().canBecomeKey();
    }
    void orderFront() override {}
    void orderFrontRegardless() override {}
    bool isKeyWindow() const override { return isKey; }
    int level() const override { return m_level; }
    void setLevel(int level) override { m_level = level; }
    double backingScaleFactor() const override { return 1; }
    bool hasShadow() const override { return false; }
    void setHasShadow(bool) override {}
    bool awaitsFirstPaint() const override { return !closed && !drawn; }
    void close() override
    {
        if (closed)
            return;
        closed = true;
        if (onWillClose)
            onWillClose();
    }

    QList<quint32> keyRequests;
    bool isKey = false;
    bool closed = false;
    // Whether its first drawing has happened.
    bool drawn = true;

private:
    QList<FakeStickerWindow*>& m_registry;
    int m_level = stickerLevel;
};

class FakeStatusItem final : public StatusItem {
public:
    bool isTrayAvailable() const override { return trayAvailable; }
    void setVisible(bool visible) override { m_visible = visible; }
    bool isVisible() const override { return m_visible; }
    void setMenu(const QList<StatusMenuItem>& items) override
    {
        menu = items;
        ++menuBuilds;
    }
    void choose(ApplicationCommand action) { onAction(action); }
    void whenShown(std::function<void()> shown) override
    {
        if (showsIconLater)
            waitingForIcon.append(std::move(shown));
        else
            shown();
    }
    // The tray draws the icon now.
    void showIcon()
    {
        showsIconLater = false;
        for (const std::function<void()>& shown : std::exchange(waitingForIcon, {}))
            shown();
    }

    bool trayAvailable = true;
    // Whether whenShown waits for showIcon().
    bool showsIconLater = false;
    QList<std::function<void()>> waitingForIcon;
    QList<StatusMenuItem> menu;
    int menuBuilds = 0;

private:
    bool m_visible = false;
};

class FakeHotKeyBackend final : public Platform::HotKeyBackend {
public:
    FakeHotKeyBackend() { Platform::HotKeyCenter::shared().setBackendForTesting(this); }
    ~FakeHotKeyBackend() override { Platform::HotKeyCenter::shared().setBackendForTesting(nullptr); }
    bool grab(const Platform::HotKeyCombination& c) override
    {
        if (refused.contains(c))
            return false;
        grabbed.append(c);
        return true;
    }
    void ungrab(const Platform::HotKeyCombination& c) override { grabbed.removeAll(c); }
    void press(const Platform::HotKeyCombination& c, quint32 time)
    {
        if (grabbed.contains(c) && onPressed)
            onPressed(c, time);
    }

    QList<Platform::HotKeyCombination> refused;
    QList<Platform::HotKeyCombination> grabbed;
};

// Records what the delegate asks of the main window.
class FakeMainWindow final : public MainWindowPresenting {
public:
    FakeMainWindow(QStringList& calls, int& setAside) : m_calls(calls), m_setAside(setAside) {}
    void show(std::optional<StiktoMainModel::Section> section, quint32) override
    {
        m_calls << QStringLiteral("show ") + (section ? toRaw(*section) : QStringLiteral("-"));
    }
    void toggle(quint32) override { m_calls << QStringLiteral("toggle"); }
    void contentDidChange() override { m_calls << QStringLiteral("contentDidChange"); }
    void appearanceDidChange() override { m_calls << QStringLiteral("appearanceDidChange"); }
    void languageDidChange() override { m_calls << QStringLiteral("languageDidChange"); }
    void setAsideDidChange(int count) override { m_setAside = count; }

private:
    QStringList& m_calls;
    int& m_setAside;
};

inline constexpr Platform::HotKeyCombination controlOptionP{35, 0x1800};
inline constexpr Platform::HotKeyCombination controlOptionL{37, 0x1800};

struct DelegateFixture {
    TestSupport::ScopedHome home;
    FakeHotKeyBackend hotKeys;
    Platform::UserDefaults defaults;
    Platform::ManualScheduler scheduler;
    NebrikShared::LocalizationManager localization;
    Platform::FixedScreenList screens{{{QStringLiteral("main"), {0, 0, 1000, 800}, {0, 0, 1000, 800}, 1.0}},
                                      {500, 400}};
    QList<FakeStickerWindow*> windows;
    // Told as each sticker's window is made.
    std::function<void()> windowMade;
    // Whether a window made is drawn at once (false: it awaits its first paint).
    bool windowsStartDrawn = true;
    FakeStatusItem* statusItem = nullptr;
    bool trayAvailable = true;
    bool trayShowsIconLater = false;
    int beeps = 0;
    int quits = 0;
    // What the person was told.
    QStringList told;
    QList<QUrl> chosenFiles;
    // Whether the open panel stays open (openChooser) until the test answers it.
    bool holdsChooser = false;
    std::function<void(const QList<QUrl>&)> openChooser;
    QList<bool> launchAtLogin;
    // The notices that offered choices, with their choices.
    struct Offer {
        QString message;
        QList<StiktoAppDelegate::Environment::Choice> choices;
    };
    QList<Offer> offers;
    // The names a save panel suggested, and the path it answers (empty: cancelled).
    QStringList savePanels;
    QString saveTo;
    // What the main window was asked, and the callbacks it was given.
    QStringList mainWindowCalls;
    // The count of pins set aside the main window offers (-1: never told).
    int mainWindowSetAside = -1;
    std::optional<MainWindowActions> mainWindowActions;
    Platform::Pasteboard& clipboard = Platform::Pasteboard::withName(QStringLiteral("stikto-tests"));
    std::unique_ptr<AppServices> services;

    DelegateFixture()
    {
        clipboard.clearContents();
        makeServices();
    }
    // The program ends at once, as kill -9 ends it (nothing more is saved),
    // and starts again in the same home, not launched yet.
    void restart()
    {
        NebrikShared::LaunchDiagnostics::Testing::waitForInventory();
        services.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        statusItem = nullptr;
        makeServices();
    }
    void makeServices()
    {
        AppServices::Desktop desktop;
        desktop.stickers.screens = &screens;
        desktop.stickers.defaults = &defaults;
        desktop.stickers.scheduler = &scheduler;
        desktop.stickers.analyzer = &NebrikShared::ImageAnalyzer::shared();
        desktop.stickers.pasteboard = &clipboard;
        desktop.stickers.makeWindow = [this](NebrikShared::PinnedImageWindowController&) {
            if (windowMade)
                windowMade();
            auto window = std::make_unique<FakeStickerWindow>(windows);
            window->drawn = windowsStartDrawn;
            return window;
        };
        desktop.delegate.pasteboard = &clipboard;
        desktop.delegate.makeStatusItem = [this] {
            auto item = std::make_unique<FakeStatusItem>();
            item->trayAvailable = trayAvailable;
            item->showsIconLater = trayShowsIconLater;
            statusItem = item.get();
            return item;
        };
        desktop.delegate.beep = [this] { ++beeps; };
        desktop.delegate.tellUser = [this](const QString& message) { told.append(message); };
        desktop.delegate.chooseFiles = [this](std::function<void(const QList<QUrl>&)> chosen) {
            if (holdsChooser)
                openChooser = std::move(chosen);
            else
                chosen(chosenFiles);
        };
        desktop.delegate.closeFileChooser = [this] {
            if (openChooser)
                std::exchange(openChooser, {})({});
        };
        desktop.delegate.applyLaunchAtLogin = [this](bool enabled) { launchAtLogin.append(enabled); };
        desktop.delegate.quit = [this] { ++quits; };
        desktop.delegate.offerChoices = [this](const QString& message,
                                               const QList<StiktoAppDelegate::Environment::Choice>& choices) {
            offers.append({message, choices});
        };
        desktop.delegate.chooseSaveFile = [this](const QString& suggested, std::function<void(const QString&)> chosen) {
            savePanels.append(suggested);
            chosen(saveTo);
        };
        desktop.delegate.makeMainWindow = [this](NebrikShared::PinnedImageManager&, BoardServices&,
                                                 MainWindowActions actions) -> std::unique_ptr<MainWindowPresenting> {
            mainWindowActions = std::move(actions);
            return std::make_unique<FakeMainWindow>(mainWindowCalls, mainWindowSetAside);
        };
        services = std::make_unique<AppServices>(AppServices::Foundations{defaults, scheduler,
                                                                          Platform::HotKeyCenter::shared(),
                                                                          Platform::ApplicationCatalog::system(),
                                                                          localization},
                                                 nullptr, std::move(desktop));
    }
    ~DelegateFixture()
    {
        // A launch starts the log's environment inventory on a thread of its own: it
        // must not still be writing when the test program ends.
        NebrikShared::LaunchDiagnostics::Testing::waitForInventory();
        services.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    StiktoAppDelegate& delegate() { return services->delegate(); }
    NebrikShared::PinnedImageManager& stickers() { return services->stickers(); }
    QList<NebrikShared::PinnedStickerSnapshot> snapshots() { return stickers().snapshots(); }

    void launch()
    {
        services->connectApplication(*QCoreApplication::instance());
        scheduler.advance(0);
    }
    // Lets the request queue deliver everything waiting.
    void deliver()
    {
        for (int i = 0; i < 20 && services->requests().pendingCount() > 0; ++i)
            scheduler.advance(0);
    }
    void copy(const QList<Platform::PasteboardRepresentation>& content)
    {
        clipboard.clearContents();
        clipboard.write(content);
    }
};

}  // namespace StiktoApp
