// The JSON form of payloads, for the snapshot records.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedGeometryJson.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImagePayloadResolver.h"
#include "Platform/Json/JsonCodec.h"

#include <QJsonArray>

namespace NebrikShared {

namespace {

using Platform::Json::DecodingError;
using Platform::Json::finiteNumber;
using Platform::Json::Reader;

template <typename... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

QJsonObject colorJson(const PinnedColor& color)
{
    QJsonObject object{{"red", finiteNumber(color.red)},
                       {"green", finiteNumber(color.green)},
                       {"blue", finiteNumber(color.blue)},
                       {"alpha", finiteNumber(color.alpha)}};
    Platform::Json::putOptional(object, QStringLiteral("name"), color.name);
    return object;
}

PinnedColor colorFromJson(const QJsonValue& value)
{
    const Reader reader(value);
    return PinnedColor(reader.number(u"red"), reader.number(u"green"), reader.number(u"blue"), reader.number(u"alpha"),
                       reader.optionalString(u"name"));
}

QJsonObject imageJson(const PinnedImagePayload& image)
{
    QJsonObject object{{"data", QString::fromLatin1(image.data.toBase64())},
                       {"pasteboardType", image.pasteboardType},
                       {"title", image.title}};
    if (const auto* file = std::get_if<PinnedImagePayload::ImageFile>(&image.source))
        object.insert("source", Platform::Json::encodeOneKey("imageFile", QJsonObject{{"_0", file->path}}));
    else
        object.insert("source", Platform::Json::encodeOneKey("imageData"));
    Platform::Json::putOptional(object, QStringLiteral("videoPath"), image.videoPath);
    if (image.displayPointSize)
        object.insert("displayPointSize", PinnedGeometryJson::size(*image.displayPointSize));
    return object;
}

PinnedImagePayload imageFromJson(const QJsonValue& value)
{
    const Reader reader(value);
    const auto decoded =
        QByteArray::fromBase64Encoding(reader.string(u"data").toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw DecodingError(Platform::Json::kDataCorrupted);
    const auto picture = PinnedImagePayloadResolver::image(*decoded);
    if (!picture)
        throw DecodingError(Platform::Json::kDataCorrupted);
    PinnedImagePayload image{*picture, *decoded, reader.string(u"pasteboardType"), reader.string(u"title")};
    const auto source = Platform::Json::decodeOneKey(reader.value(u"source"), {u"imageFile", u"imageData"});
    if (source.caseName == u"imageFile")
        image.source = PinnedImagePayload::ImageFile{Reader(source.payload).string(u"_0")};
    image.videoPath = reader.optionalString(u"videoPath");
    if (const auto size = reader.optionalNested(u"displayPointSize"))
        image.displayPointSize = PinnedGeometryJson::size(*size);
    return image;
}

}  // namespace

QJsonObject PinnedContentPayload::toJson() const
{
    const QString name = PinnedContentPayloadKinds::toRaw(kind());
    const QJsonObject fields =
        std::visit(Overloaded{
                       [](const PinnedImagePayload& image) { return imageJson(image); },
                       [](const PinnedTextPayload& text) {
                           return QJsonObject{{"text", text.text}, {"title", text.title}, {"isCode", text.isCode}};
                       },
                       [](const PinnedLinkPayload& link) {
                           return QJsonObject{{"url", link.url.toString(QUrl::FullyEncoded)}, {"text", link.text}};
                       },
                       [](const PinnedColorPayload& colors) {
                           QJsonArray list;
                           for (const PinnedColor& color : colors.colors)
                               list.append(colorJson(color));
                           return QJsonObject{{"colors", list}};
                       },
                       [](const auto& file) {
                           return QJsonObject{{"path", file.path}};
                       },
                   },
                   value);
    return Platform::Json::encodeOneKey(name, fields);
}

PinnedContentPayload PinnedContentPayload::fromJson(const QJsonValue& json)
{
    const auto [caseName, fields] = Platform::Json::decodeOneKey(json);
    const auto kind = PinnedContentPayloadKinds::fromRaw(caseName);
    if (!kind)
        throw DecodingError(Platform::Json::kDataCorrupted);
    const Reader reader(fields);
    switch (*kind) {
    case Kind::image: return imageFromJson(fields);
    case Kind::text:
        return PinnedTextPayload{reader.string(u"text"), reader.string(u"title"), reader.boolean(u"isCode")};
    case Kind::file: return PinnedFilePayload{reader.string(u"path")};
    case Kind::pdf: return PinnedPDFPayload{reader.string(u"path")};
    case Kind::audio: return PinnedAudioPayload{reader.string(u"path")};
    case Kind::document: return PinnedDocumentPayload{reader.string(u"path")};
    case Kind::link: {
        const QUrl url(reader.string(u"url"), QUrl::StrictMode);
        if (!url.isValid())
            throw DecodingError(Platform::Json::kDataCorrupted);
        return PinnedLinkPayload{url, reader.string(u"text")};
    }
    case Kind::color: {
        PinnedColorPayload colors;
        for (const auto& color : reader.array(u"colors"))
            colors.colors.append(colorFromJson(color));
        return colors;
    }
    }
    throw DecodingError(Platform::Json::kDataCorrupted);
}

}  // namespace NebrikShared
