#include "StiktoApp/Pinning/Queue/PinSourceResolver.h"

#include "NebrikCore/FileURL/FileURLPathDecoder.h"
#include "NebrikCore/Models/ClipKind.h"
#include "NebrikCore/Models/ClipSubkind.h"
#include "NebrikCore/Models/PlainTextDecoding.h"
#include "NebrikCore/Models/UTI.h"
#include "NebrikPasteboard/ClipboardRepresentations.h"
#include "NebrikPasteboard/PasteboardMimeTypes.h"
#include "NebrikPasteboard/PasteboardReader.h"
#include "NebrikShared/Capture/PinnedContent/Color/PinnedColorParser.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedColor.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPath.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayloadResolver.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImagePayloadResolver.h"
#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "NebrikShared/Shared/System/SecurityScopedFileAccess.h"
#include "Platform/Files/RegularFile.h"
#include "Platform/Text/UnicodeText.h"
#include "StiktoApp/AppLifecycle/LogCategory.h"
#include "StiktoApp/Pinning/Journal/FileLooks.h"

#include <QBuffer>
#include <QColor>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeDatabase>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace StiktoApp::PinSourceResolver {

using namespace NebrikShared;
namespace UTI = NebrikCore::UTI;
using NebrikCore::Representations;

namespace {

QString lowercasedExtension(const QString& path)
{
    return Platform::UnicodeText::lowercased(PinnedContentPath::pathExtension(path));
}

// The system's type database, by extension alone: the file is not opened.
QMimeType mimeTypeForExtension(const QString& extension)
{
    if (extension.isEmpty())
        return {};
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension);
    return type.isDefault() ? QMimeType() : type;
}

bool isImageType(const QString& extension)
{
    const QMimeType type = mimeTypeForExtension(extension);
    return type.isValid() && type.name().startsWith(QLatin1String("image/"));
}

bool isSourceText(const QString& extension)
{
    if (sourceExtensions().contains(extension))
        return true;
    const QMimeType type = mimeTypeForExtension(extension);
    return type.isValid() && type.inherits(QStringLiteral("text/plain"));
}

bool isVectorFormat(const QByteArray& format)
{
    return format == "svg" || format == "svgz";
}

// Decoded upright; a raster image capped at maxDecodedPixel on its longer
// side, a drawing rasterised at twice its size within the same cap; kept as PNG.
std::optional<PinnedImagePayload> pngPayload(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    if (natural.isValid() && !natural.isEmpty()) {
        const double longer = std::max(natural.width(), natural.height());
        const double scale = isVectorFormat(reader.format()) ? std::min(maxDecodedPixel / longer, 2.0)
                                                             : std::min(maxDecodedPixel / longer, 1.0);
        if (scale != 1.0)
            reader.setScaledSize(QSize(std::max(1, int(std::lround(natural.width() * scale))),
                                       std::max(1, int(std::lround(natural.height() * scale)))));
    }
    QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return std::nullopt;
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (!QImageWriter(&out, "png").write(image))
        return std::nullopt;
    PinnedImagePayload payload;
    payload.image = std::move(image);
    payload.data = std::move(png);
    payload.pasteboardType = UTI::png;
    return payload;
}

std::optional<PinnedImagePayload> extendedImagePayload(const QString& path)
{
    const auto bytes = Platform::RegularFile::readPrefix(path, PinnedImagePayloadResolver::maxImageFileBytes + 1);
    if (!bytes || bytes->isEmpty() || bytes->size() > PinnedImagePayloadResolver::maxImageFileBytes)
        return std::nullopt;
    std::optional<PinnedImagePayload> payload = pngPayload(*bytes);
    if (!payload)
        return std::nullopt;
    payload->title = PinnedContentPath::lastPathComponent(path);
    payload->source = PinnedImagePayload::ImageFile{path};
    return payload;
}

// A picture offered under a MIME type of its own (image/bmp, image/webp: the
// clipboard's table has no entry for them).
bool isOtherPicture(const NebrikCore::Representation& one)
{
    return one.uti.startsWith(QLatin1String("image/")) && !one.data.isEmpty();
}

// Whether a decoder knows the bytes as a picture, from their header alone: not
// one of no pixels (a size is not told by every decoder).
bool hasReadableHeader(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return false;
    const QSize size = reader.size();
    return !size.isValid() || !size.isEmpty();
}

