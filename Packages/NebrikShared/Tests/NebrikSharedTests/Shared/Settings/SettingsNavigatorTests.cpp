// The settings window's addresses and its navigator: raw values and targets,
// history scripts played against the navigator, deep links sent before and
// while a window listens, and the flash timers on a manual clock.
#include "NebrikShared/Shared/Settings/SettingsNavigator.h"
#include "NebrikShared/Shared/Settings/SettingsOpenTarget.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using namespace NebrikShared;
using Section = SettingsSection;

TEST(SettingsNavigation, RawValuesAreExactCaseNames)
{
    EXPECT_EQ(fromRaw<SettingsSection>("privacy"), SettingsSection::privacy);
    for (const char* text : {"Privacy", "tab.pin", "", " pin"})
        EXPECT_FALSE(fromRaw<SettingsSection>(text)) << text;
    EXPECT_EQ(fromRaw<SettingsAnchor>("aboutLinks"), SettingsAnchor::aboutLinks);
    EXPECT_EQ(allCases<SettingsAnchor>().size(), 33);
    EXPECT_EQ(toRaw(SettingsAnchor::captureOCR), "captureOCR");
    EXPECT_EQ(toRaw(SettingsAnchor::shortcutsInPanel), "shortcutsInPanel");
    EXPECT_EQ(fromRaw<TranslationSubTab>("history"), TranslationSubTab::history);
    EXPECT_FALSE(fromRaw<ClipboardSubTab>("settings"));
}

TEST(SettingsNavigation, SectionsKeysSymbolsAndOrder)
{
    EXPECT_EQ(allCases<SettingsSection>().size(), 11);
    EXPECT_EQ(allCases<SettingsSection>().last(), Section::privacy);
    EXPECT_EQ(mainSettingsSections().size(), 10);
    EXPECT_EQ(mainSettingsSections().last(), Section::about);
    EXPECT_FALSE(mainSettingsSections().contains(Section::privacy));
    EXPECT_EQ(titleKey(Section::pin), "tab.pin");
    EXPECT_EQ(titleKey(Section::general), "tab.general");
    EXPECT_EQ(symbolRotation(Section::pin), 45.0);
    EXPECT_EQ(symbolRotation(Section::translation), 0.0);
    EXPECT_EQ(symbol(Section::presentation), "person.and.background.dotted");
    EXPECT_EQ(symbol(Section::privacy), "shield");
    EXPECT_EQ(titleKey(ClipboardSubTab::favorites), "clipboard.sub.favorites");
    EXPECT_EQ(titleKey(TranslationSubTab::settings), "translate.sub.settings");
}

TEST(SettingsNavigation, TargetEqualityComparesEveryField)
{
    using T = SettingsTarget;
    EXPECT_NE(T(Section::clipboard), T(Section::clipboard, ClipboardSubTab::panel));
    EXPECT_NE(T(Section::shortcuts, {}, {}, SettingsAnchor::shortcutsGlobal, QString("pinClipboard")),
              T(Section::shortcuts, {}, {}, SettingsAnchor::shortcutsGlobal));
    EXPECT_NE(T(Section::shortcuts, {}, {}, {}, QString("pinFile")),
              T(Section::shortcuts, {}, {}, {}, QString("PinFile")));
    T assigned;
    assigned.section = Section::about;
    assigned.anchor = SettingsAnchor::aboutLinks;
    EXPECT_EQ(assigned, T(Section::about, {}, {}, SettingsAnchor::aboutLinks));
    EXPECT_NE((NavLocation{Section::translation, ClipboardSubTab::panel, TranslationSubTab::settings}),
              (NavLocation{Section::translation, ClipboardSubTab::panel, TranslationSubTab::history}));
}

namespace {

// One step of a history script: a target opened by the window (which records
// the new location as it would), a step back or forward, or a turn of the
// event loop.
struct Step {
    enum Kind { open, back, forward, turn, record } kind;
    Section section = Section::general;
};
Step openAt(Section s)
{
    return {Step::open, s};
}
const Step back{Step::back}, forward{Step::forward}, turn{Step::turn}, record{Step::record};

}  // namespace

