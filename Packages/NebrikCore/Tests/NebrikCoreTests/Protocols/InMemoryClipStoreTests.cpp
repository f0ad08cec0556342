// The in-memory clip store: history pages by cursor, search, edits, snippet
// rules, import, retention and change observers.
#include "NebrikCore/Hashing/ContentHash.h"
#include "NebrikCore/Models/UTI.h"
#include "NebrikCore/Protocols/InMemoryClipStore.h"
#include "NebrikCore/Protocols/ManualClock.h"

#include <QTimeZone>

#include <atomic>
#include <gtest/gtest.h>
#include <set>
#include <thread>

using namespace NebrikCore;

namespace {

const QDateTime kStart(QDate(2026, 1, 1), QTime(12, 0), QTimeZone::utc());

// A plain-text capture, hashed as the pasteboard reader hashes UTF-8 text.
CapturedClip text(const QString& content, const QDateTime& at, qint64 bytes = -1)
{
    CapturedClip clip;
    clip.kind = ClipKind::text;
    clip.representations = {{UTI::plainText, content.toUtf8()}};
    clip.plainText = content;
    clip.preview = content;
    clip.contentHash = ContentHash::textData(content.toUtf8());
    clip.totalBytes = bytes >= 0 ? bytes : content.toUtf8().size();
    clip.capturedAt = at;
    return clip;
}

QList<qint64> ids(const QList<ClipItem>& items)
{
    QList<qint64> out;
    for (const ClipItem& item : items)
        out.append(item.id);
    return out;
}

class StoreTest : public ::testing::Test {
protected:
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(kStart);
    InMemoryClipStore store{clock};
};

TEST_F(StoreTest, InsertKeepsTheCaptureAndMovesRepeatedContentToTheTop)
{
    CapturedClip first = text("hello", kStart);
    first.subkind = ClipSubkind::code;
    first.source = SourceApp{QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor")};
    first.thumbnailPNG = QByteArray("png");
    const ClipItem item = store.insert(first);
    EXPECT_EQ(item.id, 1);
    EXPECT_EQ(item.kind, ClipKind::text);
    EXPECT_EQ(item.subkind, ClipSubkind::code);
    EXPECT_EQ(item.preview, "hello");
    EXPECT_EQ(item.plainText, "hello");
    EXPECT_EQ(item.source, first.source);
    EXPECT_EQ(item.contentHash, first.contentHash);
    EXPECT_EQ(item.byteSize, 5);
    EXPECT_EQ(item.createdAt, kStart);
    EXPECT_EQ(item.lastUsedAt, kStart);
    EXPECT_EQ(store.representations(1), first.representations);
    EXPECT_EQ(store.thumbnailPNG(1), QByteArray("png"));

    store.insert(text("other", kStart.addSecs(1)));
    const ClipItem again = store.insert(text("hello", kStart.addSecs(2)));
    EXPECT_EQ(again.id, 1);
    EXPECT_EQ(again.createdAt, kStart);
    EXPECT_EQ(again.lastUsedAt, kStart.addSecs(2));
    EXPECT_EQ(ids(store.allItems()), (QList<qint64>{1, 2}));
    EXPECT_EQ(store.stats(), (ClipStoreStats{2, 10}));
    EXPECT_EQ(store.item(first.contentHash), again);
    EXPECT_EQ(store.item(QStringLiteral("no such hash")), std::nullopt);
}

// History, most recently used first: 6 (t+30), then 4, 3, 2 sharing t+20 (the
// larger id first), 1 (t+10), 5 (t+5), 7 (t+1).
class PagingTest : public StoreTest {
protected:
    void SetUp() override
    {
        for (int offset : {10, 20, 20, 20, 5, 30, 1})
            store.insert(text(QStringLiteral("clip at %1 #%2").arg(offset).arg(store.stats().count + 1),
                              kStart.addSecs(offset)));
    }
    static ClipPage::Cursor cursor(int offset, qint64 id) { return {kStart.addSecs(offset), id}; }
};

TEST_F(PagingTest, PagesStartAfterTheirCursor)
{
    struct Case {
        const char* name;
        std::optional<ClipPage::Cursor> after;
        qsizetype limit;
        QList<qint64> expected;
        std::optional<ClipPage::Cursor> next;
    };
    const Case cases[] = {
        {.name = "first page", .after = std::nullopt, .limit = 3, .expected = {6, 4, 3}, .next = cursor(20, 3)},
        {.name = "equal times continue by id",
         .after = cursor(20, 3),
         .limit = 3,
         .expected = {2, 1, 5},
         .next = cursor(5, 5)},
        {.name = "last page has no cursor", .after = cursor(5, 5), .limit = 3, .expected = {7}, .next = std::nullopt},
        {.name = "a page ending at the last clip has no cursor",
         .after = std::nullopt,
         .limit = 7,
         .expected = {6, 4, 3, 2, 1, 5, 7},
         .next = std::nullopt},
        {.name = "a limit past the end",
         .after = std::nullopt,
         .limit = 100,
         .expected = {6, 4, 3, 2, 1, 5, 7},
         .next = std::nullopt},
        {.name = "cursor of a clip that is gone",
         .after = cursor(20, 99),
         .limit = 2,
         .expected = {4, 3},
         .next = cursor(20, 3)},
        {.name = "cursor between stored times",
         .after = cursor(15, 0),
         .limit = 2,
         .expected = {1, 5},
         .next = cursor(5, 5)},
        {.name = "cursor after the oldest", .after = cursor(1, 7), .limit = 3, .expected = {}, .next = std::nullopt},
        {.name = "cursor before the newest",
         .after = cursor(31, 1),
         .limit = 1,
         .expected = {6},
         .next = cursor(30, 6)},
        {.name = "zero limit", .after = std::nullopt, .limit = 0, .expected = {}, .next = std::nullopt},
        {.name = "negative limit", .after = cursor(20, 3), .limit = -1, .expected = {}, .next = std::nullopt},
    };
    for (const Case& c : cases) {
        const ClipPage page = store.page(c.after, c.limit);
        EXPECT_EQ(ids(page.items), c.expected) << c.name;
        EXPECT_EQ(page.next, c.next) << c.name;
    }
}

TEST_F(PagingTest, WalkingThePagesVisitsEveryClipOnceInOrder)
{
    const QList<qint64> whole = ids(store.allItems());
    ASSERT_EQ(whole, (QList<qint64>{6, 4, 3, 2, 1, 5, 7}));
    for (qsizetype limit = 1; limit <= 8; ++limit) {
        QList<qint64> seen;
        std::optional<ClipPage::Cursor> after;
        int pages = 0;
        do {
            const ClipPage page = store.page(after, limit);
            ASSERT_FALSE(page.items.isEmpty()) << limit;
            seen.append(ids(page.items));
            after = page.next;
            ASSERT_LE(++pages, 8);
        } while (after);
        EXPECT_EQ(seen, whole) << "limit " << limit;
    }
}

TEST_F(PagingTest, AClipUsedAgainMovesToTheFirstPage)
{
    const ClipPage first = store.page(std::nullopt, 2);
    store.markUsed(7, kStart.addSecs(40));
    EXPECT_EQ(ids(store.page(std::nullopt, 2).items), (QList<qint64>{7, 6}));
    // The old cursor still continues from its place in the order.
    EXPECT_EQ(ids(store.page(first.next, 10).items), (QList<qint64>{3, 2, 1, 5}));
}

TEST_F(StoreTest, SearchFoldsCaseAndCompositionAndPages)
{
    store.insert(text(QStringLiteral("Summer \u00C9T\u00C9 report"), kStart));              // precomposed
    store.insert(text(QStringLiteral("notes: e\u0301te\u0301 plans"), kStart.addSecs(1)));  // decomposed
    store.insert(text(QStringLiteral("winter"), kStart.addSecs(2)));
    store.setCustomTitle(3, QStringLiteral("Été wishlist"));
    store.setOCRText(2, QStringLiteral("scanned BEACH"));
    struct Case {
        QString query;
        QList<qint64> expected;
    };
    const Case cases[] = {
        {QStringLiteral("\u00E9t\u00E9"), {3, 2, 1}},
        {QStringLiteral("E\u0301TE\u0301"), {3, 2, 1}},
        {QStringLiteral("beach"), {2}},
        {QStringLiteral("WISHLIST"), {3}},
        {QStringLiteral("autumn"), {}},
        {QString(), {3, 2, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(store.search(c.query, std::nullopt, 10).items), c.expected) << c.query.toStdString();
    const ClipPage first = store.search(QStringLiteral("été"), std::nullopt, 2);
    EXPECT_EQ(ids(first.items), (QList<qint64>{3, 2}));
    EXPECT_EQ(ids(store.search(QStringLiteral("été"), first.next, 2).items), (QList<qint64>{1}));
}

TEST_F(StoreTest, AddressingAMissingClipFailsWithNotFound)
{
    store.insert(text("kept", kStart));
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"item", [&] { store.item(qint64(9)); }},
        {"representations", [&] { store.representations(9); }},
        {"thumbnailPNG", [&] { store.thumbnailPNG(9); }},
        {"markUsed", [&] { store.markUsed(9, kStart); }},
        {"setCustomTitle", [&] { store.setCustomTitle(9, QStringLiteral("t")); }},
        {"setManualCategory", [&] { store.setManualCategory(9, QStringLiteral("c")); }},
        {"setOCRText", [&] { store.setOCRText(9, QStringLiteral("t")); }},
        {"setSnippet", [&] { store.setSnippet(9, true); }},
        {"setTextExpansion", [&] { store.setTextExpansion(9, QStringLiteral(";a"), true); }},
        {"setSnippetText", [&] { store.setSnippetText(9, QStringLiteral("t")); }},
        {"remove", [&] { store.remove(qint64(9)); }},
    };
    for (const auto& [name, call] : calls) {
        try {
            call();
            ADD_FAILURE() << name << " did not fail";
        } catch (const ClipStoreException& error) {
            EXPECT_EQ(error.error(), ClipStoreError::notFound) << name;
        }
    }
    EXPECT_EQ(store.remove(QList<qint64>{9, 1, 10}), 1);
    EXPECT_EQ(store.stats(), ClipStoreStats{});
}

ClipStoreError failureOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const ClipStoreException& error) {
        return error.error();
    }
    ADD_FAILURE() << "did not fail";
    return ClipStoreError::notFound;
}

