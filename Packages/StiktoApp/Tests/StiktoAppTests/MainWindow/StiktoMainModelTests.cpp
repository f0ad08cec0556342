// The main window's model over real lists: the section and group filter rules
// with their change calls, the sidebar selection, the search and keyboard
// commands routed to the current section, keys that pick a row acting on the
// newest search's answer, and the window's title line.
#include "Board/BoardControllerFixture.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "StiktoApp/Board/StickerBoardController.h"
#include "StiktoApp/Groups/StickerGroupController.h"
#include "StiktoApp/History/PinHistoryController.h"
#include "StiktoApp/MainWindow/PinHistoryModel.h"
#include "StiktoApp/MainWindow/StickerListModel.h"
#include "StiktoApp/MainWindow/StiktoMainModel.h"

#include "TestSupport/TestSupport.h"

#include <QThreadPool>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

using namespace StiktoApp;
using namespace BoardControllerFixture;
using Section = StiktoMainModel::Section;
using Item = StiktoMainModel::SidebarItem;

namespace {

PinHistoryModel::Environment quiet()
{
    PinHistoryModel::Environment environment;
    environment.thumbnails = {};
    environment.formatter = std::make_shared<HistoryDateFormatter>(QStringLiteral("en_US"), QTimeZone::utc());
    return environment;
}

// Holds a search's workers at their first stretch while it is shut, with
// room in the pool for them meanwhile.
struct SearchGate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = true;
    const int poolSize = QThreadPool::globalInstance()->maxThreadCount();

    SearchGate() { QThreadPool::globalInstance()->setMaxThreadCount(std::max(poolSize, 4)); }
    ~SearchGate() { QThreadPool::globalInstance()->setMaxThreadCount(poolSize); }
    void set(bool value)
    {
        const std::lock_guard lock(mutex);
        open = value;
        opened.notify_all();
    }
    RowSearch::Tuning tuning()
    {
        RowSearch::Tuning tuning;
        tuning.maxWorkers = 1;
        tuning.beforeStretch = [this](const QStringList&) {
            std::unique_lock lock(mutex);
            opened.wait_for(lock, std::chrono::seconds(60), [&] { return open; });
        };
        return tuning;
    }
};

class StiktoMainModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        history.start();
        desktop.membership = [this](const QUuid& id) { return groups.groupID(id); };
        model.onSectionChange = [this] { ++sectionChanges; };
    }
    void TearDown() override { NebrikShared::StickerTestEnvironment::releaseClosed(); }

    QUuid pin(const QString& text)
    {
        const QUuid id = desk.manager.pin(NebrikShared::PinnedTextPayload{text, QString(), false});
        desk.scheduler.advance(60);
        return id;
    }
    void refreshAll()
    {
        groups.refresh();
        desktop.refresh();
        historyList.refresh();
        favoritesList.refresh();
    }

    Desk desk;
    StickerBoardController board{{desk.manager, desk.store, desk.paths, desk.scheduler, desk.test.screens, {}}};
    PinHistoryController history{{PinHistoryStore(desk.folder.path(QStringLiteral("history.json")), desk.folder.guard),
                                  desk.store, desk.manager, board, desk.paths, [] { return StiktoPreferences(); },
                                  desk.scheduler, desk.test.screens,
                                  [](const QString&) { return std::optional<NebrikShared::PinnedContentPayload>(); }}};
    StickerGroupController groups{desk.manager};
    QList<QUuid> located;
    NebrikShared::LocalizationManager localization;
    StickerListModel desktop{
        desk.manager, [this](const QUuid& id) { located.append(id); }, localization, desk.test.screens, {}};
    PinHistoryModel historyList{history, desk.store, false, desk.scheduler, localization, quiet()};
    PinHistoryModel favoritesList{history, desk.store, true, desk.scheduler, localization, quiet()};
    StiktoMainModel model{desktop, historyList, favoritesList, groups};
    int sectionChanges = 0;
};

