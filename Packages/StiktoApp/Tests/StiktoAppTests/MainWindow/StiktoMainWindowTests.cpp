// The main window's controller without a display: its title, its keys, the
// search field's commands, the refresh while shown and the group prompts.
#include "AppLifecycle/DelegateFixture.h"
#include "Board/BoardControllerFixture.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "Platform/Geometry/ScreenList.h"
#include "StiktoApp/Board/StickerBoardController.h"
#include "StiktoApp/Groups/StickerGroupController.h"
#include "StiktoApp/History/PinHistoryController.h"
#include "StiktoApp/MainWindow/RowExcerpt.h"
#include "StiktoApp/MainWindow/StiktoMainWindow.h"
#include "StiktoApp/MainWindow/UI/MainWindowWidget.h"

#include "TestSupport/TestSupport.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

using NebrikShared::PinnedContentPayload;
using Section = StiktoMainModel::Section;

class FakeView final : public MainWindowView {
public:
    void showWindow(quint32) override { visible = active = true; }
    void closeWindow() override { visible = active = false; }
    bool isWindowVisible() const override { return visible; }
    bool isWindowActive() const override { return active; }
    void setWindowTitle(const QString& text) override { title = text; }
    QRect frame() const override { return placed; }
    void setFrame(const QRect& frame) override { placed = frame; }
    void setDarkAppearance(std::optional<bool> dark) override { appearances.append(dark); }
    void setSearchText(const QString& text) override { search = text; }
    void setSearchPlaceholder(const QString& text) override { placeholder = text; }
    void focusSearch() override { ++searchFocused; }
    void reload() override { ++reloads; }
    void retranslate() override { ++retranslations; }
    void showSetAsideCount(int count) override { setAsideCount = count; }
    void askName(const QString&, const QString& initial, const QString&,
                 std::function<void(const QString&)> then) override
    {
        askedWith = initial;
        if (answer)
            then(*answer);
    }
    void confirm(const QString&, const QString&, const QString&, std::function<void()> then) override
    {
        ++confirmations;
        if (confirms)
            then();
    }

    bool visible = false;
    bool active = false;
    QRect placed;
    QString title;
    QString search;
    QString placeholder;
    int searchFocused = 0;
    int reloads = 0;
    int retranslations = 0;
    int setAsideCount = 0;
    std::optional<QString> answer;
    QString askedWith;
    int confirmations = 0;
    bool confirms = true;
    QList<std::optional<bool>> appearances;
};

struct MainWindowTest : DelegateFixture, ::testing::Test {
    FakeView* view = nullptr;
    std::unique_ptr<StiktoMainWindow> window;
    std::optional<bool> dark;

    void SetUp() override
    {
        defaults.set(StiktoPreferencesStore::onboardingCompletedKey, true);
        launch();
        window = std::make_unique<StiktoMainWindow>(
            stickers(), delegate().board().history(), delegate().board().store(), delegate().board().groups(),
            MainWindowActions{.darkAppearance = [this] { return dark; }},
            [this](StiktoMainWindow&) {
                auto made = std::make_unique<FakeView>();
                view = made.get();
                return made;
            },
            [] { return nullptr; }, scheduler, localization, Platform::ScreenList::system());
    }

    // A controller over the real window widget, which `widget` is set to once made.
    std::unique_ptr<StiktoMainWindow> realWindow(MainWindowWidget*& widget)
    {
        return std::make_unique<StiktoMainWindow>(
            stickers(), delegate().board().history(), delegate().board().store(), delegate().board().groups(),
            MainWindowActions{},
            [&widget](StiktoMainWindow& controller) {
                auto made = std::make_unique<MainWindowWidget>(controller);
                widget = made.get();
                return made;
            },
            [] { return nullptr; }, scheduler, localization, Platform::ScreenList::system());
    }
    QUuid pinNote(const QString& text)
    {
        return stickers().pin(PinnedContentPayload(NebrikShared::PinnedTextPayload{text, text, false}));
    }
};

