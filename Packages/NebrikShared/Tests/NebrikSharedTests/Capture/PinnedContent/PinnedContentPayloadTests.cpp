// What a payload says about itself (title, minimum size, what a sticker may do
// with it) and what copying it puts on a pasteboard.
#include "NebrikCore/Models/UTI.h"
#include "NebrikPasteboard/ClipboardRepresentations.h"
#include "NebrikPasteboard/OwnPasteboardLedger.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImagePayloadResolver.h"
#include "PinnedImageFixtures.h"
#include "Platform/Bundle/MainBundle.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using namespace NebrikCore;
using namespace NebrikPasteboard;

namespace {

using TestSupport::PrintTo;

PinnedImagePayload imagePayload(const QByteArray& data, const QString& type = UTI::png)
{
    return PinnedImagePayload{*PinnedImagePayloadResolver::image(data), data, type, QStringLiteral("Pasted image")};
}

PinnedImagePayload videoPayload()
{
    PinnedImagePayload payload = imagePayload(PinnedImageFixtures::png(4, 4));
    payload.title = QStringLiteral("clip.mov");
    payload.source = PinnedImagePayload::ImageFile{QStringLiteral("/videos/clip.mov")};
    payload.videoPath = QStringLiteral("/videos/clip.mov");
    return payload;
}

struct PayloadCase {
    const char* name;
    PinnedContentPayload payload;
    PinnedContentPayload::Kind kind;
    QString title;
    QSizeF minimumSize;
    bool transforms, saves, edits;
};

std::vector<PayloadCase> payloadCases()
{
    using Kind = PinnedContentPayload::Kind;
    const QSizeF standard(160, 90);
    const PinnedColorPayload colors{{PinnedColor(1, 0, 0, 1)}};
    return {
        {"stillImage", imagePayload(PinnedImageFixtures::png(4, 4)), Kind::image, "Pasted image", standard, true, true,
         true},
        {"animatedGif", imagePayload(PinnedImageFixtures::gif(2), UTI::gif), Kind::image, "Pasted image", standard,
         true, true, false},
        {"oneFrameGif", imagePayload(PinnedImageFixtures::gif(1), UTI::gif), Kind::image, "Pasted image", standard,
         true, true, true},
        {"video", videoPayload(), Kind::image, "clip.mov", standard, false, true, false},
        {"text", PinnedTextPayload{"let x = 1", "Snippet", true}, Kind::text, "Snippet", standard, false, false, false},
        {"file", PinnedFilePayload{"/home/a/Report.final.docx"}, Kind::file, "Report.final.docx", standard, false,
         false, false},
        {"pdf", PinnedPDFPayload{"/home/a/paper.pdf"}, Kind::pdf, "paper.pdf", standard, false, false, false},
        {"folderWithTrailingSlash", PinnedFilePayload{"/home/a/Folder/"}, Kind::file, "Folder", standard, false, false,
         false},
        {"linkWithHost", PinnedLinkPayload{QUrl("https://example.com/a/b?c=d"), "see this"}, Kind::link, "example.com",
         standard, false, false, false},
        {"mailLinkHasNoHost", PinnedLinkPayload{QUrl("mailto:someone@example.com"), "write to me"}, Kind::link,
         "write to me", standard, false, false, false},
        {"audio", PinnedAudioPayload{"/music/song.mp3"}, Kind::audio, "song.mp3", {240, 96}, false, false, false},
        {"document", PinnedDocumentPayload{"/docs/sheet.xlsx"}, Kind::document, "sheet.xlsx", standard, false, false,
         false},
        {"color", colors, Kind::color, "#FF0000", {72, 72}, false, false, false},
    };
}

class PinnedContentPayloads : public ::testing::TestWithParam<PayloadCase> {};

}  // namespace

TEST_P(PinnedContentPayloads, TitleSizeAndAbilities)
{
    const PayloadCase& c = GetParam();
    EXPECT_EQ(c.payload.kind(), c.kind);
    EXPECT_EQ(c.payload.title(), c.title);
    EXPECT_EQ(c.payload.minimumStickerSize(), c.minimumSize);
    EXPECT_EQ(c.payload.allowsImageTransforms(), c.transforms);
    EXPECT_EQ(c.payload.allowsSaveToFile(), c.saves);
    EXPECT_EQ(c.payload.allowsAnnotationEditing(), c.edits);
}