TEST(SettingsNavigator, HistoryScripts)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<Section> history;
        int index;
        Section shown;
        bool canGoBack, canGoForward;
    };
    using S = Section;
    const Case cases[] = {
        {.name = "appearing twice records once",
         .steps = {record, record},
         .history = {S::general},
         .index = 0,
         .shown = S::general,
         .canGoBack = false,
         .canGoForward = false},
        {.name = "three sections",
         .steps = {record, openAt(S::pin), openAt(S::shortcuts)},
         .history = {S::general, S::pin, S::shortcuts},
         .index = 2,
         .shown = S::shortcuts,
         .canGoBack = true,
         .canGoForward = false},
        {.name = "back twice then a new place drops the forward part",
         .steps = {record, openAt(S::pin), openAt(S::shortcuts), back, turn, back, turn, openAt(S::about)},
         .history = {S::general, S::about},
         .index = 1,
         .shown = S::about,
         .canGoBack = true,
         .canGoForward = false},
        {.name = "back twice shows the first",
         .steps = {record, openAt(S::pin), openAt(S::shortcuts), back, turn, back, turn},
         .history = {S::general, S::pin, S::shortcuts},
         .index = 0,
         .shown = S::general,
         .canGoBack = false,
         .canGoForward = true},
        {.name = "back at the start and forward at the end do nothing",
         .steps = {record, back, forward, openAt(S::pin), forward},
         .history = {S::general, S::pin},
         .index = 1,
         .shown = S::pin,
         .canGoBack = true,
         .canGoForward = false},
        {.name = "an equal older entry is kept",
         .steps = {record, openAt(S::pin), openAt(S::general)},
         .history = {S::general, S::pin, S::general},
         .index = 2,
         .shown = S::general,
         .canGoBack = true,
         .canGoForward = false},
        {.name = "the same section again adds nothing",
         .steps = {record, openAt(S::pin), openAt(S::pin)},
         .history = {S::general, S::pin},
         .index = 1,
         .shown = S::pin,
         .canGoBack = true,
         .canGoForward = false},
        {.name = "a record in the turn of a step back adds nothing",
         .steps = {record, openAt(S::pin), back, record, turn, record},
         .history = {S::general, S::pin},
         .index = 0,
         .shown = S::general,
         .canGoBack = false,
         .canGoForward = true},
        {.name = "forward after back",
         .steps = {record, openAt(S::pin), back, turn, forward, turn},
         .history = {S::general, S::pin},
         .index = 1,
         .shown = S::pin,
         .canGoBack = true,
         .canGoForward = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::ManualScheduler clock;
        SettingsNavigator navigator(clock);
        // What the window does: record every new location.
        QObject::connect(&navigator, &SettingsNavigator::currentLocationChanged, &navigator,
                         &SettingsNavigator::recordHistory);
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case Step::open: navigator.open(SettingsTarget(step.section)); break;
            case Step::back: navigator.goBack(); break;
            case Step::forward: navigator.goForward(); break;
            case Step::turn: clock.advance(0); break;
            case Step::record: navigator.recordHistory(); break;
            }
        }
        std::vector<Section> history;
        for (const NavLocation& l : navigator.history())
            history.push_back(l.section);
        EXPECT_EQ(history, c.history);
        EXPECT_EQ(navigator.historyIndex(), c.index);
        EXPECT_EQ(navigator.selection(), c.shown);
        EXPECT_EQ(navigator.canGoBack(), c.canGoBack);
        EXPECT_EQ(navigator.canGoForward(), c.canGoForward);
    }
}

TEST(SettingsNavigator, EmptyHistoryHasIndexMinusOne)
{
    Platform::ManualScheduler clock;
    SettingsNavigator navigator(clock);
    EXPECT_EQ(navigator.historyIndex(), -1);
    navigator.goBack();
    navigator.goForward();
    EXPECT_EQ(navigator.historyIndex(), -1);
    EXPECT_FALSE(navigator.canGoBack());
}