TEST_F(StiktoMainModelTest, SectionsAndGroupFiltersFollowTheirRules)
{
    const GroupFilter work = GroupFilter::group(QUuid::createUuid());
    const struct {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> act;
        Section section;
        std::optional<GroupFilter> filter;
        int changes;
    } cases[] = {
        {"history while filtered", [&] { model.setGroupFilter(work); }, [&] { model.setSection(Section::history); },
         Section::history, std::nullopt, 2},
        {"desktop again", [&] { model.setGroupFilter(work); }, [&] { model.setSection(Section::desktop); },
         Section::desktop, work, 0},
        {"the same filter again", [&] { model.setGroupFilter(work); }, [&] { model.setGroupFilter(work); },
         Section::desktop, work, 0},
        {"a group from the history", [&] { model.setSection(Section::history); },
         [&] { model.setSidebarSelection(Item::of(work)); }, Section::desktop, work, 2},
        {"the desktop section while filtered", [&] { model.setGroupFilter(work); },
         [&] { model.setSidebarSelection(Item::of(Section::desktop)); }, Section::desktop, std::nullopt, 1},
        {"ungrouped after a group", [&] { model.setGroupFilter(work); },
         [&] { model.setSidebarSelection(Item::of(GroupFilter::ungrouped())); }, Section::desktop,
         GroupFilter::ungrouped(), 1},
        {"favourites", [] {}, [&] { model.setSidebarSelection(Item::of(Section::favorites)); }, Section::favorites,
         std::nullopt, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model.setSidebarSelection(Item::of(Section::desktop));
        c.arrange();
        sectionChanges = 0;
        c.act();
        EXPECT_EQ(model.section(), c.section);
        EXPECT_EQ(model.groupFilter(), c.filter);
        EXPECT_EQ(desktop.groupFilter(), c.filter) << "the sticker list's scope follows";
        EXPECT_EQ(sectionChanges, c.changes);
        EXPECT_EQ(model.sidebarSelection(), c.filter ? Item::of(*c.filter) : Item::of(c.section));
    }
    EXPECT_EQ(fromRaw<Section>(u"Desktop"), std::nullopt);
    EXPECT_EQ(fromRaw<Section>(u"favorites"), Section::favorites);
    EXPECT_NE(qHash(Item::of(Section::desktop)), qHash(Item::of(GroupFilter::ungrouped())));
}

TEST_F(StiktoMainModelTest, EachSectionKeepsItsOwnSearchAndTheCommandsGoToItsList)
{
    const QUuid note = pin(QStringLiteral("note"));
    pin(QStringLiteral("other"));
    refreshAll();
    model.setQuery(QStringLiteral("desk"));
    model.setSection(Section::history);
    EXPECT_EQ(model.query(), "");
    model.setQuery(QStringLiteral("past"));
    EXPECT_EQ(historyList.query(), "past");
    model.setSection(Section::desktop);
    EXPECT_EQ(model.query(), "desk");
    EXPECT_EQ(model.searchPlaceholder(), "Search stickers");
    model.setSection(Section::favorites);
    EXPECT_EQ(model.searchPlaceholder(), "Search history");

    model.setSection(Section::desktop);
    model.setQuery(QString());
    model.selectNext();
    EXPECT_EQ(desktop.selection(), desktop.rows().first().id);
    model.setSection(Section::history);
    model.setQuery(QString());
    model.selectNext();
    EXPECT_EQ(historyList.selection(), historyList.rows().first().id);
    EXPECT_EQ(model.count(Section::desktop), 2);
    EXPECT_EQ(model.count(Section::history), 2);
    EXPECT_EQ(model.count(Section::favorites), 0);
    (void)note;

    const int token = model.focusListToken();
    model.raiseFocusListToken();
    EXPECT_EQ(model.focusListToken(), token + 1);
}

TEST_F(StiktoMainModelTest, OpeningTakesTheSelectionOrTheFirstShownRow)
{
    const QUuid first = pin(QStringLiteral("apple"));
    const QUuid second = pin(QStringLiteral("pear"));
    refreshAll();

    model.setQuery(QStringLiteral("nothing like it"));
    model.openSelectionOrFirst();
    EXPECT_TRUE(located.isEmpty()) << "no selection and nothing shown";
    desktop.setSelection(first);
    model.openSelectionOrFirst();
    EXPECT_EQ(located, QList<QUuid>{first}) << "the selection, though the search hides it";
    desktop.setSelection(std::nullopt);
    model.setQuery(QString());
    model.openSelectionOrFirst();
    EXPECT_EQ(located.last(), second) << "the newest row comes first";

    model.setSection(Section::favorites);
    model.openSelectionOrFirst();
    EXPECT_EQ(favoritesList.selection(), std::nullopt);

    desk.manager.closeAll();
    NebrikShared::StickerTestEnvironment::releaseClosed();
    refreshAll();
    model.setSection(Section::history);
    model.openSelectionOrFirst();
    EXPECT_EQ(desk.manager.stickerCount(), 1) << "the first history row is pinned again";
    EXPECT_EQ(historyList.selection(), historyList.rows().first().id);
}

// Return (or Down) typed right after the query, while the long notes are
// still searched on the workers, acts on the newest query's answer: the
// list's first row then, not the first of the answer still shown.
TEST_F(StiktoMainModelTest, ReturnAndDownRightAfterTypingActOnTheNewestAnswer)
{
    SearchGate gate;
    PinHistoryModel::Environment held = quiet();
    held.search = gate.tuning();
    PinHistoryModel heldHistory{history, desk.store, false, desk.scheduler, localization, held};
    StiktoMainModel main{desktop, heldHistory, favoritesList, groups};
    main.setSection(Section::history);

    // Long notes, so that they are searched on workers; the word in the oldest.
    const QString padding = QStringLiteral("nothing to see here\n").repeated(4000);
    const QStringList notes{padding + QStringLiteral("zqxjk ywvbq"), padding + QStringLiteral("one"),
                            padding + QStringLiteral("two"), padding + QStringLiteral("three")};
    for (const QString& note : notes)
        pin(note);
    desk.manager.closeAll();
    NebrikShared::StickerTestEnvironment::releaseClosed();
    refreshAll();
    heldHistory.refresh();
    const QUuid holder = heldHistory.rows().last().id;
    ASSERT_NE(heldHistory.rows().first().id, holder);

    // Down first: Return pins the note again, which then leads the list.
    for (const bool returnKey : {false, true}) {
        SCOPED_TRACE(returnKey ? "Return" : "Down");
        gate.set(false);
        // A word of its own each time: an answer known a moment ago shows at once.
        main.setQuery(returnKey ? QStringLiteral("ywvbq") : QStringLiteral("zqxjk"));
        ASSERT_FALSE(heldHistory.isSearchSettled());
        ASSERT_EQ(heldHistory.visibleRows().size(), notes.size()) << "the answer before still shows";
        if (returnKey)
            main.openSelectionOrFirst();
        else
            main.selectNext();
        QCoreApplication::processEvents();
        EXPECT_EQ(desk.manager.stickerCount(), 0) << "nothing pinned on the answer still shown";
        EXPECT_EQ(heldHistory.selection(), std::nullopt);
        gate.set(true);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return heldHistory.isSearchSettled(); }, 60000));
        EXPECT_EQ(heldHistory.selection(), holder);
        if (returnKey) {
            ASSERT_EQ(desk.manager.stickerCount(), 1);
            EXPECT_EQ(desk.manager.snapshots().first().text.value_or(QString()), notes.first());
            desk.manager.closeAll();
            NebrikShared::StickerTestEnvironment::releaseClosed();
        }
        main.setQuery(QString());
        heldHistory.setSelection(std::nullopt);
        heldHistory.refresh();
    }
}

