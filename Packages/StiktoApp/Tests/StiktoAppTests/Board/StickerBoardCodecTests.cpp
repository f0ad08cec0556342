// Between live stickers and records: what each kind of content keeps, how image
// bytes become assets, and what each record gives back.
#include "NebrikCore/Models/UTI.h"
#include "StiktoApp/Board/StickerBoardCodec.h"
#include "TestSupport/TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

using namespace StiktoApp;
using namespace NebrikShared;
namespace UTI = NebrikCore::UTI;
using Kind = StickerBoardRecord::Kind;

namespace {

QByteArray encoded(const char* format)
{
    if (qstrcmp(format, "gif") == 0) {
        // Qt reads GIF but does not write it: the smallest GIF, one white pixel.
        return QByteArray::fromHex(
            "47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");
    }
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

PinnedImagePayload imageData(const QByteArray& bytes, const QString& type)
{
    return PinnedImagePayload{QImage::fromData(bytes), bytes, type, QStringLiteral("Screenshot"),
                              PinnedImagePayload::ImageData{}};
}

PinnedStickerSnapshot snapshotOf(PinnedContentPayload payload)
{
    PinnedStickerSnapshot snapshot{QUuid::createUuid(), std::move(payload),         QRectF(10, 20, 300, 200), 0.8, true,
                                   std::nullopt,        PinnedStickerRestoreState{}};
    return snapshot;
}

// An asset store in memory that notes what it was given.
struct MemoryAssets {
    QHash<QString, QByteArray> files;
    QList<QString> extensions;
    bool failing = false;

    StickerBoardCodec::StoreAsset store()
    {
        return [this](const QByteArray& data, const QString& extension) -> std::optional<QString> {
            extensions.append(extension);
            if (failing)
                return std::nullopt;
            const QString name = QStringLiteral("asset%1.%2").arg(files.size()).arg(extension);
            files.insert(name, data);
            return name;
        };
    }
    StickerBoardCodec::LoadAsset load() const
    {
        return [this](const QString& name) -> std::optional<QByteArray> {
            if (!files.contains(name))
                return std::nullopt;
            return files.value(name);
        };
    }
};

TEST(StickerBoardCodec, EachKindOfContentKeepsItsOwnFields)
{
    PinnedImagePayload video = imageData(encoded("png"), UTI::png);
    video.source = PinnedImagePayload::ImageFile{"/videos/clip.mp4"};
    video.videoPath = QStringLiteral("/videos/clip.mp4");
    PinnedImagePayload imageFile = imageData(encoded("png"), UTI::png);
    imageFile.source = PinnedImagePayload::ImageFile{"/pictures/cat.png"};
    PinnedColorPayload colors{{PinnedColor(1, 0, 0, 1, QStringLiteral("Red")), PinnedColor(0, 0, 1, 0.5)}};

    struct Case {
        const char* name;
        PinnedContentPayload payload;
        std::optional<QString> currentText;
        Kind kind;
        std::optional<QString> path, url, text, title;
    };
    const Case cases[] = {
        {.name = "video",
         .payload = video,
         .currentText = std::nullopt,
         .kind = Kind::video,
         .path = "/videos/clip.mp4",
         .url = {},
         .text = {},
         .title = {}},
        {.name = "image file",
         .payload = imageFile,
         .currentText = std::nullopt,
         .kind = Kind::image,
         .path = "/pictures/cat.png",
         .url = {},
         .text = {},
         .title = "Screenshot"},
        {.name = "text as pinned",
         .payload = PinnedTextPayload{"first", "notes.txt", false},
         .currentText = std::nullopt,
         .kind = Kind::text,
         .path = {},
         .url = {},
         .text = "first",
         .title = "notes.txt"},
        {.name = "edited text",
         .payload = PinnedTextPayload{"first", "", true},
         .currentText = QStringLiteral("edited"),
         .kind = Kind::text,
         .path = {},
         .url = {},
         .text = "edited",
         .title = ""},
        {.name = "file",
         .payload = PinnedFilePayload{"/data/a.zip"},
         .currentText = std::nullopt,
         .kind = Kind::file,
         .path = "/data/a.zip",
         .url = {},
         .text = {},
         .title = {}},
        {.name = "pdf",
         .payload = PinnedPDFPayload{"/data/a.pdf"},
         .currentText = std::nullopt,
         .kind = Kind::pdf,
         .path = "/data/a.pdf",
         .url = {},
         .text = {},
         .title = {}},
        {.name = "audio",
         .payload = PinnedAudioPayload{"/data/a.mp3"},
         .currentText = std::nullopt,
         .kind = Kind::audio,
         .path = "/data/a.mp3",
         .url = {},
         .text = {},
         .title = {}},
        {.name = "document",
         .payload = PinnedDocumentPayload{"/data/a.odt"},
         .currentText = std::nullopt,
         .kind = Kind::document,
         .path = "/data/a.odt",
         .url = {},
         .text = {},
         .title = {}},
        {.name = "link",
         .payload = PinnedLinkPayload{QUrl("https://example.com/a b?q=ä"), "Example"},
         .currentText = std::nullopt,
         .kind = Kind::link,
         .path = {},
         .url = "https://example.com/a%20b?q=%C3%A4",
         .text = "Example",
         .title = {}},
        {.name = "colours",
         .payload = colors,
         .currentText = std::nullopt,
         .kind = Kind::color,
         .path = {},
         .url = {},
         .text = "Red: #FF0000\n#0000FF80",
         .title = {}},
    };
    for (const Case& c : cases) {
        MemoryAssets assets;
        PinnedStickerSnapshot snapshot = snapshotOf(c.payload);
        snapshot.text = c.currentText;
        const std::optional<StickerBoardRecord> record = StickerBoardCodec::record(snapshot, assets.store());
        ASSERT_TRUE(record.has_value()) << c.name;
        EXPECT_EQ(record->kind, c.kind) << c.name;
        EXPECT_EQ(record->path, c.path) << c.name;
        EXPECT_EQ(record->url, c.url) << c.name;
        EXPECT_EQ(record->text, c.text) << c.name;
        EXPECT_EQ(record->title, c.title) << c.name;
        EXPECT_EQ(record->asset, std::nullopt) << c.name;
        EXPECT_EQ(record->group, std::nullopt) << c.name;
        EXPECT_EQ(record->frame, (StickerBoardRecord::Frame{10, 20, 300, 200})) << c.name;
        EXPECT_EQ(record->opacity, 0.8) << c.name;
        EXPECT_TRUE(assets.files.isEmpty()) << c.name << ": only image data is stored";
    }
}

TEST(StickerBoardCodec, ImageDataIsStoredUnderTheExtensionOfItsType)
{
    struct Case {
        QString type;
        QString extension;
    };
    const Case cases[] = {
        {.type = UTI::png, .extension = "png"},      {.type = UTI::jpeg, .extension = "jpg"},
        {.type = UTI::gif, .extension = "gif"},      {.type = UTI::tiff, .extension = "tiff"},
        {.type = "public.heic", .extension = "png"}, {.type = "", .extension = "png"},
    };
    for (const Case& c : cases) {
        MemoryAssets assets;
        const QByteArray bytes = encoded("png");
        PinnedStickerSnapshot snapshot = snapshotOf(imageData(bytes, c.type));
        PinnedStickerRestoreState state;
        state.scale = 2;
        snapshot.state = state;
        snapshot.isVisible = false;
        const auto record = StickerBoardCodec::record(snapshot, assets.store());
        ASSERT_TRUE(record.has_value()) << qPrintable(c.type);
        EXPECT_EQ(assets.extensions, QList<QString>{c.extension}) << qPrintable(c.type);
        ASSERT_TRUE(record->asset.has_value());
        EXPECT_EQ(assets.files.value(*record->asset), bytes) << "the bytes exactly as pinned";
        EXPECT_EQ(record->title, QStringLiteral("Screenshot"));
        EXPECT_EQ(record->path, std::nullopt);
        EXPECT_EQ(record->scale, 2.0);
        EXPECT_EQ(record->hidden, true);
    }

    MemoryAssets full;
    full.failing = true;
    EXPECT_EQ(StickerBoardCodec::record(snapshotOf(imageData(encoded("png"), UTI::png)), full.store()), std::nullopt);
}

TEST(StickerBoardCodec, ABoardIsMadeOfAllItsStickersOrNotAtAll)
{
    const QList<PinnedStickerSnapshot> board{
        snapshotOf(PinnedTextPayload{"a", "", false}),
        snapshotOf(imageData(encoded("png"), UTI::png)),
        snapshotOf(PinnedFilePayload{"/x"}),
    };
    MemoryAssets assets;
    const auto records = StickerBoardCodec::records(board, assets.store());
    ASSERT_TRUE(records.has_value());
    EXPECT_EQ(records->size(), 3);
    EXPECT_EQ((*records)[1].kind, Kind::image);

    // A disk that cannot take the image: no board that silently lacks it.
    MemoryAssets full;
    full.failing = true;
    EXPECT_EQ(StickerBoardCodec::records(board, full.store()), std::nullopt);
    EXPECT_EQ(StickerBoardCodec::records({}, full.store()), QList<StickerBoardRecord>{});
}

TEST(StickerBoardCodec, RecordsGiveBackTheirContent)
{
    MemoryAssets assets;
    assets.files.insert("photo.png", encoded("jpeg"));  // JPEG bytes under a .png name
    assets.files.insert("shot.png", encoded("png"));
    assets.files.insert("anim.gif", encoded("gif"));
    assets.files.insert("scan.tiff", encoded("tiff"));
    assets.files.insert("broken.png", "not an image");
    QList<QString> resolved;
    const StickerBoardCodec::ResolveFile resolveFile = [&](const QString& path) -> std::optional<PinnedContentPayload> {
        resolved.append(path);
        if (path == QLatin1String("/gone"))
            return std::nullopt;
        return PinnedFilePayload{path};
    };
    const auto record = [](Kind kind, std::optional<QString> path, std::optional<QString> url,
                           std::optional<QString> text, std::optional<QString> asset = std::nullopt) {
        StickerBoardRecord r;
        r.kind = kind;
        r.path = std::move(path);
        r.url = std::move(url);
        r.text = std::move(text);
        r.asset = std::move(asset);
        return r;
    };

    struct ImageCase {
        const char* asset;
        QString type;
    };
    const ImageCase images[] = {{"photo.png", UTI::jpeg},
                                {"shot.png", UTI::png},
                                {"anim.gif", UTI::gif},
                                {"scan.tiff", UTI::tiff}};
    for (const ImageCase& c : images) {
        const auto payload = StickerBoardCodec::payload(record(Kind::image, "/ignored", {}, {}, QString(c.asset)),
                                                        assets.load(), resolveFile);
        ASSERT_TRUE(payload.has_value()) << c.asset;
        const PinnedImagePayload* image = payload->get<PinnedImagePayload>();
        ASSERT_NE(image, nullptr) << c.asset;
        EXPECT_EQ(image->pasteboardType, c.type) << c.asset << ": the type of the bytes, not of the name";
        EXPECT_EQ(image->data, assets.files.value(c.asset));
        EXPECT_EQ(image->title, QString());
        EXPECT_EQ(image->image.size(), QImage::fromData(image->data).size());
        EXPECT_FALSE(image->image.isNull());
        EXPECT_TRUE(std::holds_alternative<PinnedImagePayload::ImageData>(image->source));
        EXPECT_EQ(image->videoPath, std::nullopt);
    }
    EXPECT_TRUE(resolved.isEmpty()) << "an asset wins over a path";

    struct Case {
        const char* name;
        StickerBoardRecord record;
        bool rebuilt;
    };
    const Case cases[] = {
        {.name = "missing asset", .record = record(Kind::image, {}, {}, {}, "gone.png"), .rebuilt = false},
        {.name = "an asset that is no image",
         .record = record(Kind::image, {}, {}, {}, "broken.png"),
         .rebuilt = false},
        {.name = "image with neither asset nor path", .record = record(Kind::image, {}, {}, {}), .rebuilt = false},
        {.name = "image file", .record = record(Kind::image, "/pictures/cat.png", {}, {}), .rebuilt = true},
        {.name = "video", .record = record(Kind::video, "/videos/a.mp4", {}, {}), .rebuilt = true},
        {.name = "deleted file", .record = record(Kind::file, "/gone", {}, {}), .rebuilt = false},
        {.name = "pdf without a path", .record = record(Kind::pdf, {}, {}, {}), .rebuilt = false},
        {.name = "text without text", .record = record(Kind::text, {}, {}, {}), .rebuilt = false},
        {.name = "link without url", .record = record(Kind::link, {}, {}, "x"), .rebuilt = false},
        {.name = "link with an empty url", .record = record(Kind::link, {}, "", "x"), .rebuilt = false},
        {.name = "link that is no URL",
         .record = record(Kind::link, {}, "http://exa mple.com/%zz", {}),
         .rebuilt = false},
        {.name = "colours that do not parse", .record = record(Kind::color, {}, {}, "hello"), .rebuilt = false},
        {.name = "colours without text", .record = record(Kind::color, {}, {}, {}), .rebuilt = false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StickerBoardCodec::payload(c.record, assets.load(), resolveFile).has_value(), c.rebuilt) << c.name;
    EXPECT_EQ(resolved, (QList<QString>{"/pictures/cat.png", "/videos/a.mp4", "/gone"}));

    StickerBoardRecord text = record(Kind::text, {}, {}, "print(1)");
    text.code = true;
    auto payload = StickerBoardCodec::payload(text, assets.load(), resolveFile);
    ASSERT_TRUE(payload && payload->get<PinnedTextPayload>());
    EXPECT_TRUE(payload->get<PinnedTextPayload>()->isCode);
    EXPECT_EQ(payload->get<PinnedTextPayload>()->title, QString());
    text.code = false;
    EXPECT_FALSE(StickerBoardCodec::payload(text, assets.load(), resolveFile)->get<PinnedTextPayload>()->isCode);

    payload =
        StickerBoardCodec::payload(record(Kind::link, {}, "https://example.com/x", {}), assets.load(), resolveFile);
    ASSERT_TRUE(payload && payload->get<PinnedLinkPayload>());
    EXPECT_EQ(payload->get<PinnedLinkPayload>()->text, QStringLiteral("https://example.com/x"));

    const PinnedColorPayload colors{{PinnedColor(1, 0.5, 0, 1, QStringLiteral("Sun")), PinnedColor(0, 0, 1, 0.5)}};
    payload = StickerBoardCodec::payload(record(Kind::color, {}, {}, colors.text(PinnedColor::Format::hex)),
                                         assets.load(), resolveFile);
    ASSERT_TRUE(payload && payload->get<PinnedColorPayload>());
    EXPECT_EQ(payload->get<PinnedColorPayload>()->colors.size(), 2);
    EXPECT_EQ(payload->get<PinnedColorPayload>()->colors[0].name, QStringLiteral("Sun"));
    EXPECT_EQ(payload->get<PinnedColorPayload>()->text(PinnedColor::Format::hex),
              colors.text(PinnedColor::Format::hex));
}

TEST(StickerBoardCodec, ATextCutWhenPinnedStaysCutThroughEditsAndBackToItsPayload)
{
    // An edit does not make the offered text whole: the note stays a part of
    // it, and its sticker keeps saying so after a restart or a pin from History.
    struct Case {
        const char* name;
        std::optional<qint64> cutAtBytes;
        std::optional<QString> currentText;
    };
    const Case cases[] = {
        {"not cut", std::nullopt, std::nullopt},
        {"cut, as pinned", 262144, std::nullopt},
        {"cut, then edited", 262144, QStringLiteral("shorter now")},
        {"cut, then emptied", 262144, QString()},
    };
    MemoryAssets assets;
    for (const Case& c : cases) {
        PinnedStickerSnapshot snapshot =
            snapshotOf(PinnedTextPayload{QString(1000, u'x'), QStringLiteral("Clipboard"), false, c.cutAtBytes});
        snapshot.text = c.currentText;
        const std::optional<StickerBoardRecord> made = StickerBoardCodec::record(snapshot, assets.store());
        ASSERT_TRUE(made) << c.name;
        EXPECT_EQ(made->cutAtBytes, c.cutAtBytes) << c.name;
        const auto rebuilt =
            StickerBoardCodec::payload(StickerBoardRecord::fromJson(made->toJson()), assets.load(), {});
        ASSERT_TRUE(rebuilt && rebuilt->get<PinnedTextPayload>()) << c.name;
        const PinnedTextPayload& text = *rebuilt->get<PinnedTextPayload>();
        EXPECT_EQ(text.cutAtBytes, c.cutAtBytes) << c.name;
        EXPECT_EQ(text.text, c.currentText.value_or(QString(1000, u'x'))) << c.name;
        EXPECT_EQ(text.title, QStringLiteral("Clipboard")) << c.name;
        // Saved again from its restored sticker, the record is the same.
        EXPECT_EQ(StickerBoardCodec::record(snapshotOf(*rebuilt), assets.store()), made) << c.name;
    }
}

TEST(StickerBoardCodec, AJpegComesBackAsAJpegAndKeepsItsOneAsset)
{
    MemoryAssets assets;
    const PinnedStickerSnapshot pasted = snapshotOf(imageData(encoded("jpeg"), UTI::jpeg));
    const auto first = StickerBoardCodec::record(pasted, assets.store());
    ASSERT_TRUE(first && first->asset);
    const auto rebuilt = StickerBoardCodec::payload(*first, assets.load(), {});
    ASSERT_TRUE(rebuilt.has_value());
    const auto second = StickerBoardCodec::record(snapshotOf(*rebuilt), assets.store());
    ASSERT_TRUE(second && second->asset);
    EXPECT_EQ(assets.extensions, (QList<QString>{"jpg", "jpg"})) << "not stored again as a PNG";
}

}  // namespace
