// The list model of live stickers over the sticker manager with fake windows:
// rows newest first and published only when they differ, the group scope and
// kind filters with their counts, search, selection moves and closing,
// thumbnails asked for once and dropped when their sticker is gone, and the
// board's entries that wait for their files.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "StickerTestEnvironment.h"
#include "StiktoApp/MainWindow/StickerListModel.h"

#include <gtest/gtest.h>

using namespace StiktoApp;
using namespace NebrikShared;
using Filter = StickerListFilter;

namespace {

// Thumbnail requests kept until the test delivers them.
struct PendingThumbnails {
    struct Request {
        QString path;
        QPointer<QObject> context;
        std::function<void(const RowThumbnail&)> done;
    };
    QList<Request> requests;

    ThumbnailLoader loader()
    {
        return [this](const QString& path, QObject* context, std::function<void(const RowThumbnail&)> done) {
            requests.append({path, context, std::move(done)});
        };
    }
    void deliverAll()
    {
        const QList<Request> due = std::exchange(requests, {});
        for (const Request& request : due)
            if (request.context) {
                RowThumbnail thumbnail;
                thumbnail.image = QImage(8, 8, QImage::Format_RGB32);
                thumbnail.isFileIcon = false;
                request.done(thumbnail);
            }
    }
};

class StickerListModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QObject::connect(&model, &StickerListModel::rowsChanged, [this] { ++rowPublications; });
    }
    void TearDown() override { StickerTestEnvironment::releaseClosed(); }

    QUuid text(const QString& text) { return manager.pin(PinnedTextPayload{text, QString(), false}); }
    QUuid link(const QString& url) { return manager.pin(PinnedLinkPayload{QUrl(url), url}); }
    QUuid image() { return manager.pin(imagePayload({40, 30})); }
    QUuid file(const QString& path) { return manager.pin(PinnedFilePayload{path}); }
    QList<QUuid> ids(const QList<StickerListRow>& rows) const
    {
        QList<QUuid> out;
        for (const StickerListRow& row : rows)
            out.append(row.id);
        return out;
    }

    StickerTestEnvironment test;
    PinnedImageManager manager{test.environment()};
    PendingThumbnails thumbnails;
    QList<QUuid> located;
    NebrikShared::LocalizationManager localization;
    StickerListModel model{manager, [this](const QUuid& id) { located.append(id); }, localization, test.screens,
                           thumbnails.loader()};
    int rowPublications = 0;
};

TEST_F(StickerListModelTest, RowsAreNewestFirstAndPublishedOnlyWhenTheyDiffer)
{
    model.setSelection(QUuid::createUuid());
    model.refresh();
    EXPECT_TRUE(model.rows().isEmpty());
    EXPECT_EQ(model.availableFilters(), (QList<std::pair<Filter, int>>{{Filter::all, 0}}));
    EXPECT_EQ(model.selection(), std::nullopt) << "a selection without its row is cleared";
    EXPECT_EQ(rowPublications, 0);

    const QUuid a = text("A");
    const QUuid b = text("B");
    const QUuid c = text("C");
    EXPECT_TRUE(model.rows().isEmpty()) << "the model does not watch the manager";
    model.refresh();
    EXPECT_EQ(ids(model.rows()), (QList<QUuid>{c, b, a}));
    EXPECT_EQ(rowPublications, 1);
    model.refresh();
    EXPECT_EQ(rowPublications, 1) << "unchanged stickers publish nothing";

    manager.hideSticker(b);
    model.refresh();
    EXPECT_EQ(rowPublications, 2);
    EXPECT_FALSE(model.rows()[1].isVisible);
}