// A theme chosen while the window is open reaches it at once; a closed window
// takes it when it is shown again.
TEST_F(MainWindowTest, AnOpenWindowFollowsAThemeChangeAtOnce)
{
    window->show();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->appearances, (QList<std::optional<bool>>{std::nullopt}));
    dark = true;
    window->appearanceDidChange();
    EXPECT_EQ(view->appearances.value(1), std::optional<bool>(true));
    view->closeWindow();
    dark = false;
    window->appearanceDidChange();
    EXPECT_EQ(view->appearances.size(), 2);
    window->show();
    EXPECT_EQ(view->appearances.value(2), std::optional<bool>(false));
}

// A language chosen while the window is open reaches its menus, search field
// and title at once; a closed window makes them when it is shown again.
TEST_F(MainWindowTest, AnOpenWindowTakesALanguageChangeAtOnce)
{
    pinNote(QStringLiteral("one"));
    window->show();
    ASSERT_TRUE(view);
    const QString englishTitle = view->title;
    const QString englishPlaceholder = view->placeholder;
    NebrikShared::LocalizationManager::shared().apply(NebrikShared::AppLanguage::de);
    window->languageDidChange();
    EXPECT_EQ(view->retranslations, 1);
    EXPECT_NE(view->title, englishTitle);
    EXPECT_NE(view->placeholder, englishPlaceholder);
    EXPECT_TRUE(view->title.startsWith(QStringLiteral("Schreibtisch"))) << qPrintable(view->title);
    view->closeWindow();
    NebrikShared::LocalizationManager::shared().apply(NebrikShared::AppLanguage::en);
    window->languageDidChange();
    EXPECT_EQ(view->retranslations, 1);
    NebrikShared::LocalizationManager::shared().apply(NebrikShared::AppLanguage::system);
}

TEST_F(MainWindowTest, TheTitleNamesTheSectionOrGroupAndItsCount)
{
    const QUuid a = pinNote(QStringLiteral("one"));
    pinNote(QStringLiteral("two"));
    window->show();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->title, QStringLiteral("Desktop \u2014 2 stickers"));

    window->setSection(Section::history);
    EXPECT_EQ(view->title, QStringLiteral("History \u2014 2 items"));
    window->setSection(Section::favorites);
    EXPECT_EQ(view->title, QStringLiteral("Favorites \u2014 0 items"));

    StickerGroupController& groups = delegate().board().groups();
    const StickerGroup work = groups.create(QStringLiteral("Work"), {a});
    window->selectGroup(GroupFilter::group(work.id));
    EXPECT_EQ(view->title, QStringLiteral("Work \u2014 1 sticker"));
    groups.switchTo(StickerScene::group(work.id));
    scheduler.advance(StiktoMainWindow::refreshSeconds);
    EXPECT_EQ(view->title, QStringLiteral("Work \u2014 1 sticker \u00B7 Current scene"));
    window->selectGroup(GroupFilter::ungrouped());
    EXPECT_EQ(view->title, QStringLiteral("Ungrouped \u2014 1 sticker"));
    window->selectGroup(GroupFilter::group(work.id));
    groups.remove(work.id);
    scheduler.advance(StiktoMainWindow::refreshSeconds);
    EXPECT_TRUE(view->title.startsWith(QStringLiteral("Ungrouped \u2014 "))) << "a group deleted elsewhere";
}

