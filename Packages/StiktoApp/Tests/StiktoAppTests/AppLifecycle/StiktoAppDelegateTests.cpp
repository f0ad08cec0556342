// The delegate as the person and other programs meet it: the launch, pinning
// with its cascade and its beep, URLs and files opened with the application,
// the "pin" service, the clipboard a password manager marked, the tray menu's
// actions and the hot keys.
#include "AppLifecycle/DelegateFixture.h"
#include "NebrikCore/Models/UTI.h"
#include "NebrikShared/Shared/Hotkeys/GlobalHotKey.h"
#include "StiktoApp/Board/BoardServices.h"
#include "StiktoApp/Settings/StiktoPreferencesStore.h"

#include <QDir>
#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

using NebrikShared::PinnedContentPayload;
using Kind = NebrikShared::PinnedContentPayload::Kind;

QList<Kind> kinds(const QList<NebrikShared::PinnedStickerSnapshot>& snapshots)
{
    QList<Kind> out;
    for (const auto& snapshot : snapshots)
        out << snapshot.payload.kind();
    return out;
}

PinnedContentPayload note(const QString& text)
{
    return NebrikShared::PinnedTextPayload{text, QStringLiteral("note"), false};
}

class StiktoAppDelegateTest : public ::testing::Test, protected DelegateFixture {};

TEST_F(StiktoAppDelegateTest, TheLaunchSetsUpTrayAndHotKeysThenDeliversWaitingRequests)
{
    services->requests().submit(ApplicationRequest::open({QUrl(QStringLiteral("stikto://pin?text=early"))}));
    deliver();
    EXPECT_TRUE(snapshots().isEmpty()) << "a request ran before the launch finished";

    launch();
    ASSERT_TRUE(delegate().hasFinishedLaunching());
    ASSERT_NE(statusItem, nullptr);
    EXPECT_TRUE(statusItem->isVisible());
    EXPECT_FALSE(statusItem->menu.isEmpty());
    // The default chords: Control-Option-P and Control-Option-L.
    EXPECT_TRUE(hotKeys.grabbed.contains(controlOptionP));
    EXPECT_TRUE(hotKeys.grabbed.contains(controlOptionL));
    EXPECT_TRUE(delegate().hotkeyConflicts().empty());
    EXPECT_EQ(launchAtLogin, QList<bool>{false});

    deliver();
    ASSERT_EQ(snapshots().size(), 1);
    EXPECT_EQ(snapshots()[0].text, QStringLiteral("early"));
}

// Super+H on a sticker hides every sticker, and then no sticker takes keys:
// while they are all hidden the chord is held system-wide and brings them
// back, with or without a tray; a chord another program holds is no fault.
TEST_F(StiktoAppDelegateTest, WhileEveryStickerIsHiddenSuperHBringsThemBack)
{
    const Platform::HotKeyCombination superH{StiktoHotKeys::revealKeyCode, NebrikShared::CarbonModifier::command};
    for (const bool tray : {true, false}) {
        SCOPED_TRACE(tray ? "with a tray" : "without a tray");
        hotKeys.refused.clear();
        trayAvailable = tray;
        launch();
        services->requests().submit(ApplicationRequest::open({QUrl(QStringLiteral("stikto://pin?text=one"))}));
        deliver();
        // The second start brings the first one's note back beside its own.
        ASSERT_FALSE(snapshots().isEmpty());
        EXPECT_FALSE(hotKeys.grabbed.contains(superH)) << "held while a sticker shows";

        delegate().toggleAll();
        ASSERT_EQ(stickers().visibilityState(), NebrikShared::PinnedStickerVisibilityState::allHidden);
        ASSERT_TRUE(hotKeys.grabbed.contains(superH));
        hotKeys.press(superH, 42);
        EXPECT_EQ(stickers().visibilityState(), NebrikShared::PinnedStickerVisibilityState::someVisible);
        EXPECT_FALSE(hotKeys.grabbed.contains(superH)) << "let go once they show";

        hotKeys.refused = {superH};
        delegate().toggleAll();
        EXPECT_EQ(stickers().visibilityState(), NebrikShared::PinnedStickerVisibilityState::allHidden);
        EXPECT_FALSE(hotKeys.grabbed.contains(superH));
        restart();
    }
}

