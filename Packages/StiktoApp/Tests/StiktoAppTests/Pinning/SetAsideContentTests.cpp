// What Save As writes of a pin set aside: a note as its text, a picture in the
// format it holds (whatever its type claims), a file pin as its path, a link
// as its address; nothing, with a reason, when the content is gone or holds
// nothing to save.
#include "Board/BoardFolderFixture.h"
#include "NebrikCore/Models/Representation.h"
#include "NebrikCore/Models/UTI.h"
#include "StiktoApp/Board/StickerBoardRecord.h"
#include "StiktoApp/Pinning/SetAside/SetAsideContent.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

using Item = PendingPins::Item;
using Kind = Item::Kind;

// A picture of an odd size, as another program would put it on the clipboard.
QByteArray picture(const char* format)
{
    QImage image(7, 3, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.setPixel(6, 2, qRgb(250, 10, 10));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QString recordJson(const std::function<void(StickerBoardRecord&)>& fill)
{
    StickerBoardRecord record;
    record.frame = {10, 10, 120, 80};
    fill(record);
    return QString::fromUtf8(QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact));
}

TEST(SetAsideContent, EachKindIsSavedAsWhatThePersonKnowsItAs)
{
    BoardFolderFixture::Folder folder;
    const QString longNote = QStringLiteral("A long note kept in a file of its own.\n") + QString(5000, u'x');
    ASSERT_TRUE(folder.write(QStringLiteral("pending-pins/long.txt"), longNote.toUtf8()));
    const QByteArray png = picture("PNG");
    const QByteArray bmp = picture("BMP");
    const QString bmpOffer = QString::fromUtf8(
        QJsonDocument(QJsonArray{NebrikCore::Representation{QStringLiteral("image/bmp"), bmp}.toJson()})
            .toJson(QJsonDocument::Compact));
    const SetAsideContent::AssetData assets = [&](const QString& name) -> std::optional<QByteArray> {
        if (name == u"picture-asset")
            return png;
        return std::nullopt;
    };

    const struct Row {
        const char* name;
        Item item;
        QByteArray bytes;
        QString suffix;
    } rows[] = {
        {"a note", {{}, Kind::text, QStringLiteral("first line\nsecond line")}, "first line\nsecond line", "txt"},
        {"a long note in its value file",
         {{}, Kind::text, {}, folder.path(QStringLiteral("pending-pins/long.txt"))},
         longNote.toUtf8(),
         "txt"},
        {"a pin command's note",
         {{}, Kind::url, QStringLiteral("stikto://pin?text=Hello%20%C3%A9t%C3%A9")},
         "Hello été",
         "txt"},
        {"a link", {{}, Kind::url, QStringLiteral("https://example.org/a?b=c")}, "https://example.org/a?b=c", "txt"},
        {"a file pin as its path",
         {{}, Kind::file, QStringLiteral("/media/share/a picture.png")},
         "/media/share/a picture.png",
         "txt"},
        {"a picture beside its name, as the picture",
         {{}, Kind::offer, {}, {}, {{NebrikCore::UTI::plainText, "name.png"}, {QStringLiteral("image/png"), png}}},
         png,
         "png"},
        {"a picture whose type claims another format, in the format it holds",
         {{}, Kind::offer, {}, {}, {{QStringLiteral("image/jpeg"), png}}},
         png,
         "png"},
        {"a BMP kept inline", {{}, Kind::offer, bmpOffer}, bmp, "bmp"},
        {"copied text",
         {{}, Kind::offer, {}, {}, {{QStringLiteral("text/plain;charset=utf-8"), "copied"}}},
         "copied",
         "txt"},
        {"copied files as their paths",
         {{}, Kind::offer, {}, {}, {{NebrikCore::UTI::fileURL, "file:///tmp/a%20b.txt\r\nfile:///tmp/c.txt"}}},
         "/tmp/a b.txt\n/tmp/c.txt",
         "txt"},
        {"a history note",
         {{}, Kind::record, recordJson([](StickerBoardRecord& record) {
              record.kind = StickerBoardRecord::Kind::text;
              record.text = QStringLiteral("from History");
          })},
         "from History",
         "txt"},
        {"a history picture from the board's assets",
         {{}, Kind::record, recordJson([](StickerBoardRecord& record) {
              record.asset = QStringLiteral("picture-asset");
          })},
         png,
         "png"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QString why;
        const std::optional<SetAsideContent> content = SetAsideContent::of(row.item, assets, &why);
        ASSERT_TRUE(content) << qPrintable(why);
        EXPECT_EQ(content->bytes, row.bytes);
        EXPECT_EQ(content->suffix, row.suffix);
    }
}

TEST(SetAsideContent, NothingIsSavedOfContentThatIsGoneOrHoldsNothingToSave)
{
    BoardFolderFixture::Folder folder;
    const struct Row {
        const char* name;
        Item item;
    } rows[] = {
        {"a value file gone", {{}, Kind::text, {}, folder.path(QStringLiteral("pending-pins/gone.txt"))}},
        {"an offer of a type nothing reads", {{}, Kind::offer, {}, {}, {{QStringLiteral("x-special/nautilus"), "x"}}}},
        {"a history picture whose asset is gone",
         {{}, Kind::record, recordJson([](StickerBoardRecord& record) { record.asset = QStringLiteral("gone"); })}},
        {"a history entry that is not one", {{}, Kind::record, QStringLiteral("{\"kind\": ")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QString why;
        EXPECT_EQ(SetAsideContent::of(
                      row.item, [](const QString&) { return std::nullopt; }, &why),
                  std::nullopt);
        EXPECT_FALSE(why.isEmpty());
    }
}

}  // namespace
}  // namespace StiktoApp