// Every title counts through the language's plural rule: French takes the
// singular for zero, English and German the plural.
TEST_F(MainWindowTest, EveryTitleCountsThroughTheLanguagesPluralRule)
{
    struct Row {
        NebrikShared::AppLanguage language;
        Section section;
        int notes;
        QString subtitle;
    };
    using NebrikShared::AppLanguage;
    const QList<Row> rows{
        {AppLanguage::fr, Section::desktop, 0, QStringLiteral("0 sticker")},
        {AppLanguage::fr, Section::desktop, 1, QStringLiteral("1 sticker")},
        {AppLanguage::fr, Section::desktop, 2, QStringLiteral("2 stickers")},
        {AppLanguage::fr, Section::favorites, 0, QStringLiteral("0 élément")},
        {AppLanguage::en, Section::desktop, 0, QStringLiteral("0 stickers")},
        {AppLanguage::en, Section::favorites, 0, QStringLiteral("0 items")},
        {AppLanguage::de, Section::desktop, 0, QStringLiteral("0 Sticker")},
        {AppLanguage::de, Section::favorites, 0, QStringLiteral("0 Einträge")},
    };
    window->show();
    for (const Row& row : rows) {
        stickers().closeAll();
        for (int i = 0; i < row.notes; ++i)
            pinNote(QStringLiteral("note %1").arg(i));
        NebrikShared::LocalizationManager::shared().apply(row.language);
        window->setSection(row.section);
        scheduler.advance(StiktoMainWindow::refreshSeconds);
        EXPECT_TRUE(view->title.endsWith(QStringLiteral(" \u2014 ") + row.subtitle))
            << qPrintable(view->title) << " for " << qPrintable(toRaw(row.language));
    }
    NebrikShared::LocalizationManager::shared().apply(NebrikShared::AppLanguage::system);
}

TEST_F(MainWindowTest, CommandAloneWithFOneTwoThreeActsAndAnyOtherModifierPassesOn)
{
    window->show();
    struct Row {
        quint32 key;
        Qt::KeyboardModifiers modifiers;
        bool capsLock;
        bool handled;
    };
    for (const Row& row : {
             Row{.key = StiktoMainWindow::keyCode2,
            .modifiers = Qt::ControlModifier,
            .capsLock = false,
            .handled = true},
             Row{.key = StiktoMainWindow::keyCode2,
             .modifiers = Qt::ControlModifier | Qt::ShiftModifier,
             .capsLock = false,
             .handled = false},
             Row{.key = StiktoMainWindow::keyCode2,
             .modifiers = Qt::ControlModifier | Qt::AltModifier,
             .capsLock = false,
             .handled = false},
             Row{.key = StiktoMainWindow::keyCode2,
             .modifiers = Qt::ControlModifier | Qt::MetaModifier,
             .capsLock = false,
             .handled = false},
             Row{.key = StiktoMainWindow::keyCode2,
             .modifiers = Qt::ControlModifier,
             .capsLock = true,
             .handled = false},
             Row{.key = StiktoMainWindow::keyCode2, .modifiers = Qt::NoModifier, .capsLock = false, .handled = false},
             Row{.key = StiktoMainWindow::keyCode2,
             .modifiers = Qt::ControlModifier | Qt::KeypadModifier,
             .capsLock = false,
             .handled = true},
             Row{.key = 4, .modifiers = Qt::ControlModifier, .capsLock = false, .handled = false},
         }) {
        window->setSection(Section::desktop);
        EXPECT_EQ(window->handleKey(row.key, row.modifiers, row.capsLock), row.handled);
        EXPECT_EQ(window->section(), row.handled ? Section::history : Section::desktop);
    }
    EXPECT_TRUE(window->handleKey(StiktoMainWindow::keyCode3, Qt::ControlModifier, false));
    EXPECT_EQ(window->section(), Section::favorites);
    EXPECT_TRUE(window->handleKey(StiktoMainWindow::keyCode1, Qt::ControlModifier, false));
    EXPECT_EQ(window->section(), Section::desktop);
    EXPECT_TRUE(window->handleKey(StiktoMainWindow::keyCodeF, Qt::ControlModifier, false));
    EXPECT_EQ(view->searchFocused, 1);
    EXPECT_FALSE(window->handleKey(StiktoMainWindow::keyCode1, Qt::ControlModifier, false, true))
        << "an input method composing keeps its keys";
}