// The first picture of another type that decodes, as PNG.
std::optional<PinnedImagePayload> otherPicturePayload(const Representations& representations)
{
    for (const NebrikCore::Representation& one : representations) {
        if (!isOtherPicture(one))
            continue;
        std::optional<PinnedImagePayload> payload = pngPayload(one.data);
        if (!payload)
            continue;
        payload->title =
            NebrikPasteboard::PasteboardReader::preview(NebrikCore::ClipKind::image, std::nullopt,
                                                        Representations{{UTI::png, payload->data}}, std::nullopt);
        payload->source = PinnedImagePayload::ImageData{};
        return payload;
    }
    return std::nullopt;
}

// The picture the shared resolver decodes for an offer of pictures, as it picks it.
const NebrikCore::Representation* sharedPicture(const Representations& representations)
{
    for (const QString& type : {UTI::png, UTI::tiff, UTI::jpeg, UTI::gif, UTI::image})
        if (const NebrikCore::Representation* found = NebrikCore::firstOfType(representations, type))
            return found;
    const auto any = std::find_if(representations.begin(), representations.end(),
                                  [](const NebrikCore::Representation& r) { return UTI::isImage(r.uti); });
    return any == representations.end() ? nullptr : &*any;
}

// The text in the encoding its bytes show: UTF-8, or UTF-16/32 with a
// byte-order mark. Nothing for anything else.
std::optional<QString> decodeText(const QByteArray& bytes)
{
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
    if (marked && *marked != QStringConverter::Utf8) {
        QStringDecoder decoder(*marked);
        QString text = decoder.decode(bytes);
        if (decoder.hasError())
            return std::nullopt;
        return text;
    }
    const QByteArrayView body = bytes.startsWith("\xEF\xBB\xBF") ? QByteArrayView(bytes).sliced(3) : bytes;
    return Platform::UnicodeText::decodeUtf8Strict(body);
}

std::optional<PinnedTextPayload> sourceTextPayload(const QString& path)
{
    const auto bytes = Platform::RegularFile::readPrefix(path, maxSourceTextBytes + 1);
    if (!bytes || bytes->isEmpty() || bytes->size() > maxSourceTextBytes)
        return std::nullopt;
    const std::optional<QString> text = decodeText(*bytes);
    if (!text || Platform::UnicodeText::isBlank(*text))
        return std::nullopt;
    const QString title = PinnedContentPath::lastPathComponent(path);
    return PinnedTextPayload{*text, title, isCode(*text, title)};
}

// Runs while access to the path is open.
std::optional<PinnedContentPayload> payloadLocked(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    // Opening a FIFO blocks until a writer comes, a device may act on open, and
    // the pseudo file systems have no bounded reads: such a file is never
    // opened nor pinned, whatever its name promises.
    if (const QString refused = Platform::RegularFile::refusalReason(path); !refused.isEmpty()) {
        qCInfo(lcApp).noquote() << "not pinned:" << NebrikShared::LaunchDiagnostics::escapeControlCharacters(path)
                                << "is" << refused;
        return std::nullopt;
    }
    if (!info.isDir() && !Platform::RegularFile::isRegularFile(path))
        return std::nullopt;
    const QString extension = lowercasedExtension(path);
    if (!sharedImageExtensions().contains(extension) &&
        (UTI::isImageFileExtension(extension) || isImageType(extension))) {
        if (auto image = extendedImagePayload(path))
            return PinnedContentPayload(std::move(*image));
    }
    if (documentExtensions().contains(extension))
        return PinnedContentPayload(PinnedDocumentPayload{path});
    if (!UTI::isPlainTextFileExtension(extension) && isSourceText(extension)) {
        if (auto text = sourceTextPayload(path))
            return PinnedContentPayload(std::move(*text));
    }
    if (auto shared = PinnedContentPayloadResolver::payloadForSingleFilePath(path))
        return refined(std::move(*shared));
    return std::nullopt;
}

bool hasFileURLs(const Representations& representations)
{
    return std::any_of(representations.begin(), representations.end(), [](const NebrikCore::Representation& r) {
        return r.uti == UTI::fileURL || r.uti == UTI::filenamesPboardType;
    });
}

