// What a capture card offers for each kind of delivery, recognised text added
// to it, which pictures are recognised, and which files a card may open.
#include "CoordinatorTestRig.h"
#include "NebrikAnnotation/PngEncoder.h"
#include "NebrikShared/Capture/CaptureCardItems.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Media/VideoFrames.h"
#include "TestSupport/TestSupport.h"

#include <QBuffer>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace NebrikShared;
using namespace NebrikShared::CoordinatorTests;
using Kind = CaptureCardItem::Kind;

namespace {

QByteArray png(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return *NebrikAnnotation::PngEncoder::encode(image);
}

QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    QFile file(folder.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
}

CaptureDelivery imageDelivery(const QByteArray& bytes, std::optional<QString> file)
{
    CaptureDelivery delivery;
    delivery.content = CaptureDelivery::Image{bytes};
    delivery.filePath = std::move(file);
    return delivery;
}

CaptureDelivery mediaDelivery(const QString& path)
{
    CaptureDelivery delivery;
    delivery.content = CaptureDelivery::Media{path};
    delivery.filePath = path;
    return delivery;
}

}  // namespace

TEST(CaptureCardItems, EachKindOfDeliveryGetsItsPictureTitleAndActions)
{
    QTemporaryDir folder;
    const QByteArray shot = png({40, 30});
    const QString saved = writeFile(folder, "Shot 1.png", shot);
    const QString picture = writeFile(folder, "Other.bmp", [] {
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        return bytes;
    }());
    const QString audio = writeFile(folder, "Voice.m4a", "not decoded");
    const QString olderAudio = writeFile(folder, "Older.m4a", "not decoded");
    const QString notes = writeFile(folder, "notes.txt", "text");

    struct Case {
        const char* name;
        CaptureDelivery delivery;
        std::optional<Kind> kind;
        QString title;
        QSize pictureSize;
        bool edits, reveals;
        int waveformSamples;
    };
    const QString screenshotTitle = L(QStringLiteral("menu.screenshot"));
    const Case cases[] = {
        {"PNG with a file", imageDelivery(shot, saved), Kind::image, "Shot 1.png", {40, 30}, true, true, 0},
        {"PNG without a file",
         imageDelivery(shot, std::nullopt),
         Kind::image,
         screenshotTitle,
         {40, 30},
         true,
         false,
         0},
        {"undecodable PNG", imageDelivery("not a png", std::nullopt), std::nullopt, {}, {}, false, false, 0},
        {"the last audio recording", mediaDelivery(audio), Kind::audio, "Voice.m4a", {0, 0}, false, true, 3},
        {"an older audio file", mediaDelivery(olderAudio), Kind::audio, "Older.m4a", {0, 0}, false, true, 0},
        {"another picture file", mediaDelivery(picture), Kind::image, "Other.bmp", {20, 10}, true, true, 0},
        {"another extension", mediaDelivery(notes), std::nullopt, {}, {}, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.audio.last = FinishedAudio{audio, {0.1f, 0.5f, 0.2f}, 4.5};
        int dismissed = 0;
        const auto entry = CaptureCardItems::makeItem(*rig.coordinator, c.delivery, [&] { ++dismissed; });
        ASSERT_EQ(entry.has_value(), c.kind.has_value());
        if (!entry)
            continue;
        EXPECT_EQ(entry->kind, *c.kind);
        EXPECT_EQ(entry->title, c.title);
        EXPECT_EQ(entry->image.size(), c.pictureSize);
        EXPECT_EQ(bool(entry->onEdit), c.edits);
        EXPECT_EQ(bool(entry->onPin), entry->kind != Kind::audio);
        EXPECT_EQ(bool(entry->onReveal), c.reveals);
        EXPECT_EQ(bool(entry->onDelete), c.reveals);
        EXPECT_EQ(entry->waveform.size(), c.waveformSamples);
        EXPECT_EQ(entry->duration, c.waveformSamples ? 4.5 : 0);
        EXPECT_FALSE(entry->onCopyText || entry->onTranslate);
        entry->onCopy();
        if (std::holds_alternative<CaptureDelivery::Image>(c.delivery.content)) {
            EXPECT_EQ(rig.coordinator->services().pasteboard->data("image/png", 1 << 20),
                      std::optional<QByteArray>(shot));  // the PNG, not the file
        }
        if (entry->onOpen)
            entry->onOpen();
        const bool opened = rig.log.events.contains("open " + c.delivery.filePath.value_or(QString()));
        EXPECT_EQ(opened, c.reveals);
        EXPECT_EQ(dismissed, 0);
    }
}

TEST(CaptureCardItems, AVideoCardShowsItsFirstFrameAndHasNoEdit)
{
    QTemporaryDir folder;
    const QString video = folder.filePath("Recording.mp4");
    const auto made = TestSupport::run(QStringLiteral("ffmpeg"),
                                       {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=1280x720:rate=10", "-t",
                                        "0.3", "-pix_fmt", "yuv420p", "-c:v", "libx264", video},
                                       TestSupport::helperTimeoutMs);
    if (!made.finished || made.exitCode != 0 || !Platform::VideoFrames::isAvailable())
        GTEST_SKIP() << "no ffmpeg or video module";
    Rig rig;
    const auto entry = CaptureCardItems::makeItem(*rig.coordinator, mediaDelivery(video), [] {});
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->kind, Kind::video);
    EXPECT_EQ(entry->image.size(), QSize(512, 288));
    EXPECT_FALSE(entry->onEdit);
    entry->onPin();
    const auto stickers = rig.coordinator->pinnedImages().snapshots();
    ASSERT_EQ(stickers.size(), 1);
    EXPECT_EQ(stickers.first().payload.get<PinnedImagePayload>()->videoPath, video);
}