TEST_F(StiktoAppDelegateTest, ADesktopWithoutATrayIsReportedOnceAndTheLaunchGoesOn)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                warnings << text;
        });
    trayAvailable = false;
    launch();
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings.filter(QStringLiteral("no system tray")).size(), 1) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(delegate().hasFinishedLaunching());
    // The icon is kept, so it shows once a tray appears.
    EXPECT_TRUE(statusItem->isVisible());
}

TEST_F(StiktoAppDelegateTest, PresenceDecidesWhetherTheTrayIconShows)
{
    StiktoPreferences preferences = services->preferencesStore().load();
    preferences.presence = StiktoPresence::dock;
    services->preferencesStore().save(preferences);
    launch();
    ASSERT_NE(statusItem, nullptr);
    EXPECT_FALSE(statusItem->isVisible());
    delegate().applyPresence(StiktoPresence::menuBarAndDock);
    EXPECT_TRUE(statusItem->isVisible());
}

TEST_F(StiktoAppDelegateTest, PinningSeveralCascadesAndLetsOnlyTheLastTakeKeyFocus)
{
    delegate().pin({note("one"), note("two"), note("three")}, 777);
    const auto pinned = snapshots();
    ASSERT_EQ(pinned.size(), 3);
    ASSERT_EQ(windows.size(), 3);
    for (int i = 1; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(pinned[i].frame.left() - pinned[0].frame.left(), 28.0 * i);
        EXPECT_DOUBLE_EQ(pinned[0].frame.top() - pinned[i].frame.top(), 28.0 * i);
    }
    EXPECT_TRUE(windows[0]->keyRequests.isEmpty());
    EXPECT_TRUE(windows[1]->keyRequests.isEmpty());
    // The last one asks for focus with the time of the input that asked.
    EXPECT_EQ(windows[2]->keyRequests, QList<quint32>{777});
    EXPECT_EQ(beeps, 0);

    delegate().pin(QList<PinnedContentPayload>{});
    EXPECT_EQ(beeps, 1);
}

TEST_F(StiktoAppDelegateTest, OpenedURLsArePinnedInTheOrderGivenFilesInARowTogether)
{
    QDir(home.path()).mkpath(QStringLiteral("files"));
    const QString a = home.path() + QStringLiteral("/files/a.txt");
    const QString b = home.path() + QStringLiteral("/files/b.cpp");
    const QString c = home.path() + QStringLiteral("/files/c.txt");
    ASSERT_TRUE(TestSupport::writeFile(a, "plain words"));
    ASSERT_TRUE(TestSupport::writeFile(b, "int main() { return 0; }\n"));
    ASSERT_TRUE(TestSupport::writeFile(c, "more words"));

    delegate().open({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b),
                     QUrl(QStringLiteral("stikto://pin?url=https://example.com/x")), QUrl::fromLocalFile(c)});
    scheduler.advance(0);
    const auto pinned = snapshots();
    ASSERT_EQ(kinds(pinned), (QList<Kind>{Kind::text, Kind::text, Kind::link, Kind::text}));
    EXPECT_EQ(pinned[0].text, QStringLiteral("plain words"));
    EXPECT_EQ(pinned[2].payload.get<NebrikShared::PinnedLinkPayload>()->text, QStringLiteral("https://example.com/x"));
    EXPECT_EQ(pinned[3].text, QStringLiteral("more words"));
    // The two files in a row are one pin: a cascade of their own, the last one key.
    EXPECT_DOUBLE_EQ(pinned[1].frame.center().x() - pinned[0].frame.center().x(), 28.0);
    EXPECT_FALSE(windows[0]->isKey);
    EXPECT_TRUE(windows[1]->isKey);
    EXPECT_TRUE(windows[2]->isKey);
    EXPECT_TRUE(windows[3]->isKey);
    EXPECT_FALSE(pinned[0].payload.get<NebrikShared::PinnedTextPayload>()->isCode);
    EXPECT_TRUE(pinned[1].payload.get<NebrikShared::PinnedTextPayload>()->isCode);
    EXPECT_EQ(beeps, 0);
}