// The X11 colour type: red, green, blue and alpha as 16-bit native-endian integers.
std::optional<PinnedColor> colorObject(const Representations& representations)
{
    const NebrikCore::Representation* color = NebrikCore::firstOfType(representations, UTI::color);
    if (!color || color->data.size() != 8)
        return std::nullopt;
    quint16 channels[4];
    std::memcpy(channels, color->data.constData(), sizeof channels);
    return PinnedColor::fromColor(QColor::fromRgba64(channels[0], channels[1], channels[2], channels[3]));
}

bool hasWhitespace(QStringView text)
{
    for (const char32_t c : text.toUcs4())
        if (Platform::UnicodeText::isWhitespaceOrNewline(c))
            return true;
    return false;
}

}  // namespace

const QSet<QString>& sharedImageExtensions()
{
    static const QSet<QString> set{"png", "jpg", "jpeg", "gif", "tiff", "tif", "bmp", "webp", "heic", "heif", "ico"};
    return set;
}

const QSet<QString>& documentExtensions()
{
    static const QSet<QString> set{"doc",  "docx", "dot", "dotx",       "rtf", "rtfd", "odt", "pages", "xls",
                                   "xlsx", "xlsm", "ods", "numbers",    "ppt", "pptx", "pps", "ppsx",  "odp",
                                   "key",  "html", "htm", "webarchive", "ttf", "otf",  "ttc", "usdz",  "reality"};
    return set;
}

const QSet<QString>& sourceExtensions()
{
    static const QSet<QString> set{"swift",  "m",    "mm",     "h",     "hpp",  "c",    "cc",   "cpp", "cs",
                                   "java",   "kt",   "kts",    "scala", "go",   "rs",   "py",   "rb",  "php",
                                   "pl",     "lua",  "r",      "dart",  "js",   "mjs",  "cjs",  "ts",  "tsx",
                                   "jsx",    "vue",  "svelte", "css",   "scss", "less", "sql",  "sh",  "bash",
                                   "zsh",    "fish", "ps1",    "toml",  "ini",  "cfg",  "conf", "env", "properties",
                                   "gradle", "diff", "patch",  "tex",   "srt",  "vtt"};
    return set;
}

const QSet<QString>& subtitleExtensions()
{
    static const QSet<QString> set{"srt", "vtt"};
    return set;
}

const QSet<QString>& codeDataExtensions()
{
    static const QSet<QString> set{"json", "xml", "yml", "yaml"};
    return set;
}

const QStringList& acceptedDragTypes()
{
    static const QStringList types{UTI::fileURL, UTI::url,  UTI::plainText, UTI::png,  UTI::tiff,
                                   UTI::rtf,     UTI::html, UTI::color,     UTI::jpeg, UTI::gif};
    return types;
}

QList<PinnedContentPayload> payloads(const Platform::Pasteboard& pasteboard)
{
    return payloads(NebrikPasteboard::ClipboardRepresentations::read(pasteboard));
}

QList<PinnedContentPayload> payloads(const Representations& representations)
{
    if (hasFileURLs(representations)) {
        QList<PinnedContentPayload> out;
        for (const QString& path : NebrikCore::FileURLPathDecoder::paths(representations))
            if (auto one = payloadForFile(path))
                out.append(std::move(*one));
        return out;
    }
    if (const std::optional<PinnedColor> color = colorObject(representations))
        return {PinnedColorPayload{{*color}}};
    if (const std::optional<QString> text = NebrikCore::PlainTextDecoding::text(representations)) {
        if (auto colors = PinnedColorParser::payload(*text))
            return {std::move(*colors)};
    }
    QList<PinnedContentPayload> shared = PinnedContentPayloadResolver::payloads(representations);
    if (!shared.isEmpty()) {
        for (PinnedContentPayload& one : shared)
            one = refined(std::move(one));
        return shared;
    }
    if (auto picture = otherPicturePayload(representations))
        return {PinnedContentPayload(std::move(*picture))};
    if (const NebrikCore::Representation* link = NebrikCore::firstOfType(representations, UTI::url)) {
        const QUrl url(QString::fromUtf8(link->data), QUrl::StrictMode);
        if (auto payload = webPayload(url, url.toString(QUrl::FullyEncoded)))
            return {std::move(*payload)};
    }
    return {};
}