TEST_F(StoreTest, SnippetRules)
{
    store.insert(text("signature", kStart));
    store.insert(text("address", kStart.addSecs(1)));
    store.insert(text("plain clip", kStart.addSecs(2)));
    store.setSnippet(1, true);
    store.setSnippet(2, true);

    EXPECT_EQ(failureOf([&] { store.setTextExpansion(3, QStringLiteral(";x"), true); }), ClipStoreError::notSnippet);
    EXPECT_EQ(failureOf([&] { store.setSnippetText(3, QStringLiteral("x")); }), ClipStoreError::notSnippet);

    const ClipItem sig = store.setTextExpansion(1, QStringLiteral("  ;sig "), true);
    EXPECT_EQ(sig.snippetAbbreviation, ";sig");
    EXPECT_TRUE(sig.snippetExpansionEnabled);
    EXPECT_EQ(failureOf([&] { store.setTextExpansion(2, QStringLiteral(";sig"), true); }),
              ClipStoreError::duplicateSnippetAbbreviation);
    // Its own abbreviation again, or another one, is fine.
    EXPECT_EQ(store.setTextExpansion(1, QStringLiteral(";sig"), false).snippetExpansionEnabled, false);
    EXPECT_EQ(store.snippet(QStringLiteral(";sig")), std::nullopt);  // expansion off
    store.setTextExpansion(1, QStringLiteral(";sig"), true);
    EXPECT_EQ(store.snippet(QStringLiteral(" ;sig\n"))->id, 1);
    EXPECT_EQ(store.snippet(QStringLiteral(";SIG")), std::nullopt);
    EXPECT_EQ(ids(store.snippets()), (QList<qint64>{2, 1}));

    // Leaving the snippets frees the abbreviation.
    const ClipItem left = store.setSnippet(1, false);
    EXPECT_FALSE(left.isSnippet);
    EXPECT_EQ(left.snippetAbbreviation, std::nullopt);
    EXPECT_EQ(store.setTextExpansion(2, QStringLiteral(";sig"), true).snippetAbbreviation, ";sig");

    // New text for a snippet: its content changes, and must not be another clip's.
    EXPECT_EQ(failureOf([&] { store.setSnippetText(2, QStringLiteral("plain clip")); }),
              ClipStoreError::duplicateContent);
    const ClipItem edited = store.setSnippetText(2, QStringLiteral("https://example.com/about"));
    EXPECT_EQ(edited.plainText, "https://example.com/about");
    EXPECT_EQ(edited.kind, ClipKind::link);
    EXPECT_EQ(edited.byteSize, 25);
    EXPECT_EQ(store.representations(2), (Representations{{UTI::plainText, "https://example.com/about"}}));
    // Copying that text again finds the snippet.
    EXPECT_EQ(store.insert(text("https://example.com/about", kStart.addSecs(9))).id, 2);
    EXPECT_EQ(store.setSnippetText(2, QStringLiteral("https://example.com/about")).id, 2);  // unchanged is fine
}