TEST_F(MainWindowTest, EachSectionKeepsItsSearchAndEscapeClearsOnlyAFieldWithText)
{
    window->show();
    window->setQuery(QStringLiteral("alpha"));
    window->setSection(Section::history);
    EXPECT_EQ(view->search, QString());
    EXPECT_EQ(view->placeholder, QStringLiteral("Search history"));
    window->setQuery(QStringLiteral("beta"));
    window->setSection(Section::desktop);
    EXPECT_EQ(view->search, QStringLiteral("alpha"));
    EXPECT_EQ(view->placeholder, QStringLiteral("Search stickers"));

    using Command = StiktoMainWindow::SearchCommand;
    EXPECT_TRUE(window->handleSearchCommand(Command::cancel, true));
    EXPECT_EQ(window->query(), QString());
    EXPECT_FALSE(window->handleSearchCommand(Command::cancel, false));
    const int token = window->focusListToken();
    EXPECT_TRUE(window->handleSearchCommand(Command::moveDown, false));
    EXPECT_EQ(window->focusListToken(), token + 1) << "also with an empty list";
}

TEST_F(MainWindowTest, ReturnLocatesTheSelectionOrTheFirstShownSticker)
{
    pinNote(QStringLiteral("apples"));
    const QUuid pears = pinNote(QStringLiteral("pears"));
    window->show();
    window->setQuery(QStringLiteral("pear"));
    EXPECT_TRUE(window->handleSearchCommand(StiktoMainWindow::SearchCommand::insertNewline, true));
    EXPECT_EQ(window->desktop().selection(), pears);
    window->setQuery(QStringLiteral("nothing matches"));
    window->desktop().setSelection(std::nullopt);
    window->handleSearchCommand(StiktoMainWindow::SearchCommand::insertNewline, true);
    EXPECT_EQ(window->desktop().selection(), std::nullopt);
}

TEST_F(MainWindowTest, TheRefreshRunsOnlyWhileShownAndToggleClosesOnlyAnActiveWindow)
{
    window->contentDidChange();
    EXPECT_EQ(view, nullptr) << "no window before the first show";
    window->show();
    const int pending = scheduler.pendingCount();
    window->show();
    EXPECT_EQ(scheduler.pendingCount(), pending) << "a second show replaces the timer";
    pinNote(QStringLiteral("late"));
    scheduler.advance(StiktoMainWindow::refreshSeconds);
    EXPECT_EQ(view->title, QStringLiteral("Desktop \u2014 1 sticker"));

    view->active = false;
    window->toggle();
    EXPECT_TRUE(view->visible) << "visible behind another window: brought forward";
    window->toggle();
    EXPECT_FALSE(view->visible);
    window->windowWillClose();
    pinNote(QStringLiteral("after closing"));
    scheduler.advance(2 * StiktoMainWindow::refreshSeconds);
    EXPECT_EQ(view->title, QStringLiteral("Desktop — 1 sticker")) << "no refresh once closed";
}

TEST_F(MainWindowTest, GroupPromptsTrimNamesAndDeletingTheSelectedGroupSelectsTheDesktop)
{
    const QUuid a = pinNote(QStringLiteral("one"));
    window->show();
    StickerGroupController& groups = delegate().board().groups();

    view->answer = QStringLiteral("  \n ");
    window->promptNewGroup({a});
    EXPECT_TRUE(groups.groups().groups.isEmpty());
    EXPECT_EQ(view->askedWith, groups.defaultNewName());

    view->answer = QStringLiteral("  Ideas ");
    window->promptNewGroup({a});
    ASSERT_EQ(groups.groups().groups.size(), 1);
    const StickerGroup ideas = groups.groups().groups.first();
    EXPECT_EQ(ideas.name, QStringLiteral("Ideas"));
    EXPECT_EQ(groups.groupID(a), ideas.id);
    EXPECT_EQ(window->groupFilter(), GroupFilter::group(ideas.id)) << "the new group is selected";

    const QList<MainWindowMenuItem> menu = window->actionsMenu();
    ASSERT_EQ(menu.size(), 5) << "switch, hide, separator, rename, delete";
    EXPECT_TRUE(menu[2].isSeparator());
    EXPECT_EQ(window->groupMenu(GroupFilter::ungrouped()).size(), 2);

    window->confirmDelete(ideas.id);
    EXPECT_TRUE(groups.groups().groups.isEmpty());
    EXPECT_EQ(window->groupFilter(), std::nullopt);
    EXPECT_EQ(window->section(), Section::desktop);
    window->confirmDelete(ideas.id);
    EXPECT_EQ(view->confirmations, 1) << "an unknown group shows nothing";
}