bool mayGivePayloads(const Representations& representations)
{
    if (hasFileURLs(representations)) {
        const QStringList paths = NebrikCore::FileURLPathDecoder::paths(representations);
        // Looked at off this thread (the caller's may be the event loop's): a
        // file that does not answer within the bound is taken, and waits in
        // its turn as a stalled read does.
        const QList<std::optional<FileLooks::Look>> looks = FileLooks::look(paths);
        return std::any_of(looks.begin(), looks.end(), [](const std::optional<FileLooks::Look>& look) {
            return !look || (look->there && look->refusal.isEmpty());
        });
    }
    if (colorObject(representations))
        return true;
    // A MIME type outside the pasteboard's table keeps its own name ("a/b"):
    // nothing here pins it but a picture's.
    return std::any_of(representations.begin(), representations.end(), [](const NebrikCore::Representation& r) {
        return isOtherPicture(r) ||
               (!r.data.isEmpty() && !r.uti.contains(u'/') && !UTI::metadataMarkers().contains(r.uti) &&
                !UTI::doNotRecordMarkers().contains(r.uti));
    });
}

bool mayShow(const Representations& offer)
{
    if (hasFileURLs(offer) || colorObject(offer))
        return true;
    // The shared resolver pins an offer with a picture of its table as that
    // picture, or as nothing.
    if (const NebrikCore::Representation* picture = sharedPicture(offer))
        return hasReadableHeader(picture->data);
    if (!std::any_of(offer.begin(), offer.end(), isOtherPicture))
        return true;
    // Pictures of other types: one a decoder knows, or something else that pins.
    return std::any_of(offer.begin(), offer.end(), [](const NebrikCore::Representation& r) {
        if (isOtherPicture(r))
            return hasReadableHeader(r.data);
        return !r.data.isEmpty() && !r.uti.contains(u'/') && !UTI::metadataMarkers().contains(r.uti) &&
               !UTI::doNotRecordMarkers().contains(r.uti);
    });
}

QStringList pictureTypes(const Representations& offer)
{
    QStringList types;
    for (const NebrikCore::Representation& one : offer) {
        const QString type = one.uti.contains(u'/')
                                 ? one.uti
                                 : NebrikPasteboard::PasteboardMimeTypes::mimeType(one.uti).value_or(one.uti);
        if ((UTI::isImage(one.uti) || isOtherPicture(one)) && !types.contains(type))
            types.append(type);
    }
    return types;
}

Representations bounded(Representations representations)
{
    for (qsizetype i = representations.size() - 1; i >= 0; --i) {
        NebrikCore::Representation& one = representations[i];
        if (UTI::isImage(one.uti) || isOtherPicture(one)) {
            if (one.data.size() > PinnedImagePayloadResolver::maxImageFileBytes) {
                qCInfo(lcApp).noquote() << "an image of" << one.data.size() << "bytes on offer is not pinned";
                representations.removeAt(i);
            }
        } else if (one.uti == UTI::plainText || one.uti == UTI::text || one.uti == UTI::html || one.uti == UTI::rtf) {
            if (one.data.size() > maxSourceTextBytes) {
                qsizetype end = maxSourceTextBytes;
                // Back to the first byte of a UTF-8 sequence.
                while (end > 0 && (quint8(one.data[end]) & 0xC0) == 0x80)
                    --end;
                qCInfo(lcApp).noquote() << "text of" << one.data.size() << "bytes on offer: only its first" << end
                                        << "bytes are pinned";
                one.data.truncate(end);
            }
        } else if (one.uti == UTI::utf16PlainText && one.data.size() > 2 * maxSourceTextBytes) {
            qsizetype end = 2 * maxSourceTextBytes;
            qCInfo(lcApp).noquote() << "text of" << one.data.size() << "bytes on offer: only its first" << end
                                    << "bytes are pinned";
            one.data.truncate(end);
        }
    }
    return representations;
}

