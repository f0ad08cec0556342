#include "StiktoApp/Pinning/SetAside/SetAsideContent.h"

#include "NebrikCore/Models/Representation.h"
#include "NebrikCore/Models/UTI.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Json/JsonCodec.h"
#include "StiktoApp/Board/StickerBoardRecord.h"
#include "StiktoApp/Pinning/StiktoURLCommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QUrl>

namespace StiktoApp {

namespace {

using Kind = PendingPins::Item::Kind;

SetAsideContent text(const QString& words)
{
    return {words.toUtf8(), QStringLiteral("txt")};
}

// Bytes in the format they hold, named by what they are, not by what they claim.
SetAsideContent bytes(const QByteArray& data)
{
    const QString suffix = QMimeDatabase().mimeTypeForData(data).preferredSuffix();
    return {data, suffix.isEmpty() ? QStringLiteral("bin") : suffix};
}

bool isText(const QString& type)
{
    return type == NebrikCore::UTI::plainText || type == NebrikCore::UTI::text || type.startsWith(u"text/plain");
}

bool isPicture(const QString& type)
{
    return NebrikCore::UTI::isImage(type) || type.startsWith(u"image/");
}

bool isAddress(const QString& type)
{
    return type == NebrikCore::UTI::fileURL || type == NebrikCore::UTI::url || type == u"text/uri-list";
}

// An address list as the paths and links it names, one a line.
QString addresses(const QByteArray& data)
{
    QStringList lines;
    for (const QByteArray& line : data.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        const QUrl url = QUrl::fromEncoded(trimmed);
        lines.append(url.isLocalFile() ? url.toLocalFile() : url.toString());
    }
    return lines.join(u'\n');
}

std::optional<SetAsideContent> ofOffer(const PendingPins::Item& item)
{
    QList<PendingPins::Item::Piece> pieces = item.pieces;
    if (pieces.isEmpty()) {
        try {
            for (const QJsonValue& one : QJsonDocument::fromJson(item.value.toUtf8()).array()) {
                const NebrikCore::Representation representation = NebrikCore::Representation::fromJson(one);
                pieces.append({representation.uti, representation.data});
            }
        } catch (const Platform::Json::DecodingError&) {
            return std::nullopt;
        }
    }
    const auto first = [&](bool (*matches)(const QString&)) -> const QByteArray* {
        for (const PendingPins::Item::Piece& piece : std::as_const(pieces))
            if (matches(piece.type) && !piece.bytes.isEmpty())
                return &piece.bytes;
        return nullptr;
    };
    // A picture first: a text beside one is most often its name.
    if (const QByteArray* picture = first(&isPicture))
        return bytes(*picture);
    if (const QByteArray* words = first(&isText))
        return text(QString::fromUtf8(*words));
    if (const QByteArray* list = first(&isAddress))
        return text(addresses(*list));
    return std::nullopt;
}

std::optional<SetAsideContent> ofRecord(const QString& value, const SetAsideContent::AssetData& assetData)
{
    std::optional<StickerBoardRecord> record;
    try {
        record = StickerBoardRecord::fromJson(QJsonDocument::fromJson(value.toUtf8()).object());
    } catch (const Platform::Json::DecodingError&) {
        return std::nullopt;
    }
    if (record->text && !record->text->isEmpty())
        return text(*record->text);
    if (record->textAsset && assetData)
        if (const std::optional<QByteArray> data = assetData(*record->textAsset))
            return SetAsideContent{*data, QStringLiteral("txt")};
    if (record->asset && assetData)
        if (const std::optional<QByteArray> data = assetData(*record->asset))
            return bytes(*data);
    if (record->path)
        return text(*record->path);
    if (record->url)
        return text(*record->url);
    return std::nullopt;
}

}  // namespace

std::optional<SetAsideContent> SetAsideContent::of(const PendingPins::Item& item, const AssetData& assetData,
                                                   QString* why)
{
    const std::optional<PendingPins::Item> read = PendingPins::readBack(item, why);
    if (!read)
        return std::nullopt;
    std::optional<SetAsideContent> content;
    switch (read->kind) {
    case Kind::text:
    case Kind::file: content = text(read->value); break;
    case Kind::url:
        content = text(read->value);
        if (const std::optional<StiktoURLCommand> command = StiktoURLCommand::parse(QUrl(read->value))) {
            if (const auto* note = command->as<StiktoURLCommand::PinText>())
                content = text(note->text);
            else if (const auto* page = command->as<StiktoURLCommand::PinWebPage>())
                content = text(page->url.toString());
        }
        break;
    case Kind::offer: content = ofOffer(*read); break;
    case Kind::record: content = ofRecord(read->value, assetData); break;
    }
    if (!content && why)
        *why = NebrikShared::L("stikto.setAside.saveAs.nothing");
    return content;
}

}  // namespace StiktoApp