TEST_F(StiktoAppDelegateTest, OpenedPinCommandsArePinnedOneByOneInOrderAndWhatFollowsWaitsForThem)
{
    delegate().open({QUrl(QStringLiteral("stikto://pin?text=one")), QUrl(QStringLiteral("stikto://pin?text=%FF")),
                     QUrl(QStringLiteral("stikto://pin?url=https://example.com/two")),
                     QUrl(QStringLiteral("stikto://pin?text=three")), QUrl(QStringLiteral("stikto://toggle"))});
    EXPECT_TRUE(snapshots().isEmpty()) << "decoded on a worker, pinned once the event loop turns";
    EXPECT_EQ(beeps, 0);
    scheduler.advance(0);
    const auto pinned = snapshots();
    ASSERT_EQ(kinds(pinned), (QList<Kind>{Kind::text, Kind::link, Kind::text}));
    EXPECT_EQ(pinned[0].text, QStringLiteral("one"));
    EXPECT_EQ(pinned[2].text, QStringLiteral("three"));
    // Each is a pin of its own, as when performed at once: each may take the keys.
    EXPECT_TRUE(windows[0]->isKey && windows[1]->isKey && windows[2]->isKey);
    EXPECT_EQ(beeps, 1) << "the text that is no UTF-8";
    // The toggle came last, so it hid all three.
    EXPECT_EQ(stickers().visibilityState(), NebrikShared::PinnedStickerVisibilityState::allHidden);
}

TEST_F(StiktoAppDelegateTest, OfALongBurstOfPinsOnlyTheLastFewTakeTheKeys)
{
    const int count = int(StiktoAppDelegate::keyboardBurst) + 10;
    QList<QUrl> urls;
    for (int i = 0; i < count; ++i)
        urls.append(QUrl(QStringLiteral("stikto://pin?text=note%1").arg(i)));
    delegate().open(urls);
    for (int i = 0; i < 1000 && snapshots().size() < count; ++i)
        scheduler.advance(0);
    ASSERT_EQ(windows.size(), count);
    // Those with many more waiting behind them never asked for the keys.
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(windows[i]->isKey, i >= count - int(StiktoAppDelegate::keyboardBurst)) << "sticker " << i;
    EXPECT_TRUE(windows.last()->isKey);
}

TEST_F(StiktoAppDelegateTest, WhatGivesNothingToPinBeeps)
{
    struct Case {
        const char* name;
        QList<QUrl> urls;
    };
    const QList<Case> cases{
        {"a URL that is no command", {QUrl(QStringLiteral("stikto://launch-rockets"))}},
        {"a text of blanks", {QUrl(QStringLiteral("stikto://pin?text=%20%20"))}},
        {"a missing file", {QUrl::fromLocalFile(home.path() + QStringLiteral("/gone.png"))}},
        {"an empty clipboard", {QUrl(QStringLiteral("stikto://clipboard"))}},
    };
    for (const Case& c : cases) {
        const int before = beeps;
        delegate().open(c.urls);
        scheduler.advance(0);
        EXPECT_EQ(beeps, before + 1) << c.name;
    }
    EXPECT_TRUE(snapshots().isEmpty());
}

// The clipboard named among pins of one Open is pinned in its place, however
// long its read takes; what a later call asks waits for it too.
TEST_F(StiktoAppDelegateTest, TheClipboardKeepsItsPlaceAmongAnOpensPins)
{
    copy({{QStringLiteral("text/plain;charset=utf-8"), "CLIPTEXT"}});
    delegate().open({QUrl(QStringLiteral("stikto://pin?text=FIRST")), QUrl(QStringLiteral("stikto://clipboard")),
                     QUrl(QStringLiteral("stikto://pin?text=THIRD"))});
    delegate().open({QUrl(QStringLiteral("stikto://pin?text=LATER"))});
    for (int i = 0; i < 1000 && snapshots().size() < 4; ++i)
        scheduler.advance(0);
    QStringList texts;
    for (const auto& snapshot : snapshots())
        texts << snapshot.text.value_or(QString());
    EXPECT_EQ(texts, (QStringList{"FIRST", "CLIPTEXT", "THIRD", "LATER"}));
}