TEST_F(MainWindowTest, TheRealWindowShowsEachPaneAndItsTitle)
{
    pinNote(QStringLiteral("visible in the list"));
    MainWindowWidget* widget = nullptr;
    const std::unique_ptr<StiktoMainWindow> made = realWindow(widget);
    StiktoMainWindow& real = *made;
    real.show();
    ASSERT_TRUE(widget);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Desktop \u2014 1 sticker"));
    for (Section section : {Section::history, Section::favorites, Section::desktop}) {
        real.setSection(section);
        widget->repaint();
    }
    real.toggle();
}

// The menu bar, its keys and the search field of the open window are made
// again in the language chosen, the keys in that language's words.
TEST_F(MainWindowTest, TheRealWindowsMenusAndSearchFollowALanguageChange)
{
    MainWindowWidget* widget = nullptr;
    const std::unique_ptr<StiktoMainWindow> made = realWindow(widget);
    StiktoMainWindow& real = *made;
    NebrikShared::LocalizationManager::shared().apply(NebrikShared::AppLanguage::en);
    real.show();
    ASSERT_TRUE(widget);
    const auto menuBar = [&] { return widget->findChild<QMenuBar*>(); };
    const auto search = [&] { return widget->findChild<QLineEdit*>(QStringLiteral("search")); };
    ASSERT_TRUE(menuBar() && search());
    const auto firstMenu = [&] { return menuBar()->actions().value(0); };
    ASSERT_TRUE(firstMenu() && firstMenu()->menu());
    EXPECT_EQ(QString(firstMenu()->text()).remove(u'&'), QStringLiteral("File"));

    NebrikShared::LocalizationManager::shared().apply(NebrikShared::AppLanguage::de);
    real.languageDidChange();
    ASSERT_TRUE(firstMenu() && firstMenu()->menu());
    EXPECT_EQ(QString(firstMenu()->text()).remove(u'&'), QStringLiteral("Datei"));
    EXPECT_EQ(search()->placeholderText(), NebrikShared::L("stikto.list.search"));
    QStringList keys;
    for (QAction* action : firstMenu()->menu()->actions())
        if (action->text().contains(u'\t'))
            keys << action->text().section(u'\t', 1);
    ASSERT_FALSE(keys.isEmpty());
    for (const QString& key : keys)
        EXPECT_FALSE(key.contains(QStringLiteral("Ctrl"))) << qPrintable(key);
    EXPECT_TRUE(keys.contains(QStringLiteral("Strg+N"))) << qPrintable(keys.join(u' '));
    NebrikShared::LocalizationManager::shared().apply(NebrikShared::AppLanguage::system);
    real.toggle();
}