TEST_F(StoreTest, CategoriesAndRecognisedText)
{
    CapturedClip image;
    image.kind = ClipKind::image;
    image.preview = "Image";
    image.contentHash = "image-1";
    image.capturedAt = kStart.addSecs(5);
    store.insert(image);
    image.contentHash = "image-2";
    image.capturedAt = kStart;
    store.insert(image);
    store.insert(text("words", kStart));
    EXPECT_EQ(ids(store.itemsAwaitingOCR(10)), (QList<qint64>{2, 1}));
    EXPECT_EQ(ids(store.itemsAwaitingOCR(1)), (QList<qint64>{2}));
    store.setOCRText(2, QStringLiteral("seen"));
    EXPECT_EQ(ids(store.itemsAwaitingOCR(10)), (QList<qint64>{1}));

    store.setManualCategory(1, QStringLiteral("work"));
    store.setManualCategory(3, QStringLiteral("work"));
    store.setManualCategory(2, QStringLiteral("home"));
    EXPECT_EQ(store.clearManualCategory(QStringLiteral("work")), 2);
    EXPECT_EQ(store.item(qint64(1)).manualCategoryID, std::nullopt);
    EXPECT_EQ(store.item(qint64(2)).manualCategoryID, "home");
}

TEST_F(StoreTest, ImportSkipsContentAlreadyHeld)
{
    store.insert(text("here already", kStart));
    ClipItem foreign;
    foreign.id = 77;
    foreign.kind = ClipKind::text;
    foreign.preview = "from elsewhere";
    foreign.contentHash = ContentHash::textData("from elsewhere");
    foreign.thumbPath = QStringLiteral("/elsewhere/thumb.png");
    foreign.createdAt = foreign.updatedAt = foreign.lastUsedAt = kStart.addDays(-3);
    const Representations reps{{UTI::plainText, "from elsewhere"}};

    const ImportOutcome outcome = store.importClip(foreign, reps, QByteArray("png"));
    ASSERT_NE(outcome.insertedItem(), nullptr);
    const ClipItem& inserted = *outcome.insertedItem();
    EXPECT_EQ(inserted.id, 2);
    EXPECT_EQ(inserted.thumbPath, std::nullopt);  // the thumbnail is stored here now
    EXPECT_EQ(inserted.createdAt, foreign.createdAt);
    EXPECT_EQ(outcome, ImportOutcome::inserted(store.item(qint64(2))));
    EXPECT_EQ(store.representations(2), reps);
    EXPECT_EQ(store.thumbnailPNG(2), QByteArray("png"));

    EXPECT_EQ(store.importClip(foreign, reps, std::nullopt), ImportOutcome::skippedDuplicate());
    ClipItem same = foreign;
    same.contentHash = ContentHash::textData("here already");
    EXPECT_EQ(store.importClip(same, reps, std::nullopt), ImportOutcome::skippedDuplicate());
    EXPECT_EQ(store.stats().count, 2);
}

