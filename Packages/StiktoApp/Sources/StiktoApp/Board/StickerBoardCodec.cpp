#include "StiktoApp/Board/StickerBoardCodec.h"

#include "NebrikCore/Models/UTI.h"
#include "NebrikShared/Capture/PinnedContent/Color/PinnedColorParser.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImagePayloadResolver.h"
#include "Platform/Enum/Overloaded.h"

#include <QBuffer>
#include <QImageReader>
#include <QStringDecoder>
#include <QUrl>
#include <variant>

namespace StiktoApp::StickerBoardCodec {

using namespace NebrikShared;
namespace UTI = NebrikCore::UTI;
using Kind = StickerBoardRecord::Kind;

namespace {

using Platform::Overloaded;

QString preferredExtension(const PinnedImagePayload& image)
{
    if (image.pasteboardType == UTI::jpeg)
        return QStringLiteral("jpg");
    if (image.pasteboardType == UTI::gif)
        return QStringLiteral("gif");
    if (image.pasteboardType == UTI::tiff)
        return QStringLiteral("tiff");
    return QStringLiteral("png");
}

// The pasteboard type of the format the bytes are in, whatever the asset's name
// says: a JPEG handed back as PNG would be written to the clipboard under the
// wrong type and stored again under a second name at the next save.
QString pasteboardType(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format == "png")
        return UTI::png;
    if (format == "jpeg" || format == "jpg")
        return UTI::jpeg;
    if (format == "gif")
        return UTI::gif;
    if (format == "tiff" || format == "tif")
        return UTI::tiff;
    return UTI::image;
}

}  // namespace

std::optional<StickerBoardRecord> record(const PinnedStickerSnapshot& snapshot, const StoreAsset& storeAsset)
{
    StickerBoardRecord made;
    made.frame = {snapshot.frame.x(), snapshot.frame.y(), snapshot.frame.width(), snapshot.frame.height()};
    made.opacity = snapshot.opacity;
    const bool ok =
        std::visit(Overloaded{
                       [&](const PinnedImagePayload& image) {
                           if (image.videoPath) {
                               made.kind = Kind::video;
                               made.path = *image.videoPath;
                               return true;
                           }
                           made.kind = Kind::image;
                           made.title = image.title;
                           if (const auto* file = std::get_if<PinnedImagePayload::ImageFile>(&image.source)) {
                               made.path = file->path;
                               return true;
                           }
                           made.asset = storeAsset(image.data, assetExtension(image));
                           return made.asset.has_value();
                       },
                       [&](const PinnedTextPayload& text) {
                           made.kind = Kind::text;
                           made.text = snapshot.text.value_or(text.text);
                           made.title = text.title;
                           made.cutAtBytes = text.cutAtBytes;
                           return true;
                       },
                       [&](const PinnedFilePayload& file) {
                           made.kind = Kind::file;
                           made.path = file.path;
                           return true;
                       },
                       [&](const PinnedPDFPayload& pdf) {
                           made.kind = Kind::pdf;
                           made.path = pdf.path;
                           return true;
                       },
                       [&](const PinnedAudioPayload& audio) {
                           made.kind = Kind::audio;
                           made.path = audio.path;
                           return true;
                       },
                       [&](const PinnedDocumentPayload& document) {
                           made.kind = Kind::document;
                           made.path = document.path;
                           return true;
                       },
                       [&](const PinnedLinkPayload& link) {
                           made.kind = Kind::link;
                           made.url = link.url.toString(QUrl::FullyEncoded);
                           made.text = link.text;
                           return true;
                       },
                       [&](const PinnedColorPayload& colors) {
                           made.kind = Kind::color;
                           made.text = colors.text(PinnedColor::Format::hex);
                           return true;
                       },
                   },
                   snapshot.payload.value);
    if (!ok)
        return std::nullopt;
    made.adopt(snapshot.state, snapshot.isVisible);
    return made;
}

QString assetExtension(const PinnedImagePayload& image)
{
    return preferredExtension(image);
}

std::optional<QList<StickerBoardRecord>> records(const QList<PinnedStickerSnapshot>& snapshots,
                                                 const StoreAsset& storeAsset)
{
    QList<StickerBoardRecord> made;
    made.reserve(snapshots.size());
    for (const PinnedStickerSnapshot& snapshot : snapshots) {
        std::optional<StickerBoardRecord> one = record(snapshot, storeAsset);
        if (!one)
            return std::nullopt;
        made.append(std::move(*one));
    }
    return made;
}

std::optional<PinnedContentPayload> payload(const StickerBoardRecord& stored, const LoadAsset& loadAsset,
                                            const ResolveFile& resolveFile, int maxImagePixel)
{
    // A text kept apart that was not read back with its file is read now.
    StickerBoardRecord record = stored;
    // Bytes that are not UTF-8 are no text of ours: nothing is made of them
    // (read leniently, the text saved again would replace the file's bytes).
    if (!record.text && record.textAsset)
        if (const std::optional<QByteArray> bytes = loadAsset(*record.textAsset)) {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            QString text = decoder.decode(*bytes);
            if (!decoder.hasError())
                record.text = std::move(text);
        }
    const auto fromFile = [&]() -> std::optional<PinnedContentPayload> {
        if (!record.path)
            return std::nullopt;
        return resolveFile(*record.path);
    };
    switch (record.kind) {
    case Kind::image: {
        if (!record.asset)
            return fromFile();
        const std::optional<QByteArray> bytes = loadAsset(*record.asset);
        if (!bytes)
            return std::nullopt;
        const std::optional<QImage> image = PinnedImagePayloadResolver::image(*bytes, maxImagePixel);
        if (!image)
            return std::nullopt;
        return PinnedImagePayload{*image, *bytes, pasteboardType(*bytes), record.title.value_or(QString()),
                                  PinnedImagePayload::ImageData{}};
    }
    case Kind::video:
    case Kind::file:
    case Kind::pdf:
    case Kind::audio:
    case Kind::document: return fromFile();
    case Kind::text:
        if (!record.text)
            return std::nullopt;
        return PinnedTextPayload{*record.text, record.title.value_or(QString()), record.code == true,
                                 record.cutAtBytes};
    case Kind::link: {
        if (!record.url || record.url->isEmpty())
            return std::nullopt;
        const QUrl url(*record.url, QUrl::StrictMode);
        if (!url.isValid())
            return std::nullopt;
        return PinnedLinkPayload{url, record.text.value_or(*record.url)};
    }
    case Kind::color: {
        if (!record.text)
            return std::nullopt;
        std::optional<PinnedColorPayload> colors = PinnedColorParser::payload(*record.text);
        if (!colors)
            return std::nullopt;
        return PinnedContentPayload(std::move(*colors));
    }
    }
    return std::nullopt;
}

}  // namespace StiktoApp::StickerBoardCodec