INSTANTIATE_TEST_SUITE_P(Table, PinnedContentPayloads, ::testing::ValuesIn(payloadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PinnedContentPayload, KindsAreNamedInTagOrder)
{
    QStringList raws;
    for (PinnedContentPayload::Kind kind : PinnedContentPayloadKinds::allCases()) {
        raws.append(PinnedContentPayloadKinds::toRaw(kind));
        EXPECT_EQ(PinnedContentPayloadKinds::fromRaw(raws.last()), kind);
        EXPECT_EQ(int(kind), raws.size() - 1);
    }
    EXPECT_EQ(raws, (QStringList{"image", "text", "file", "pdf", "link", "audio", "document", "color"}));
}

TEST(PinnedContentPayload, ImageSourcesAreEqualByCaseAndPath)
{
    using Source = PinnedImagePayload::Source;
    EXPECT_EQ(Source(PinnedImagePayload::ImageFile{"/a.png"}), Source(PinnedImagePayload::ImageFile{"/a.png"}));
    EXPECT_NE(Source(PinnedImagePayload::ImageFile{"/a.png"}), Source(PinnedImagePayload::ImageFile{"/b.png"}));
    EXPECT_NE(Source(PinnedImagePayload::ImageFile{""}), Source(PinnedImagePayload::ImageData{}));
    EXPECT_EQ(Source(PinnedImagePayload::ImageData{}), Source(PinnedImagePayload::ImageData{}));
}

namespace {

class PinnedPayloadCopy : public ::testing::Test {
protected:
    void SetUp() override { Platform::MainBundle::setIdentifierForTesting(QStringLiteral("app.nebrik.stikto")); }

    // The content after the copy, by type identifier.
    Representations copied(const PinnedContentPayload& payload, Platform::Pasteboard& pasteboard)
    {
        payload.copyToPasteboard(pasteboard);
        return ClipboardRepresentations::read(pasteboard);
    }

    static std::optional<QByteArray> dataOf(const Representations& content, const QString& uti)
    {
        if (const Representation* found = firstOfType(content, uti))
            return found->data;
        return std::nullopt;
    }
};

}  // namespace

TEST_F(PinnedPayloadCopy, EachKindWritesWhatAPersonWouldPaste)
{
    Platform::Pasteboard& board = Platform::Pasteboard::withName(QStringLiteral("sticker-copy-test"));
    struct Row {
        const char* name;
        PinnedContentPayload payload;
        QString uti;
        QByteArray data;
    };
    const Row rows[] = {
        {"text", PinnedTextPayload{"print(1)", "t", true}, UTI::plainText, "print(1)"},
        {"link", PinnedLinkPayload{QUrl("https://example.com/a b"), "x"}, UTI::plainText, "https://example.com/a%20b"},
        {"colors",
         PinnedColorPayload{
             {PinnedColor(1, 0, 0, 1), PinnedColor(0, 1, 0, 1, QStringLiteral("Leaf")), PinnedColor(0, 0, 1, 0.5)}},
         UTI::plainText, "#FF0000\nLeaf: #00FF00\n#0000FF80"},
        {"file", PinnedFilePayload{"/tmp/some file.txt"}, UTI::fileURL, "file:///tmp/some%20file.txt"},
        {"audio", PinnedAudioPayload{"/tmp/a.mp3"}, UTI::fileURL, "file:///tmp/a.mp3"},
        // A video copies as its file, not as its first frame.
        {"video", videoPayload(), UTI::fileURL, "file:///videos/clip.mov"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Representations content = copied(row.payload, board);
        EXPECT_EQ(dataOf(content, row.uti), row.data);
        EXPECT_FALSE(dataOf(content, UTI::png).has_value());
        EXPECT_EQ(dataOf(content, UTI::source), QByteArray("app.nebrik.stikto"));
    }
}

TEST_F(PinnedPayloadCopy, AStillImageCopiesItsOwnBytesAndIsRegisteredOnlyOnTheGeneralPasteboard)
{
    const QByteArray jpeg = PinnedImageFixtures::encoded(PinnedImageFixtures::quartered(8, 6), "jpeg");
    const PinnedContentPayload payload = imagePayload(jpeg, UTI::jpeg);

    Platform::Pasteboard& privateBoard = Platform::Pasteboard::withName(QStringLiteral("sticker-copy-image"));
    // Change counts are per pasteboard: the general one may have registered the
    // same number before.
    OwnPasteboardLedger::shared().forget(privateBoard.changeCount() + 1);
    const Representations content = copied(payload, privateBoard);
    EXPECT_EQ(dataOf(content, UTI::jpeg), jpeg);
    EXPECT_FALSE(dataOf(content, UTI::png).has_value());
    EXPECT_FALSE(dataOf(content, UTI::fileURL).has_value());
    EXPECT_EQ(dataOf(content, UTI::source), QByteArray("app.nebrik.stikto"));
    EXPECT_FALSE(OwnPasteboardLedger::shared().kind(privateBoard.changeCount()).has_value());

    Platform::Pasteboard& general = Platform::Pasteboard::general();
    payload.copyToPasteboard(general);
    EXPECT_EQ(OwnPasteboardLedger::shared().kind(general.changeCount()), OwnPasteboardWrite::derived);
    EXPECT_EQ(dataOf(ClipboardRepresentations::read(general), UTI::jpeg), jpeg);
}