TEST_F(StoreTest, RemovingKeepsSnippetsWhenAsked)
{
    store.insert(text("old", kStart.addDays(-2)));
    store.insert(text("snippet", kStart.addDays(-5)));
    store.insert(text("new", kStart));
    store.setSnippet(2, true);
    EXPECT_EQ(store.removeUsedBefore(kStart.addDays(-1)), 1);
    EXPECT_EQ(ids(store.allItems()), (QList<qint64>{3, 2}));
    EXPECT_EQ(store.removeAll(true), 1);
    EXPECT_EQ(ids(store.allItems()), (QList<qint64>{2}));
    EXPECT_EQ(store.removeAll(false), 1);
    EXPECT_EQ(store.stats(), ClipStoreStats{});
}

TEST_F(StoreTest, RetentionByAgeAndBytesNeverTakesSnippets)
{
    const auto fill = [&](InMemoryClipStore& s) {
        s.insert(text("1", kStart.addDays(-10), 100));
        s.insert(text("2", kStart.addDays(-3), 200));
        s.insert(text("3", kStart.addSecs(-12 * 3600), 300));
        s.insert(text("4", kStart.addSecs(-3600), 400));
        s.insert(text("5", kStart.addDays(-100), 1000));
        s.insert(text("6", kStart.addSecs(-60), 500));
        s.setSnippet(5, true);
    };
    using Count = RetentionPolicy::Count;
    using Age = RetentionPolicy::Age;
    struct Case {
        const char* name;
        RetentionPolicy policy;
        std::set<qint64> kept;
    };
    const Case cases[] = {
        {"default keeps everything", RetentionPolicy::defaultPolicy(), {1, 2, 3, 4, 5, 6}},
        {"one day", {Count::unlimited, Age::d1, 1 << 30}, {3, 4, 5, 6}},
        {"seven days", {Count::unlimited, Age::d7, 1 << 30}, {2, 3, 4, 5, 6}},
        {"bytes exactly at the cap", {Count::unlimited, Age::forever, 1500}, {1, 2, 3, 4, 5, 6}},
        {"one byte over the cap drops the least recent", {Count::unlimited, Age::forever, 1499}, {2, 3, 4, 5, 6}},
        {"cap drops least recent first", {Count::unlimited, Age::forever, 900}, {4, 5, 6}},
        {"zero cap keeps only snippets", {Count::unlimited, Age::forever, 0}, {5}},
        {"age then cap", {Count::unlimited, Age::d1, 800}, {5, 6}},
    };
    for (const Case& c : cases) {
        InMemoryClipStore s(clock);
        fill(s);
        s.applyRetention(c.policy);
        const QList<qint64> left = ids(s.allItems());
        EXPECT_EQ(std::set<qint64>(left.begin(), left.end()), c.kept) << c.name;
    }
}