TEST_F(StiktoAppDelegateTest, AConcealedClipboardIsPinnedForThePersonOnlyNeverForAnotherProgram)
{
    const QList<Platform::PasteboardRepresentation> secret{{QStringLiteral("text/plain;charset=utf-8"), "hunter2"},
                                                           {QStringLiteral("x-kde-passwordManagerHint"), "secret"}};
    const QList<Platform::PasteboardRepresentation> transient{{QStringLiteral("text/plain;charset=utf-8"),
                                                               "one-time code 123456"},
                                                              {QStringLiteral("application/x-nspasteboard-transient"),
                                                               ""}};
    for (const auto& content : {secret, transient}) {
        copy(content);
        const int before = beeps;
        delegate().open({QUrl(QStringLiteral("stikto://clipboard"))});
        scheduler.advance(0);
        delegate().perform(ApplicationCommand::pinClipboard);
        scheduler.advance(0);
        EXPECT_EQ(beeps, before + 2);
        EXPECT_TRUE(snapshots().isEmpty());
    }

    // The person's own hot key or menu pins what they copied.
    launch();
    hotKeys.press(controlOptionP, 4242);
    scheduler.advance(0);
    ASSERT_EQ(snapshots().size(), 1);
    EXPECT_EQ(snapshots()[0].text, QStringLiteral("one-time code 123456"));
    EXPECT_EQ(windows.last()->keyRequests, QList<quint32>{4242});
    statusItem->choose(ApplicationCommand::pinClipboard);
    scheduler.advance(0);
    EXPECT_EQ(snapshots().size(), 2);

    // Unmarked content pins for other programs too.
    copy({{QStringLiteral("text/plain;charset=utf-8"), "shopping list"}});
    delegate().perform(ApplicationCommand::pinClipboard);
    scheduler.advance(0);
    EXPECT_EQ(snapshots().size(), 3);
}

TEST_F(StiktoAppDelegateTest, ThePinServiceAnswersNothingToPinWithoutABeep)
{
    EXPECT_EQ(delegate().pin(PinServiceRequest{QStringLiteral("a note")}), std::nullopt);
    // Pinned after what was asked before it, through the pin queue.
    scheduler.advance(0);
    ASSERT_EQ(snapshots().size(), 1);

    EXPECT_EQ(delegate().pin(PinServiceRequest{QList<QUrl>{QUrl::fromLocalFile(home.path() + "/gone.txt")}}),
              RequestFailure::because(RequestFailure::Kind::nothingToPin,
                                      {{QStringLiteral("stikto.service.nothing")}}));
    EXPECT_EQ(RequestReasons::text({{QStringLiteral("stikto.service.nothing")}}),
              QStringLiteral("There is nothing here that Stikto can pin."));
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(snapshots().size(), 1);
}

TEST_F(StiktoAppDelegateTest, TheTrayMenuFollowsTheStickersAndRunsItsActions)
{
    launch();
    const auto item = [&](ApplicationCommand action) {
        for (const StatusMenuItem& i : statusItem->menu)
            if (i.action == action)
                return i;
        return StatusMenuItem{};
    };
    EXPECT_FALSE(item(ApplicationCommand::closeAll).enabled);

    // The menu is rebuilt at the next turn when its refresh is cheap, later by
    // as much as the last one took (a loaded machine), within the bound.
    const auto menuCatchesUp = [&] { scheduler.advance(BoardServices::restoringRefreshInterval); };
    delegate().pin({note("a"), note("b")});
    menuCatchesUp();
    EXPECT_TRUE(item(ApplicationCommand::closeAll).enabled);
    EXPECT_TRUE(item(ApplicationCommand::closeAll).title.contains(u'2'));

    statusItem->choose(ApplicationCommand::toggleAll);
    EXPECT_TRUE(item(ApplicationCommand::toggleAll).checked);
    statusItem->choose(ApplicationCommand::toggleAll);
    EXPECT_FALSE(item(ApplicationCommand::toggleAll).checked);

    chosenFiles = {};
    statusItem->choose(ApplicationCommand::pinFile);
    EXPECT_EQ(beeps, 0) << "a cancelled open panel does nothing";

    statusItem->choose(ApplicationCommand::closeAll);
    menuCatchesUp();
    EXPECT_EQ(stickers().stickerCount(), 0);
    EXPECT_FALSE(item(ApplicationCommand::closeAll).enabled);

    statusItem->choose(ApplicationCommand::quit);
    EXPECT_EQ(quits, 1);
}

TEST_F(StiktoAppDelegateTest, TheFirstLaunchShowsTheMainWindowOnceAndLaterLaunchesDoNot)
{
    EXPECT_FALSE(defaults.boolValue(StiktoPreferencesStore::onboardingCompletedKey));
    launch();
    EXPECT_EQ(mainWindowCalls, QStringList{"show -"});
    EXPECT_TRUE(defaults.boolValue(StiktoPreferencesStore::onboardingCompletedKey));

    mainWindowCalls.clear();
    delegate().showMainWindowOnFirstRun();
    EXPECT_TRUE(mainWindowCalls.isEmpty());
}