TEST_F(MainWindowTest, EveryShowPutsTheWindowBackAtItsRememberedFrame)
{
    std::optional<QRect> remembered = QRect(300, 200, 760, 540);
    MainWindowActions actions;
    actions.loadFrame = [&] { return remembered; };
    actions.saveFrame = [&](const QRect& frame) { remembered = frame; };
    FakeView* shown = nullptr;
    StiktoMainWindow framed(
        stickers(), delegate().board().history(), delegate().board().store(), delegate().board().groups(), actions,
        [&](StiktoMainWindow&) {
            auto made = std::make_unique<FakeView>();
            shown = made.get();
            return made;
        },
        [] { return nullptr; }, scheduler, localization, Platform::ScreenList::system());
    framed.show();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->placed, QRect(300, 200, 760, 540));

    // Closed, and moved by the window system while away.
    shown->closeWindow();
    framed.windowWillClose();
    shown->placed = QRect(0, 0, 760, 540);
    framed.show();
    EXPECT_EQ(shown->placed, QRect(300, 200, 760, 540)) << "shown again where it was left";

    // A show while it is up leaves it where it is.
    shown->placed = QRect(320, 220, 760, 540);
    framed.show();
    EXPECT_EQ(shown->placed, QRect(320, 220, 760, 540));
}

// A note left in its file at a start shows as a card until it is opened: the
// window lists it as a note, counts it under the notes, and finds the words
// of its file, while its neighbours are found as ever.
TEST(MainWindowNoteCardTest, ACardOfANoteIsListedAsANoteAndFoundByTheWordsOfItsFile)
{
    BoardControllerFixture::Desk desk;
    desk.store.setRestoreTextBudget(2500);
    QByteArray entries;
    for (const QString& word : {QStringLiteral("alpha"), QStringLiteral("bravo"), QStringLiteral("charlie")}) {
        const std::optional<QString> name =
            desk.store.storeAsset((QStringLiteral("words ").repeated(333) + word.toUpper()).toUtf8(),
                                  QStringLiteral("txt"));
        ASSERT_TRUE(name);
        entries += (entries.isEmpty() ? "" : ", ") +
                   QStringLiteral(R"({"kind": "text", "textAsset": "%1", "frame": {"x": 40, "y": 300, "width": 120, )"
                                  R"("height": 80}, "opacity": 1})")
                       .arg(*name)
                       .toUtf8();
    }
    ASSERT_TRUE(desk.folder.write("board.json", R"({"version": 1, "stickers": [)" + entries + "]}"));
    StickerGroupController groups(desk.manager);
    const std::unique_ptr<StickerBoardController> board = desk.boardController(desk.manager, groups);
    PinHistoryController history{{PinHistoryStore(desk.folder.path(QStringLiteral("history.json")), desk.folder.guard),
                                  desk.store, desk.manager, *board, desk.paths, [] { return StiktoPreferences(); },
                                  desk.scheduler, desk.test.screens,
                                  [](const QString&) { return std::optional<PinnedContentPayload>(); }}};
    history.start();
    ASSERT_EQ(board->restore(), 3);
    ASSERT_EQ(board->cards().size(), 2);
    NebrikShared::LocalizationManager localization;
    StiktoMainWindow window(
        desk.manager, history, desk.store, groups, {}, [](StiktoMainWindow&) { return nullptr; },
        [] { return nullptr; }, desk.scheduler, localization, desk.test.screens);
    StickerListModel& desktop = window.desktop();
    desktop.refresh();
    ASSERT_EQ(desktop.rows().size(), 3);
    for (const StickerListRow& row : desktop.rows()) {
        EXPECT_EQ(row.kind, StickerListRow::Kind::text);
        EXPECT_FALSE(desktop.thumbnails().contains(row.id)) << "a note's symbol, not the card's picture";
    }
    EXPECT_EQ(desktop.availableFilters(),
              (QList<std::pair<StickerListFilter, int>>{{StickerListFilter::all, 3}, {StickerListFilter::text, 3}}));

    // Newest first: the card of "charlie" leads the list.
    const struct {
        QString query;
        QList<qsizetype> shown;
    } cases[] = {
        {"charlie", {0}}, {"Bravo", {1}}, {"alpha", {2}}, {"words", {0, 1, 2}}, {"words zulu", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.query));
        window.setQuery(c.query);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return desktop.isSearchSettled(); }, 60000));
        QList<QUuid> expected;
        for (const qsizetype at : c.shown)
            expected.append(desktop.rows()[at].id);
        QList<QUuid> shown;
        for (const StickerListRow& row : desktop.shownRows())
            shown.append(row.id);
        EXPECT_EQ(shown, expected);
    }
    desk.manager.closeAll();
}