// The same in the desktop's list: Return locates the first sticker of the
// newest answer, Down selects it, never a row of the answer still shown.
TEST_F(StiktoMainModelTest, InTheDesktopReturnAndDownRightAfterTypingActOnTheNewestAnswer)
{
    SearchGate gate;
    StickerListModel heldDesktop{desk.manager, [this](const QUuid& id) { located.append(id); },
                                 localization, desk.test.screens,
                                 {},           gate.tuning()};
    StiktoMainModel main{heldDesktop, historyList, favoritesList, groups};
    main.setSection(Section::desktop);

    const QString padding = QStringLiteral("nothing to see here\n").repeated(4000);
    const QStringList notes{padding + QStringLiteral("zqxjk ywvbq"), padding + QStringLiteral("one"),
                            padding + QStringLiteral("two"), padding + QStringLiteral("three")};
    for (const QString& note : notes)
        pin(note);
    heldDesktop.refresh();
    // Newest first: the word is in the last row.
    const QUuid holder = heldDesktop.rows().last().id;
    ASSERT_NE(heldDesktop.rows().first().id, holder);

    for (const bool returnKey : {false, true}) {
        SCOPED_TRACE(returnKey ? "Return" : "Down");
        gate.set(false);
        main.setQuery(returnKey ? QStringLiteral("ywvbq") : QStringLiteral("zqxjk"));
        ASSERT_FALSE(heldDesktop.isSearchSettled());
        ASSERT_EQ(heldDesktop.shownRows().size(), notes.size()) << "the answer before still shows";
        if (returnKey)
            main.openSelectionOrFirst();
        else
            main.selectNext();
        QCoreApplication::processEvents();
        EXPECT_TRUE(located.isEmpty()) << "nothing located on the answer still shown";
        EXPECT_EQ(heldDesktop.selection(), std::nullopt);
        gate.set(true);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return heldDesktop.isSearchSettled(); }, 60000));
        EXPECT_EQ(heldDesktop.selection(), holder);
        EXPECT_EQ(located, returnKey ? QList<QUuid>{holder} : QList<QUuid>());
        main.setQuery(QString());
        heldDesktop.setSelection(std::nullopt);
        located.clear();
    }
}