TEST_F(StickerListModelTest, ARefreshSeesEveryChangeOfContentAndStateOfAKeptSticker)
{
    const QUuid note = text("First title\nbody");
    model.refresh();
    auto& session = manager.controller(note)->sessionController();
    const struct {
        const char* name;
        std::function<void()> change;
        std::function<bool(const StickerListRow&)> seen;
    } cases[] = {
        {"edited text", [&] { session.setTextContent(QStringLiteral("Second title\nmore")); },
         [](const StickerListRow& row) { return row.title == "Second title" && row.haystack.text().contains("more"); }},
        {"shown as code", [&] { manager.setTextIsCode(true, note); },
         [](const StickerListRow& row) { return row.kind == StickerListRow::Kind::code; }},
        {"zoomed", [&] { session.setScale(1.5, session.frame().center(), PinnedStickerScaleAnimation::immediate); },
         [](const StickerListRow& row) { return row.zoomPercent == 150; }},
        {"faded", [&] { session.setOpacity(0.5); }, [](const StickerListRow& row) { return row.opacityPercent == 50; }},
        {"hidden", [&] { manager.hideSticker(note); }, [](const StickerListRow& row) { return !row.isVisible; }},
        {"moved to a second display",
         [&] {
             test.screens.setScreens({{QStringLiteral("Left"), {0, 0, 1000, 800}, {0, 0, 1000, 800}, 1.0},
                                      {QStringLiteral("Right"), {1000, 0, 1000, 800}, {1000, 0, 1000, 800}, 1.0}});
             const QRectF frame = session.frame();
             session.setFrame(QRectF(QPointF(1200, 300), frame.size()));
         },
         [](const StickerListRow& row) { return row.screenName == "Right"; }},
    };
    for (const auto& c : cases) {
        const int before = rowPublications;
        c.change();
        model.refresh();
        ASSERT_EQ(model.rows().size(), 1);
        EXPECT_TRUE(c.seen(model.rows()[0])) << c.name;
        EXPECT_EQ(rowPublications, before + 1) << c.name;
        EXPECT_EQ(model.rows()[0], StickerListRow::make(manager.snapshots()[0],
                                                        [&](const QRectF& frame) {
                                                            return StickerListRow::screenNameFor(frame, test.screens);
                                                        }))
            << c.name << ": as a row made afresh";
    }
}

TEST_F(StickerListModelTest, FiltersCountTheScopedRowsAndFallBackWhenTheirKindIsGone)
{
    const QUuid picture = image();
    const QUuid note = text("note");
    const QUuid page = link("https://example.com");
    const QUuid card = file("/tmp/a.bin");
    manager.hideSticker(note);
    model.refresh();
    EXPECT_EQ(model.availableFilters(), (QList<std::pair<Filter, int>>{{Filter::all, 4},
                                                                       {Filter::images, 1},
                                                                       {Filter::text, 1},
                                                                       {Filter::web, 1},
                                                                       {Filter::other, 1},
                                                                       {Filter::hidden, 1}}));
    model.setFilter(Filter::hidden);
    EXPECT_EQ(ids(model.shownRows()), QList<QUuid>{note}) << "hidden admits any kind";
    model.setFilter(Filter::other);
    EXPECT_EQ(ids(model.shownRows()), QList<QUuid>{card});

    model.setFilter(Filter::images);
    manager.closeSticker(picture);
    model.refresh();
    EXPECT_EQ(model.filter(), Filter::all);

    // A scope whose stickers are all text: only all and text are offered, and
    // a web filter falls back on the next refresh.
    const QUuid work = QUuid::createUuid();
    model.membership = [&](const QUuid& id) { return id == note ? std::optional(work) : std::nullopt; };
    model.setFilter(Filter::web);
    model.setGroupFilter(GroupFilter::group(work));
    EXPECT_EQ(model.filter(), Filter::all) << "a new scope starts unfiltered";
    model.setFilter(Filter::web);
    EXPECT_EQ(model.availableFilters(),
              (QList<std::pair<Filter, int>>{{Filter::all, 1}, {Filter::text, 1}, {Filter::hidden, 1}}));
    model.refresh();
    EXPECT_EQ(model.filter(), Filter::all);

    model.setFilter(Filter::text);
    model.setGroupFilter(GroupFilter::group(work));
    EXPECT_EQ(model.filter(), Filter::text) << "the same scope again keeps the filter";
    model.setGroupFilter(GroupFilter::ungrouped());
    EXPECT_EQ(ids(model.scopedRows()), (QList<QUuid>{card, page}));
    EXPECT_EQ(model.filter(), Filter::all);
}