TEST_F(StoreTest, RetentionByCountKeepsTheNewest)
{
    store.insert(text("kept snippet", kStart.addDays(-400)));
    store.setSnippet(1, true);
    for (int i = 0; i < 103; ++i)
        store.insert(text(QStringLiteral("clip %1").arg(i), kStart.addSecs(-i)));
    store.applyRetention({RetentionPolicy::Count::n100, RetentionPolicy::Age::forever, 1 << 30});
    const QList<ClipItem> left = store.allItems();
    ASSERT_EQ(left.size(), 101);
    EXPECT_EQ(left.first().plainText, "clip 0");
    EXPECT_EQ(left[99].plainText, "clip 99");
    EXPECT_EQ(left.last().id, 1);
}

TEST_F(StoreTest, ObserversHearEveryChangeUntilCancelled)
{
    int heard = 0;
    const Cancellable handle = store.observeChanges([&] { ++heard; });
    store.insert(text("a", kStart));
    store.setCustomTitle(1, QStringLiteral("A"));
    store.page(std::nullopt, 5);                             // reading changes nothing
    store.applyRetention(RetentionPolicy::defaultPolicy());  // nothing removed
    EXPECT_EQ(store.remove(QList<qint64>{42}), 0);
    EXPECT_EQ(heard, 2);
    store.remove(qint64(1));
    EXPECT_EQ(heard, 3);
    handle.cancel();
    store.insert(text("b", kStart));
    EXPECT_EQ(heard, 3);

    // A handle that outlives its store cancels nothing, harmlessly.
    std::optional<Cancellable> late;
    {
        InMemoryClipStore gone(clock);
        late = gone.observeChanges([] {});
    }
    late->cancel();
}

TEST_F(StoreTest, AcceptsCallsFromManyThreadsAtOnce)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 50;
    std::atomic<int> observed = 0;
    store.observeChanges([&] { ++observed; });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                const ClipItem item = store.insert(text(QStringLiteral("%1-%2").arg(t).arg(i), kStart.addSecs(i)));
                store.markUsed(item.id, kStart.addSecs(1000 + i));
                store.page(std::nullopt, 10);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    const QList<qint64> all = ids(store.allItems());
    EXPECT_EQ(std::set<qint64>(all.begin(), all.end()).size(), size_t(kThreads * kEach));
    EXPECT_EQ(*std::max_element(all.begin(), all.end()), kThreads * kEach);
    EXPECT_EQ(observed, 2 * kThreads * kEach);
}

}  // namespace