TEST_F(StiktoMainModelTest, TheTitleLineNamesSectionOrGroupWithItsCount)
{
    const QUuid a = pin(QStringLiteral("a"));
    const QUuid b = pin(QStringLiteral("b"));
    pin(QStringLiteral("c"));
    const StickerGroup work = groups.create(QStringLiteral("Work"), {a});
    const StickerGroup gone = groups.create(QStringLiteral("Gone"), {b});
    historyList.refresh();
    history.setFavorite(history.history().entries[0].id, true);
    refreshAll();

    const struct {
        const char* name;
        std::function<void()> arrange;
        QString line;
    } cases[] = {
        {"desktop", [&] { model.setSidebarSelection(Item::of(Section::desktop)); }, "Desktop — 3 stickers"},
        {"history", [&] { model.setSection(Section::history); }, "History — 3 items"},
        {"favourites", [&] { model.setSection(Section::favorites); }, "Favorites — 1 item"},
        {"a group", [&] { model.setSidebarSelection(Item::of(GroupFilter::group(work.id))); }, "Work — 1 sticker"},
        {"the scene's group",
         [&] {
             groups.switchTo(StickerScene::group(work.id));
             refreshAll();
         },
         "Work — 1 sticker · Current scene"},
        {"ungrouped", [&] { model.setSidebarSelection(Item::of(GroupFilter::ungrouped())); }, "Ungrouped — 1 sticker"},
        {"ungrouped as the scene",
         [&] {
             groups.switchTo(StickerScene::ungrouped());
             refreshAll();
         },
         "Ungrouped — 1 sticker · Current scene"},
        {"a group deleted elsewhere",
         [&] {
             model.setSidebarSelection(Item::of(GroupFilter::group(gone.id)));
             groups.remove(gone.id);
             refreshAll();
         },
         "Ungrouped — 0 stickers"},
    };
    for (const auto& c : cases) {
        c.arrange();
        EXPECT_EQ(model.windowTitle(), c.line) << c.name;
    }
    EXPECT_EQ(model.summary(GroupFilter::group(work.id))->name, "Work");
    EXPECT_FALSE(model.summary(GroupFilter::ungrouped())->groupID.has_value());
    EXPECT_EQ(model.summary(GroupFilter::group(gone.id)), std::nullopt);
}

}  // namespace