TEST(CaptureCardItems, AMovieWithoutAReadableFrameGetsAFileCard)
{
    QTemporaryDir folder;
    // An MP4 name over bytes no decoder reads, and an empty one.
    for (const QByteArray& bytes : {QByteArray("\0\0\0\x18"
                                               "ftypmp42 not a movie at all",
                                               31),
                                    QByteArray()}) {
        const QString video = writeFile(folder, QStringLiteral("Broken %1.mp4").arg(bytes.size()), bytes);
        Rig rig;
        const auto entry = CaptureCardItems::makeItem(*rig.coordinator, mediaDelivery(video), [] {});
        ASSERT_TRUE(entry) << bytes.size();
        EXPECT_EQ(entry->kind, Kind::video);
        EXPECT_TRUE(entry->image.isNull());
        EXPECT_EQ(entry->title, QFileInfo(video).fileName());
        EXPECT_FALSE(entry->onPin);
        EXPECT_FALSE(entry->onEdit);
        EXPECT_TRUE(entry->onCopy && entry->onReveal && entry->onDelete);
    }
}

TEST(CaptureCardItems, DeletingDismissesOnlyWhenTheFileWasMoved)
{
    QTemporaryDir folder;
    const QString saved = writeFile(folder, "Shot.png", png({4, 4}));
    for (const bool moves : {true, false}) {
        Rig rig;
        rig.trashMoves = moves;
        int dismissed = 0;
        auto entry =
            CaptureCardItems::makeItem(*rig.coordinator, imageDelivery(png({4, 4}), saved), [&] { ++dismissed; });
        entry->onDelete();
        EXPECT_EQ(dismissed, moves ? 1 : 0);
        EXPECT_EQ(rig.log.events.size(), moves ? 2 : 1);
    }
}

TEST(CaptureCardItems, RecognitionRunsUpToThePixelCeiling)
{
    struct Case {
        QSize size;
        bool recognised;
    };
    const Case cases[] = {{{6000, 5000}, true}, {{6001, 5000}, false}, {{1, 1}, true}, {{0, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        // One bit a pixel keeps the big cases small.
        const QImage image = c.size.isEmpty() ? QImage() : QImage(c.size, QImage::Format_Mono);
        EXPECT_EQ(CaptureCardItems::isWorthRecognizing(image), c.recognised);
    }
}

TEST(CaptureCardItems, RecognisedTextAddsCopyTextTrimmedAndTranslateOnlyWhenAvailableAndEditable)
{
    QTemporaryDir folder;
    const QString audio = writeFile(folder, "Voice.m4a", "x");
    struct Case {
        const char* name;
        bool available;
        bool audioCard;
        QString text;
        bool addsActions;
        bool translates;
    };
    const Case cases[] = {
        {"text, available", true, false, "  Invoice 4711\n", true, true},
        {"text, unavailable", false, false, "Invoice 4711", true, false},
        {"no edit action", true, true, "Invoice 4711", true, false},
        {"blank", true, false, " \n\t \n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.translationAvailable = c.available;
        const CaptureDelivery delivery =
            c.audioCard ? mediaDelivery(audio) : imageDelivery(png({30, 20}), std::nullopt);
        const auto entry = CaptureCardItems::makeItem(*rig.coordinator, delivery, [] {});
        ASSERT_TRUE(entry);
        const auto updated = CaptureCardItems::addingRecognizedText(*rig.coordinator, *entry, c.text, [] {});
        ASSERT_EQ(updated.has_value(), c.addsActions);
        if (!updated)
            continue;
        EXPECT_EQ(bool(updated->onTranslate), c.translates);
        updated->onCopyText();
        EXPECT_EQ(QString::fromUtf8(*rig.coordinator->services().pasteboard->data("text/plain", 1000)), "Invoice 4711");
        EXPECT_TRUE(rig.log.events.last().startsWith("toast "));
    }
}

TEST(CaptureCardItems, ACardOpensOnlyPlainFiles)
{
    QTemporaryDir folder;
    const QString plain = writeFile(folder, "Shot.png", "x");
    const QString script = writeFile(folder, "run.sh", "#!/bin/sh\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString entry = writeFile(folder, "App.Desktop", "[Desktop Entry]\nExec=true\n");
    const QString link = folder.filePath("link.png");
    QFile::link(script, link);
    EXPECT_TRUE(canOpenCapturedFile(plain));
    EXPECT_FALSE(canOpenCapturedFile(script));
    EXPECT_FALSE(canOpenCapturedFile(entry));
    EXPECT_FALSE(canOpenCapturedFile(link));
    EXPECT_FALSE(canOpenCapturedFile(folder.path()));
    EXPECT_FALSE(canOpenCapturedFile(folder.filePath("missing.png")));
}