TEST_F(StiktoAppDelegateTest, TheWaysToTheMainWindowShowOrToggleIt)
{
    defaults.set(StiktoPreferencesStore::onboardingCompletedKey, true);
    launch();
    EXPECT_TRUE(mainWindowCalls.isEmpty()) << "not the first launch";
    EXPECT_FALSE(mainWindowActions) << "made on first use";

    struct Row {
        std::function<void()> act;
        QString call;
    };
    for (const Row& row : {
             Row{[&] { delegate().perform(ApplicationCommand::showMainWindow); }, "show -"},
             Row{[&] { delegate().perform(ApplicationCommand::showHistory); }, "show history"},
             Row{[&] { statusItem->choose(ApplicationCommand::showMainWindow); }, "show -"},
             Row{[&] { delegate().activate(); }, "show -"},
             Row{[&] { delegate().open({QUrl(QStringLiteral("stikto://open"))}); }, "show desktop"},
             Row{[&] { delegate().open({QUrl(QStringLiteral("stikto://desktop"))}); }, "show desktop"},
             Row{[&] { delegate().open({QUrl(QStringLiteral("stikto://history"))}); }, "show history"},
             Row{[&] { delegate().open({QUrl(QStringLiteral("stikto://favorites"))}); }, "show favorites"},
             Row{[&] { hotKeys.press(controlOptionL, 1); }, "toggle"},
         }) {
        mainWindowCalls.clear();
        row.act();
        EXPECT_EQ(mainWindowCalls, QStringList{row.call});
    }
    EXPECT_EQ(beeps, 0);
}

TEST_F(StiktoAppDelegateTest, ChangesOfTheStickersReachTheMainWindowOnceItExists)
{
    defaults.set(StiktoPreferencesStore::onboardingCompletedKey, true);
    launch();
    delegate().pin({note("a")});
    scheduler.advance(0);
    EXPECT_TRUE(mainWindowCalls.isEmpty());

    delegate().showMainWindow();
    mainWindowCalls.clear();
    delegate().pin({note("b"), note("c")});
    // A refresh waits in proportion to what the last one took (on a busy
    // machine, more than nothing), never longer than this.
    scheduler.advance(BoardServices::restoringRefreshInterval);
    ASSERT_FALSE(mainWindowCalls.isEmpty());
    EXPECT_EQ(mainWindowCalls.count(QStringLiteral("contentDidChange")), mainWindowCalls.size());
    EXPECT_LE(mainWindowCalls.size(), 2) << "the pins and the history's change, not one refresh per sticker";
}

TEST_F(StiktoAppDelegateTest, AThemeChosenInTheSettingsReachesTheMainWindowAndItsActions)
{
    defaults.set(StiktoPreferencesStore::onboardingCompletedKey, true);
    launch();
    delegate().showMainWindow();
    ASSERT_TRUE(mainWindowActions);
    mainWindowCalls.clear();
    NebrikShared::AppSettings settings = services->liveSettings().settings();
    settings.appearanceMode = NebrikShared::AppearanceMode::dark;
    delegate().applyChangedSettings(settings);
    EXPECT_EQ(mainWindowCalls, QStringList{"appearanceDidChange"});
    EXPECT_EQ(mainWindowActions->darkAppearance(), std::optional<bool>(true));
}

// Only a change of the language makes the window's words again.
TEST_F(StiktoAppDelegateTest, ALanguageChosenInTheSettingsReachesTheOpenMainWindow)
{
    defaults.set(StiktoPreferencesStore::onboardingCompletedKey, true);
    launch();
    delegate().showMainWindow();
    mainWindowCalls.clear();
    NebrikShared::AppSettings settings = services->liveSettings().settings();
    settings.appLanguage = NebrikShared::AppLanguage::de;
    delegate().applyChangedSettings(settings);
    EXPECT_EQ(mainWindowCalls, (QStringList{"appearanceDidChange", "languageDidChange"}));
    mainWindowCalls.clear();
    delegate().applyChangedSettings(settings);
    EXPECT_EQ(mainWindowCalls, QStringList{"appearanceDidChange"});
    settings.appLanguage = NebrikShared::AppLanguage::system;
    delegate().applyChangedSettings(settings);
}