// A card's row is titled and excerpted by the start of the note's text as a
// note's row is, read from its file, however long the note.
TEST(MainWindowNoteCardTest, ACardsRowShowsTheStartOfItsTextAsANotesRowDoes)
{
    const QString pastTheStart = QString(20000, u'x');
    const struct {
        const char* name;
        QString text;
        QString title;
        std::optional<QString> excerpt;
    } cases[] = {
        {"lines", QStringLiteral("Harbour log\nTide at six\n\n  Wind north  \nfog\nunseen"),
         QStringLiteral("Harbour log"), QStringLiteral("Tide at six  Wind north  fog")},
        {"blank lines first", QStringLiteral("\n \t\r\nMenu\u2028soup"), QStringLiteral("Menu"),
         QStringLiteral("soup")},
        // A first line past what is read of the file: its start and "…", as a
        // note's line past what a row reads.
        {"one long line", pastTheStart, QString(RowExcerpt::maximumTitleLength / 2, u'x') + u'\u2026', std::nullopt},
        {"only blanks", QStringLiteral("\n\n   \n"), NebrikShared::L(QStringLiteral("stikto.composer.noteTitle")),
         std::nullopt},
    };
    BoardControllerFixture::Desk desk;
    // Every text in its file is left there: each note is a card.
    desk.store.setRestoreTextBudget(1);
    QByteArray entries;
    for (const auto& c : cases) {
        const std::optional<QString> name = desk.store.storeAsset(c.text.toUtf8(), QStringLiteral("txt"));
        ASSERT_TRUE(name);
        entries += (entries.isEmpty() ? "" : ", ") +
                   QStringLiteral(R"({"kind": "text", "textAsset": "%1", "title": "ignored", "frame": {"x": 40, )"
                                  R"("y": 300, "width": 120, "height": 80}, "opacity": 1})")
                       .arg(*name)
                       .toUtf8();
    }
    ASSERT_TRUE(desk.folder.write("board.json", R"({"version": 1, "stickers": [)" + entries + "]}"));
    StickerGroupController groups(desk.manager);
    const std::unique_ptr<StickerBoardController> board = desk.boardController(desk.manager, groups);
    PinHistoryController history{{PinHistoryStore(desk.folder.path(QStringLiteral("history.json")), desk.folder.guard),
                                  desk.store, desk.manager, *board, desk.paths, [] { return StiktoPreferences(); },
                                  desk.scheduler, desk.test.screens,
                                  [](const QString&) { return std::optional<PinnedContentPayload>(); }}};
    history.start();
    ASSERT_EQ(board->restore(), int(std::size(cases)));
    ASSERT_EQ(board->cards().size(), qsizetype(std::size(cases)));
    NebrikShared::LocalizationManager localization;
    StiktoMainWindow window(
        desk.manager, history, desk.store, groups, {}, [](StiktoMainWindow&) { return nullptr; },
        [] { return nullptr; }, desk.scheduler, localization, desk.test.screens);
    StickerListModel& desktop = window.desktop();
    desktop.refresh();
    ASSERT_EQ(desktop.rows().size(), qsizetype(std::size(cases)));
    // Newest first.
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        const StickerListRow& row = desktop.rows()[qsizetype(std::size(cases)) - 1 - i];
        EXPECT_EQ(row.kind, StickerListRow::Kind::text);
        EXPECT_EQ(row.title, c.title);
        EXPECT_EQ(row.excerpt, c.excerpt);
    }
    desk.manager.closeAll();
}

}  // namespace
}  // namespace StiktoApp