TEST_F(StickerListModelTest, WithoutMembershipAGroupScopeShowsNothingAndUngroupedEverything)
{
    text("a");
    text("b");
    model.refresh();
    model.setGroupFilter(GroupFilter::group(QUuid::createUuid()));
    EXPECT_TRUE(model.scopedRows().isEmpty());
    model.setGroupFilter(GroupFilter::ungrouped());
    EXPECT_EQ(model.scopedRows().size(), 2);
    model.setGroupFilter(std::nullopt);
    EXPECT_EQ(model.scopedRows().size(), 2);
}

TEST_F(StickerListModelTest, TheSearchKeepsRowsHoldingEveryTerm)
{
    const QUuid both = text("Foo and the bar");
    const QUuid one = text("foo only");
    const QUuid page = link("https://bar.example/foo");
    model.refresh();
    const struct {
        QString query;
        Filter filter;
        QList<QUuid> shown;
    } cases[] = {
        {"  Foo   BAR ", Filter::all, {page, both}},
        {"bar foo", Filter::text, {both}},
        {" \t ", Filter::all, {page, one, both}},
        {" \t ", Filter::web, {page}},
        {"only", Filter::all, {one}},
        {"qux", Filter::all, {}},
    };
    for (const auto& c : cases) {
        model.setQuery(c.query);
        model.setFilter(c.filter);
        EXPECT_EQ(ids(model.shownRows()), c.shown) << qPrintable(c.query);
    }
}

TEST_F(StickerListModelTest, MovingTheSelectionClampsWithinTheShownRows)
{
    const QUuid a = text("a");
    const QUuid b = text("b");
    const QUuid c = text("c");
    model.refresh();  // shown: c, b, a
    const struct {
        std::optional<QUuid> from;
        int delta;
        QUuid to;
    } cases[] = {
        {b, 5, a},
        {b, -5, c},
        {b, 1, a},
        {a, 1, a},
        {std::nullopt, 1, c},
        {std::nullopt, -1, a},
        {std::nullopt, 0, a},
        {QUuid::createUuid(), 2, c},
    };
    for (const auto& each : cases) {
        model.setSelection(each.from);
        model.moveSelection(each.delta);
        EXPECT_EQ(model.selection(), each.to) << each.delta;
    }

    model.setQuery(QStringLiteral("nothing matches"));
    model.setSelection(std::nullopt);
    model.moveSelection(1);
    EXPECT_EQ(model.selection(), std::nullopt);
}

TEST_F(StickerListModelTest, ClosingTheSelectedRowSelectsANeighbour)
{
    const QUuid a = text("a");
    const QUuid b = text("b");
    const QUuid c = text("c");
    model.refresh();  // c, b, a
    model.setSelection(b);
    model.close(b);
    EXPECT_EQ(model.selection(), a) << "the next row";
    model.close(a);
    EXPECT_EQ(model.selection(), c) << "the last row: the one before";
    const QUuid d = text("d");
    model.refresh();
    model.close(d);
    EXPECT_EQ(model.selection(), c) << "closing another row keeps the selection";
    model.close(c);
    EXPECT_EQ(model.selection(), std::nullopt);
    EXPECT_TRUE(model.rows().isEmpty());
    EXPECT_TRUE(manager.snapshots().isEmpty());
}

TEST_F(StickerListModelTest, ASelectionHiddenBySearchSurvivesUntilItsStickerCloses)
{
    const QUuid hidden = text("apple");
    text("pear");
    model.refresh();
    model.setSelection(hidden);
    model.setQuery(QStringLiteral("pear"));
    model.refresh();
    EXPECT_EQ(model.selection(), hidden);
    model.close(hidden);
    EXPECT_EQ(model.selection(), std::nullopt) << "cleared by the refresh inside close";
}

