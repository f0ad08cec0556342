// Dragged stickers: the 36 bytes of an id under the sticker-reference type, read
// back from the drops of this process only.
#include "Platform/Concurrency/Scheduler.h"
#include "StiktoApp/Groups/StickerDrag.h"
#include "TestSupport/TestSupport.h"

#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

using namespace StiktoApp;

namespace {

const QUuid first(QStringLiteral("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"));
const QUuid second(QStringLiteral("ffffffff-0000-4000-8000-000000000001"));

std::unique_ptr<QMimeData> withData(const QString& type, const QByteArray& data)
{
    auto item = std::make_unique<QMimeData>();
    item->setData(type, data);
    return item;
}

TEST(StickerDrag, ADraggedStickerIsItsUpperCaseIdAndNothingMore)
{
    const std::unique_ptr<QMimeData> item(StickerDrag::provider(first));
    EXPECT_EQ(item->formats(), QStringList{StickerDrag::mimeType()});
    EXPECT_EQ(item->data(StickerDrag::mimeType()), QByteArray("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"));
    EXPECT_EQ(StickerDrag::type(), QStringLiteral("app.nebrik.stikto.sticker-reference"));
}

TEST(StickerDrag, ReadsTheIdsOfItsOwnDropsOnly)
{
    const auto a = std::unique_ptr<QMimeData>(StickerDrag::provider(first));
    const auto b = std::unique_ptr<QMimeData>(StickerDrag::provider(second));
    const auto lower = withData(StickerDrag::mimeType(), "ffffffff-0000-4000-8000-000000000001");
    const auto garbage = withData(StickerDrag::mimeType(), "not an id");
    const auto notUtf8 = withData(StickerDrag::mimeType(), "\xff\xfe");
    const auto braced = withData(StickerDrag::mimeType(), "{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}");
    auto text = std::make_unique<QMimeData>();
    text->setText(QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"));
    auto files = std::make_unique<QMimeData>();
    files->setUrls({QUrl::fromLocalFile("/tmp/a.png")});

    struct Case {
        const char* name;
        QList<const QMimeData*> items;
        bool ownProcess;
        std::optional<QList<QUuid>> expected;
    };
    const Case cases[] = {
        {.name = "three stickers",
         .items = {a.get(), b.get(), lower.get()},
         .ownProcess = true,
         .expected = QList<QUuid>{first, second, second}},
        {.name = "only text and files",
         .items = {text.get(), files.get()},
         .ownProcess = true,
         .expected = std::nullopt},
        {.name = "no items", .items = {}, .ownProcess = true, .expected = std::nullopt},
        {.name = "references among other items",
         .items = {files.get(), a.get(), text.get()},
         .ownProcess = true,
         .expected = QList<QUuid>{first}},
        {.name = "undecodable data is left out",
         .items = {garbage.get(), b.get(), notUtf8.get(), braced.get()},
         .ownProcess = true,
         .expected = QList<QUuid>{second}},
        {.name = "nothing readable is still a sticker drop",
         .items = {garbage.get()},
         .ownProcess = true,
         .expected = QList<QUuid>{}},
        {.name = "another process's drop", .items = {a.get(), b.get()}, .ownProcess = false, .expected = std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StickerDrag::stickerIDs(c.items, c.ownProcess), c.expected) << c.name;
}

TEST(StickerDrag, LoadingAnswersAtOnceAndDeliversOnTheNextTurn)
{
    Platform::ManualScheduler scheduler;
    const auto a = std::unique_ptr<QMimeData>(StickerDrag::provider(first));
    std::optional<QList<QUuid>> delivered;
    int calls = 0;
    ASSERT_TRUE(StickerDrag::load({a.get()}, true, scheduler, [&](const QList<QUuid>& ids) {
        delivered = ids;
        ++calls;
    }));
    EXPECT_FALSE(delivered.has_value()) << "the drop is answered before the ids arrive";
    scheduler.advance(0);
    EXPECT_EQ(delivered, QList<QUuid>{first});
    EXPECT_EQ(calls, 1);

    EXPECT_FALSE(StickerDrag::load({a.get()}, false, scheduler, [&](const QList<QUuid>&) { ++calls; }));
    auto text = std::make_unique<QMimeData>();
    text->setText("x");
    EXPECT_FALSE(StickerDrag::load({text.get()}, true, scheduler, [&](const QList<QUuid>&) { ++calls; }));
    scheduler.advance(1);
    EXPECT_EQ(calls, 1) << "a refused drop never calls back";
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

}  // namespace