TEST_F(StiktoAppDelegateTest, TheMainWindowsCallbacksReachTheApplication)
{
    defaults.set(StiktoPreferencesStore::onboardingCompletedKey, true);
    launch();
    delegate().showMainWindow();
    ASSERT_TRUE(mainWindowActions);
    const MainWindowActions& actions = *mainWindowActions;

    EXPECT_EQ(actions.pinClipboardChord(), NebrikShared::GlobalHotKey::displayName(35, 0x1800));
    defaults.set(QStringLiteral("stikto.hotkey.pinClipboard.enabled"), false);
    EXPECT_EQ(actions.pinClipboardChord(), std::nullopt);

    copy({{NebrikCore::UTI::plainText, "From the window"}});
    actions.pinClipboard();
    scheduler.advance(0);
    ASSERT_EQ(snapshots().size(), 1);
    actions.compose();
    ASSERT_NE(delegate().composer(), nullptr);
    EXPECT_EQ(delegate().composer()->model().mode(), PinComposerMode::note);
    actions.pinWebPage();
    EXPECT_EQ(delegate().composer()->model().mode(), PinComposerMode::webPage);

    // The window's frame is remembered; a stored frame that is not four sane
    // numbers is not used.
    EXPECT_EQ(actions.loadFrame(), std::nullopt);
    actions.saveFrame(QRect(10, 20, 700, 500));
    EXPECT_EQ(actions.loadFrame(), QRect(10, 20, 700, 500));
    const QString frameKey = QStringLiteral("StiktoMainWindow.frame");
    for (const QVariantList& stored : {QVariantList{1, 2, "wide", 4}, QVariantList{0, 0, -5, 10},
                                       QVariantList{0, 0, 1e9, 10}, QVariantList{0, 0, 10}}) {
        defaults.set(frameKey, stored);
        EXPECT_EQ(actions.loadFrame(), std::nullopt);
    }

    // The main menu's application commands.
    mainWindowCalls.clear();
    actions.performCommand(ApplicationCommand::showHistory);
    actions.performCommand(ApplicationCommand::showMainWindow);
    EXPECT_EQ(mainWindowCalls, (QStringList{"show history", "show -"}));
    actions.performCommand(ApplicationCommand::pinClipboard);
    scheduler.advance(0);
    EXPECT_EQ(snapshots().size(), 2);
    actions.performCommand(ApplicationCommand::quit);
    EXPECT_EQ(quits, 1);
}

TEST_F(StiktoAppDelegateTest, TheComposerActionsShowItInTheirModeAndItsPinIsAPin)
{
    launch();
    EXPECT_EQ(delegate().composer(), nullptr);
    struct Row {
        std::function<void()> act;
        PinComposerMode mode;
    };
    for (const Row& row :
         {Row{[&] { delegate().perform(ApplicationCommand::pinWebPage); }, PinComposerMode::webPage},
          Row{[&] { delegate().perform(ApplicationCommand::composeNote); }, PinComposerMode::note},
          Row{[&] { delegate().open({QUrl(QStringLiteral("stikto://new"))}); }, PinComposerMode::note}}) {
        if (delegate().composer())
            delegate().composer()->model().setMode(row.mode == PinComposerMode::note ? PinComposerMode::webPage
                                                                                     : PinComposerMode::note);
        row.act();
        ASSERT_NE(delegate().composer(), nullptr);
        EXPECT_EQ(delegate().composer()->model().mode(), row.mode);
    }
    delegate().composer()->model().setText(QStringLiteral("Water the plants"));
    delegate().composer()->model().pin();
    EXPECT_EQ(snapshots().size(), 1);
}

TEST_F(StiktoAppDelegateTest, ARefusedChordIsAConflictShownInTheMenu)
{
    hotKeys.refused = {controlOptionP};
    launch();
    EXPECT_EQ(delegate().hotkeyConflicts(), std::set<StiktoHotkeyAction>{StiktoHotkeyAction::pinClipboard});
    const StatusMenuItem first = statusItem->menu.first();
    EXPECT_EQ(first.title, QStringLiteral("Pin Clipboard (shortcut in use)"));
    EXPECT_TRUE(first.keyText.isEmpty());
}

}  // namespace
}  // namespace StiktoApp