TEST_F(StickerListModelTest, LocateSelectsBeforeAskingTheOwnerAndTogglingFollowsTheRow)
{
    const QUuid a = text("a");
    model.refresh();
    std::optional<QUuid> selectedWhenAsked;
    StickerListModel watching{
        manager, [&](const QUuid&) { selectedWhenAsked = watching.selection(); }, localization, test.screens, {}};
    watching.locate(a);
    EXPECT_EQ(selectedWhenAsked, a);
    EXPECT_EQ(watching.rows().size(), 1) << "refreshed";

    model.toggleVisibility(model.rows()[0]);
    EXPECT_FALSE(model.rows()[0].isVisible);
    model.toggleVisibility(model.rows()[0]);
    EXPECT_TRUE(model.rows()[0].isVisible);
    model.hideAll();
    EXPECT_FALSE(model.rows()[0].isVisible);
    model.closeAll();
    StickerTestEnvironment::releaseClosed();
    EXPECT_TRUE(model.rows().isEmpty());
}

TEST_F(StickerListModelTest, ThumbnailsAreMadeOncePerStickerAndOnlyKeptForLiveRows)
{
    const QUuid picture = image();
    const QUuid note = text("note");
    const QUuid page = link("https://example.com");
    const QUuid card = file("/tmp/card.bin");
    int publications = 0;
    QObject::connect(&model, &StickerListModel::thumbnailsChanged, [&] { ++publications; });

    model.refresh();
    EXPECT_TRUE(model.thumbnails().contains(picture)) << "an image shows its own picture at once";
    EXPECT_EQ(model.thumbnails().value(picture).image.size(), QSize(40, 30));
    ASSERT_EQ(thumbnails.requests.size(), 1);
    EXPECT_EQ(thumbnails.requests[0].path, "/tmp/card.bin");
    model.refresh();
    model.refresh();
    EXPECT_EQ(thumbnails.requests.size(), 1) << "one request however often the list refreshes";

    thumbnails.deliverAll();
    EXPECT_TRUE(model.thumbnails().contains(card));
    EXPECT_FALSE(model.thumbnails().contains(note));
    EXPECT_FALSE(model.thumbnails().contains(page));
    EXPECT_EQ(publications, 2);

    manager.closeSticker(picture);
    model.refresh();
    EXPECT_FALSE(model.thumbnails().contains(picture));

    // A sticker closed while its thumbnail is made: the picture is dropped and
    // the request is over.
    const QUuid other = file("/tmp/other.bin");
    model.refresh();
    ASSERT_EQ(thumbnails.requests.size(), 1);
    manager.closeSticker(other);
    model.refresh();
    thumbnails.deliverAll();
    EXPECT_FALSE(model.thumbnails().contains(other));
}

TEST_F(StickerListModelTest, AThumbnailArrivingAfterTheModelIsGoneTouchesNoFreedModel)
{
    file("/tmp/card.bin");
    {
        StickerListModel brief{manager, {}, localization, test.screens, thumbnails.loader()};
        brief.refresh();
    }
    ASSERT_EQ(thumbnails.requests.size(), 1);
    thumbnails.deliverAll();  // must not touch the destroyed model
    // Nothing to compare: a use of the freed object fails this under scripts/test-sanitized.
}

}  // namespace