QList<PinnedContentPayload> boundedPayloads(const Representations& representations)
{
    const Representations kept = bounded(representations);
    // The texts of the offers the bound cut, as they are pinned. Only
    // pictures leave the list, so the other offers stand in the same order.
    QList<QString> cut;
    const auto isText = [](const NebrikCore::Representation& one) {
        return !UTI::isImage(one.uti) && !isOtherPicture(one);
    };
    auto original = representations.cbegin();
    for (const NebrikCore::Representation& one : kept) {
        if (!isText(one))
            continue;
        while (original != representations.cend() && !isText(*original))
            ++original;
        if (original == representations.cend())
            break;
        if (one.data.size() < original->data.size()) {
            if (one.uti == UTI::plainText || one.uti == UTI::text)
                cut.append(QString::fromUtf8(one.data));
            else if (one.uti == UTI::utf16PlainText)
                cut.append(
                    QString::fromUtf16(reinterpret_cast<const char16_t*>(one.data.constData()), one.data.size() / 2));
        }
        ++original;
    }
    QList<PinnedContentPayload> out = payloads(kept);
    // Only a text that is one the bound cut says so: a whole text pinned from
    // another offer of the same content is whole.
    for (PinnedContentPayload& payload : out)
        if (PinnedTextPayload* text = payload.get<PinnedTextPayload>(); text && cut.contains(text->text))
            text->cutAtBytes = maxSourceTextBytes;
    return out;
}

std::optional<PinnedContentPayload> payloadForFile(const QString& path)
{
    return SecurityScopedFileAccess::withAccess({path}, [&](const auto&) { return payloadLocked(path); });
}

std::optional<PinnedContentPayload> payloadForTypedText(const QString& text, const QString& title)
{
    const QString trimmed = Platform::UnicodeText::trimmed(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    if (const std::optional<QUrl> url = webURL(trimmed))
        return webPayload(*url, trimmed);
    return refined(PinnedTextPayload{text, title, false});
}

std::optional<QUrl> webURL(const QString& trimmedText)
{
    if (trimmedText.isEmpty() || trimmedText.size() > maxWebURLLength || hasWhitespace(trimmedText))
        return std::nullopt;
    const QUrl parsed(trimmedText, QUrl::StrictMode);
    if (parsed.isValid() && !parsed.scheme().isEmpty()) {
        const QString scheme = parsed.scheme().toLower();
        if ((scheme == u"http" || scheme == u"https") && !parsed.host().isEmpty())
            return parsed;
        return std::nullopt;
    }
    const QUrl guessed(QStringLiteral("https://") + trimmedText, QUrl::StrictMode);
    const QString host = guessed.host();
    if (!guessed.isValid() || !host.contains(u'.') || host.startsWith(u'.') || host.endsWith(u'.'))
        return std::nullopt;
    return guessed;
}

std::optional<PinnedContentPayload> webPayload(const QUrl& url, const QString& text)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return std::nullopt;
    return PinnedContentPayload(PinnedLinkPayload{url, text});
}

std::optional<PinnedContentPayload> payloadForCommand(const StiktoURLCommand& command, const QString& noteTitle)
{
    if (const auto* page = command.as<StiktoURLCommand::PinWebPage>())
        return PinnedContentPayload(PinnedLinkPayload{page->url, page->url.toString(QUrl::FullyEncoded)});
    if (const auto* text = command.as<StiktoURLCommand::PinText>())
        return payloadForTypedText(text->text, noteTitle);
    return std::nullopt;
}

PinnedContentPayload refined(PinnedContentPayload payload)
{
    const PinnedTextPayload* text = payload.get<PinnedTextPayload>();
    if (!text || text->isCode)
        return payload;
    if (auto colors = PinnedColorParser::payload(text->text))
        return PinnedContentPayload(std::move(*colors));
    if (isCode(text->text, text->title))
        return PinnedContentPayload(PinnedTextPayload{text->text, text->title, true});
    return payload;
}

bool isCode(const QString& text, const QString& title)
{
    const QString extension = lowercasedExtension(title);
    const auto byContent = [&] {
        return NebrikCore::ClipSubkinds::detect(NebrikCore::ClipKind::text, text) == NebrikCore::ClipSubkind::code;
    };
    if (extension.isEmpty() || hasWhitespace(title))
        return byContent();
    if (subtitleExtensions().contains(extension))
        return false;
    if (sourceExtensions().contains(extension) || codeDataExtensions().contains(extension))
        return true;
    if (UTI::isPlainTextFileExtension(extension))
        return false;
    return byContent();
}

bool isConcealed(const Representations& representations)
{
    const QStringList& legacy = UTI::legacyDoNotRecordMarkers();
    return std::any_of(representations.begin(), representations.end(), [&](const NebrikCore::Representation& r) {
        return r.uti == UTI::concealed || r.uti == UTI::transient || legacy.contains(r.uti);
    });
}

}  // namespace StiktoApp::PinSourceResolver
