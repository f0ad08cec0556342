// The values that travel through the clip store: pages and their cursor, import
// outcomes, store failures, and the bodies the store contract supplies.
#include "NebrikCore/Models/ClipPage.h"
#include "NebrikCore/Models/ImportOutcome.h"
#include "NebrikCore/Protocols/InMemoryClipStore.h"
#include "NebrikCore/Protocols/ManualClock.h"
#include "Platform/Json/JsonCodec.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace NebrikCore;

namespace {

namespace Json = Platform::Json;

ClipItem clip(qint64 id, const QString& preview)
{
    ClipItem item;
    item.id = id;
    item.preview = preview;
    item.contentHash = preview;
    item.createdAt = item.updatedAt = item.lastUsedAt =
        QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6, 789), QTimeZone::utc()).addSecs(id);
    return item;
}

TEST(ClipPageTest, EmptyPageAndEquality)
{
    EXPECT_TRUE(ClipPage::empty().items.isEmpty());
    EXPECT_FALSE(ClipPage::empty().next.has_value());
    EXPECT_EQ(ClipPage::empty(), ClipPage{});

    const QList<ClipItem> items{clip(1, "a"), clip(2, "b")};
    const ClipPage last{items, std::nullopt};
    const ClipPage more{items, ClipPage::Cursor::after(items.last())};
    EXPECT_NE(last, more);
    EXPECT_EQ(more, (ClipPage{items, ClipPage::Cursor{items.last().lastUsedAt, 2}}));
    EXPECT_EQ(qHash(more), qHash(ClipPage{items, ClipPage::Cursor{items.last().lastUsedAt, 2}}));
    EXPECT_NE(qHash(last), qHash(more));
    EXPECT_NE(more, (ClipPage{items, ClipPage::Cursor{items.last().lastUsedAt, 3}}));
    EXPECT_NE(last, (ClipPage{{items.first()}, std::nullopt}));
}

TEST(ClipPageCursor, JsonRoundTripAndRequiredKeys)
{
    const ClipPage::Cursor cursor{QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6, 789), QTimeZone::utc()), 42};
    const QByteArray text = Json::write(cursor.toJson());
    EXPECT_EQ(text, R"({"id":42,"lastUsedAt":791784306.789})");
    EXPECT_EQ(ClipPage::Cursor::fromJson(Json::parse(text)), cursor);
    EXPECT_EQ(qHash(ClipPage::Cursor::fromJson(Json::parse(text))), qHash(cursor));

    for (const char* bad : {R"({"lastUsedAt":791784306.789})", R"({"id":42})", R"({"id":"42","lastUsedAt":1})",
                            R"({"id":1.5,"lastUsedAt":1})", R"([42])"})
        EXPECT_THROW(ClipPage::Cursor::fromJson(Json::parse(bad)), Json::DecodingError) << bad;
}

TEST(ImportOutcomeTest, Equality)
{
    const ImportOutcome inserted = ImportOutcome::inserted(clip(1, "a"));
    EXPECT_EQ(ImportOutcome::skippedDuplicate(), ImportOutcome::skippedDuplicate());
    EXPECT_NE(inserted, ImportOutcome::skippedDuplicate());
    EXPECT_EQ(inserted, ImportOutcome::inserted(clip(1, "a")));
    EXPECT_NE(inserted, ImportOutcome::inserted(clip(1, "a").withCustomTitle("t")));
    ASSERT_NE(inserted.insertedItem(), nullptr);
    EXPECT_EQ(inserted.insertedItem()->preview, "a");
    EXPECT_EQ(ImportOutcome::skippedDuplicate().insertedItem(), nullptr);
}

TEST(ClipStoreErrorTest, DescriptionsNameTheCase)
{
    EXPECT_STREQ(ClipStoreException(ClipStoreError::notFound).what(),
                 "The operation couldn't be completed. (ClipStoreError.notFound)");
    EXPECT_STREQ(ClipStoreException(ClipStoreError::duplicateSnippetAbbreviation).what(),
                 "The operation couldn't be completed. (ClipStoreError.duplicateSnippetAbbreviation)");
}

TEST(ClipStoreDefaults, KeptBodiesAnswerNothing)
{
    InMemoryClipStore store(std::make_shared<ManualClock>());
    CapturedClip big;
    big.contentHash = "big";
    big.totalBytes = 1 << 20;
    big.capturedAt = QDateTime(QDate(2020, 1, 1), QTime(0, 0), QTimeZone::utc());
    store.insert(big);
    ClipStore& contract = store;
    for (qsizetype limit : {0, 1, 100})
        EXPECT_TRUE(contract.largestClips(limit, std::nullopt).isEmpty()) << limit;
    EXPECT_TRUE(contract.largestClips(5, CategoryRule::matchAll()).isEmpty());
    EXPECT_EQ(contract.reclaimOrphans(), 0);
    // The contract's own body, though this store answers for itself.
    const QDateTime later(QDate(2030, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_FALSE(contract.ClipStore::historyExists(later));
    EXPECT_FALSE(contract.ClipStore::historyExists(QDateTime()));
    EXPECT_TRUE(contract.historyExists(later));
    EXPECT_FALSE(contract.historyExists(big.capturedAt));
}

}  // namespace