TEST(SettingsNavigator, DeepLinkTargets)
{
    using C = ClipboardSubTab;
    using T = TranslationSubTab;
    using A = SettingsAnchor;
    struct Case {
        const char* name;
        SettingsTarget target;
        Section section;
        C clipboard;
        T translation;
        std::optional<A> anchor;
        std::optional<QString> shortcut;
    };
    // The navigator starts each case with the clipboard sub-tab on sync, the
    // translation sub-tab on history, and an anchor and a shortcut left pending
    // by an earlier target.
    const Case cases[] = {
        {"a section alone clears what was pending", SettingsTarget(Section::about), Section::about, C::sync, T::history,
         std::nullopt, std::nullopt},
        {"clipboard without sub-tab keeps it", SettingsTarget(Section::clipboard, {}, {}, A::historySync),
         Section::clipboard, C::sync, T::history, A::historySync, std::nullopt},
        {"clipboard with sub-tab", SettingsTarget(Section::clipboard, C::favorites), Section::clipboard, C::favorites,
         T::history, std::nullopt, std::nullopt},
        {"translation without sub-tab selects settings",
         SettingsTarget(Section::translation, {}, {}, A::translationEngines), Section::translation, C::sync,
         T::settings, A::translationEngines, std::nullopt},
        {"translation with sub-tab", SettingsTarget(Section::translation, {}, T::history, A::translationHistory),
         Section::translation, C::sync, T::history, A::translationHistory, std::nullopt},
        {"a sub-tab of another section is still selected",
         SettingsTarget(Section::shortcuts, C::panel, T::settings, A::shortcutsGlobal, QString("pinFile")),
         Section::shortcuts, C::panel, T::settings, A::shortcutsGlobal, QString("pinFile")},
        {"a jump row's target", SettingsTarget(Section::shortcuts, {}, {}, A::shortcutsGlobal, QString("pinFirstItem")),
         Section::shortcuts, C::sync, T::history, A::shortcutsGlobal, QString("pinFirstItem")},
        {"the about command", SettingsTarget(Section::about), Section::about, C::sync, T::history, std::nullopt,
         std::nullopt},
        {"a section this product does not show is still selected", SettingsTarget(Section::privacy), Section::privacy,
         C::sync, T::history, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::ManualScheduler clock;
        SettingsNavigator navigator(clock);
        navigator.setClipboardSubTab(C::sync);
        navigator.setTranslationSubTab(T::history);
        navigator.setPendingAnchor(A::aboutLinks);
        navigator.setPendingShortcutID(QString("old"));
        navigator.open(c.target);
        EXPECT_EQ(navigator.selection(), c.section);
        EXPECT_EQ(navigator.clipboardSubTab(), c.clipboard);
        EXPECT_EQ(navigator.translationSubTab(), c.translation);
        EXPECT_EQ(navigator.pendingAnchor(), c.anchor);
        EXPECT_EQ(navigator.pendingShortcutID(), c.shortcut);
        EXPECT_TRUE(navigator.history().isEmpty()) << "opening does not touch the history";
    }
}

TEST(SettingsNavigator, EveryAssignmentIsAnnouncedButTheLocationOnlyWhenItChanges)
{
    Platform::ManualScheduler clock;
    SettingsNavigator navigator(clock);
    QSignalSpy anchors(&navigator, &SettingsNavigator::pendingAnchorChanged);
    QSignalSpy selections(&navigator, &SettingsNavigator::selectionChanged);
    QSignalSpy locations(&navigator, &SettingsNavigator::currentLocationChanged);
    const SettingsTarget target(Section::general, {}, {}, SettingsAnchor::generalAppearance);
    navigator.open(target);
    navigator.open(target);
    EXPECT_EQ(anchors.count(), 2) << "a second link to the same anchor must scroll again";
    EXPECT_EQ(selections.count(), 2);
    EXPECT_EQ(locations.count(), 0);
    // A target that changes section and sub-tab is one new location, not two.
    navigator.setTranslationSubTab(TranslationSubTab::history);
    locations.clear();
    navigator.open(SettingsTarget(Section::translation));
    EXPECT_EQ(locations.count(), 1);
}

TEST(SettingsNavigator, FlashLastsFromTheLatestCall)
{
    Platform::ManualScheduler clock;
    SettingsNavigator navigator(clock);
    navigator.open(SettingsTarget(Section::about, {}, {}, SettingsAnchor::aboutLinks));
    navigator.flash(SettingsAnchor::aboutLinks);
    EXPECT_FALSE(navigator.pendingAnchor()) << "flashing consumes the pending anchor";
    EXPECT_EQ(navigator.highlightedAnchor(), SettingsAnchor::aboutLinks);
    clock.advance(1.0);
    navigator.flash(SettingsAnchor::aboutLinks);
    clock.advance(1.0);  // the first timer's time has passed: it changes nothing
    EXPECT_EQ(navigator.highlightedAnchor(), SettingsAnchor::aboutLinks);
    clock.advance(0.59);
    EXPECT_EQ(navigator.highlightedAnchor(), SettingsAnchor::aboutLinks);
    clock.advance(0.02);
    EXPECT_FALSE(navigator.highlightedAnchor());
}

TEST(SettingsNavigator, ShortcutFlashHasItsOwnTimer)
{
    Platform::ManualScheduler clock;
    SettingsNavigator navigator(clock);
    navigator.open(SettingsTarget(Section::shortcuts, {}, {}, SettingsAnchor::shortcutsGlobal, "showList"));
    navigator.flash(SettingsAnchor::shortcutsGlobal);
    clock.advance(1.0);
    navigator.flashShortcut("showList");
    EXPECT_FALSE(navigator.pendingShortcutID());
    clock.advance(0.7);
    EXPECT_FALSE(navigator.highlightedAnchor());
    EXPECT_EQ(navigator.highlightedShortcutID(), QString("showList"));
    clock.advance(1.0);
    EXPECT_FALSE(navigator.highlightedShortcutID());
}

TEST(SettingsNavigator, TimersFiringAfterTheNavigatorIsGoneTouchNoFreedNavigator)
{
    Platform::ManualScheduler clock;
    {
        SettingsNavigator navigator(clock);
        navigator.flash(SettingsAnchor::generalBehavior);
        navigator.flashShortcut("x");
        navigator.recordHistory();
        navigator.open(SettingsTarget(Section::pin));
        navigator.recordHistory();
        navigator.goBack();
    }
    clock.advance(5);
    // Nothing to compare: a use of the freed object fails this under scripts/test-sanitized.
}

namespace {

class DeepLinks : public ::testing::Test {
protected:
    Platform::ManualScheduler clock;
    SettingsOpenTarget links;
};

}  // namespace

TEST_F(DeepLinks, AWindowAppearingLaterAppliesOnlyTheLastTargetOnce)
{
    int shown = 0;
    links.showWindow = [&] { ++shown; };
    links.open(SettingsTarget(Section::pin));
    links.open(SettingsTarget(Section::about, {}, {}, SettingsAnchor::aboutUpdates));
    EXPECT_EQ(shown, 2);

    SettingsNavigator navigator(clock);
    QSignalSpy opened(&navigator, &SettingsNavigator::selectionChanged);
    navigator.followDeepLinks(links);
    navigator.contentAppeared();
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(navigator.selection(), Section::about);
    EXPECT_EQ(navigator.pendingAnchor(), SettingsAnchor::aboutUpdates);
    // The first location and the target's are both in the history.
    ASSERT_EQ(navigator.history().size(), 2);
    EXPECT_EQ(navigator.history().at(0).section, Section::general);

    SettingsNavigator another(clock);
    another.followDeepLinks(links);
    another.contentAppeared();
    EXPECT_EQ(another.selection(), Section::general) << "the target was taken";
}

TEST_F(DeepLinks, AListeningWindowAppliesAtOnceAndClearsThePendingTarget)
{
    SettingsNavigator navigator(clock);
    navigator.followDeepLinks(links);
    navigator.followDeepLinks(links);  // following twice does not apply twice
    navigator.contentAppeared();
    QSignalSpy opened(&navigator, &SettingsNavigator::pendingAnchorChanged);
    links.open(SettingsTarget(Section::shortcuts, {}, {}, SettingsAnchor::shortcutsGlobal));
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(navigator.selection(), Section::shortcuts);
    EXPECT_FALSE(links.pendingInitialTarget());
    EXPECT_EQ(navigator.history().size(), 2);
}

TEST_F(DeepLinks, ATargetSentFromAnotherThreadIsAppliedOnTheMainThread)
{
    SettingsNavigator navigator(clock);
    navigator.followDeepLinks(links);
    QThread* appliedOn = nullptr;
    QObject::connect(&navigator, &SettingsNavigator::selectionChanged, &navigator,
                     [&] { appliedOn = QThread::currentThread(); });
    std::thread sender([this] { links.open(SettingsTarget(SettingsSection::about)); });
    sender.join();
    EXPECT_EQ(navigator.selection(), SettingsSection::general) << "nothing changes on the sending thread";
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.selection() == SettingsSection::about; }, 5000));
    EXPECT_EQ(appliedOn, qApp->thread());
}