// The board's entries that wait for a missing file follow the live stickers,
// each with its state; closing one drops it from the board, and the row's
// other actions reach no sticker.
TEST_F(StickerListModelTest, EntriesThatWaitAreListedWithTheirStateAndClosingOneDropsIt)
{
    const QUuid note = text(QStringLiteral("live"));
    StickerBoardRecord picture;
    picture.kind = StickerBoardRecord::Kind::image;
    picture.path = QStringLiteral("/media/share/holiday.png");
    StickerBoardRecord unreadNote;
    unreadNote.kind = StickerBoardRecord::Kind::text;
    unreadNote.textAsset = QStringLiteral("0123.txt");
    QList<WaitingSticker> waiting{
        {QUuid::createUuid(), picture, WaitingSticker::Reason::fileMissing, *picture.path},
        {QUuid::createUuid(), unreadNote, WaitingSticker::Reason::textUnread, {}},
    };
    QList<QUuid> dropped;
    model.setWaiting({[&] { return waiting; },
                      [&](const QUuid& id) {
                          dropped.append(id);
                          waiting.removeIf([&](const WaitingSticker& each) { return each.id == id; });
                      }});
    model.refresh();
    ASSERT_EQ(ids(model.rows()), (QList<QUuid>{note, waiting[0].id, waiting[1].id}));
    const StickerListRow missing = model.rows()[1];
    EXPECT_EQ(missing.kind, StickerListRow::Kind::image);
    EXPECT_EQ(missing.title, QStringLiteral("holiday.png"));
    EXPECT_EQ(missing.state, L("stikto.list.waiting.fileMissing", *picture.path));
    EXPECT_TRUE(missing.metaLine().endsWith(*missing.state)) << qPrintable(missing.metaLine());
    EXPECT_EQ(model.rows()[2].state, L("stikto.list.waiting.textUnread"));
    EXPECT_EQ(model.rows()[0].state, std::nullopt);
    // Found by its state, counted under its kind.
    model.setQuery(QStringLiteral("holiday"));
    EXPECT_EQ(ids(model.shownRows()), QList<QUuid>{waiting[0].id});
    model.setQuery({});
    EXPECT_TRUE(model.availableFilters().contains(std::pair{Filter::images, 1}));

    const QUuid gone = waiting[0].id;
    model.locate(gone);
    model.toggleVisibility(missing);
    EXPECT_TRUE(located.isEmpty());
    EXPECT_EQ(manager.snapshots().size(), 1);
    EXPECT_TRUE(manager.snapshots()[0].isVisible);
    model.close(gone);
    EXPECT_EQ(dropped, QList<QUuid>{gone});
    EXPECT_EQ(ids(model.rows()), (QList<QUuid>{note, waiting[0].id}));
    EXPECT_NE(model.selection(), gone);
    EXPECT_EQ(manager.snapshots().size(), 1) << "the live sticker stays";
}

// A pin of the journal whose file is another now may be pinned as it is:
// only its row offers it, and only the journal's pin is asked for it.
TEST_F(StickerListModelTest, OnlyAWaitingPinWhoseFileIsAnotherMayBePinnedAsItIs)
{
    StickerBoardRecord file;
    file.kind = StickerBoardRecord::Kind::file;
    file.path = qEnvironmentVariable("HOME") + QStringLiteral("/Documents/plan.pdf");
    const QList<WaitingSticker> waiting{
        {QUuid::createUuid(), file, WaitingSticker::Reason::fileChanged, *file.path},
        {QUuid::createUuid(), file, WaitingSticker::Reason::fileNotAnswering, *file.path},
        {QUuid::createUuid(), file, WaitingSticker::Reason::fileMissing, *file.path},
    };
    QList<QUuid> pinned;
    model.setWaiting({[&] { return waiting; }, [](const QUuid&) {}, [&](const QUuid& id) { pinned.append(id); }});
    model.refresh();
    ASSERT_EQ(model.rows().size(), 3);
    // A path under the home folder reads as the person knows it.
    EXPECT_EQ(model.rows()[0].state, QStringLiteral("Another file is at ~/Documents/plan.pdf now"));
    EXPECT_EQ(model.rows()[1].state, QStringLiteral("File not answering: ~/Documents/plan.pdf"));
    QList<bool> offers;
    for (const StickerListRow& row : model.rows())
        offers.append(row.pinsAsItIs);
    EXPECT_EQ(offers, (QList<bool>{true, false, false}));
    model.pinAsItIs(waiting[0].id);
    model.pinAsItIs(QUuid::createUuid());
    EXPECT_EQ(pinned, QList<QUuid>{waiting[0].id});
}
