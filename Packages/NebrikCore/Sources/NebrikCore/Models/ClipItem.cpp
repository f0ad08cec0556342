#include "NebrikCore/Models/ClipItem.h"

#include "Platform/Json/JsonCodec.h"
#include "Platform/Text/UnicodeText.h"

namespace NebrikCore {

namespace {

QString trimmedOrEmpty(const std::optional<QString>& text)
{
    return text ? Platform::UnicodeText::trimmed(*text) : QString();
}

QJsonValue dateValue(const QDateTime& date)
{
    return Platform::Json::finiteNumber(Platform::Json::secondsSinceReferenceDate(date));
}

// A number of seconds no date can hold (a damaged file) is refused: kept as an
// invalid date, the record would be written back with another date.
QDateTime dateOf(const Platform::Json::Reader& reader, QStringView key)
{
    const QDateTime date = Platform::Json::dateFromReferenceSeconds(reader.number(key));
    if (!date.isValid())
        throw Platform::Json::DecodingError(
            QStringLiteral("The date for key \"%1\" is out of range.").arg(key).toStdString());
    return date;
}

}  // namespace

std::optional<QString> ClipItem::resolvedTitle() const
{
    if (customTitle && !customTitle->isEmpty())
        return customTitle;
    return std::nullopt;
}

bool ClipItem::showsColorTile() const
{
    return kind == ClipKind::color || subkind == ClipSubkind::color;
}

std::optional<ClipColor> ClipItem::parsedColor() const
{
    for (const std::optional<QString>& candidate : {plainText, std::optional<QString>(preview)}) {
        const QString trimmed = trimmedOrEmpty(candidate);
        if (trimmed.isEmpty())
            continue;
        const QString lowered = Platform::UnicodeText::lowercased(trimmed);
        std::optional<ClipColor> color;
        if (lowered.startsWith(u'#'))
            color = ClipColor::parseHex(trimmed);
        else if (lowered.startsWith(u"rgb"))
            color = ClipColor::parseRGB(trimmed);
        else if (lowered.startsWith(u"hsl"))
            color = ClipColor::parseHSL(trimmed);
        if (color)
            return color;
    }
    return std::nullopt;
}

std::optional<QUrl> ClipItem::navigableURL() const
{
    if (kind != ClipKind::link && subkind != ClipSubkind::link)
        return std::nullopt;
    auto urlOf = [](const QString& text) -> std::optional<QUrl> {
        if (!ClipSubkinds::looksLikeURL(text))
            return std::nullopt;
        const QUrl url(text, QUrl::StrictMode);
        return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
    };
    if (plainText)
        if (auto url = urlOf(Platform::UnicodeText::trimmed(*plainText)))
            return url;
    return urlOf(Platform::UnicodeText::trimmed(preview));
}

ClipItem ClipItem::withPreview(const QString& newPreview) const
{
    ClipItem copy = *this;
    copy.preview = newPreview;
    return copy;
}

ClipItem ClipItem::withSnippet(bool snippet) const
{
    ClipItem copy = *this;
    copy.isSnippet = snippet;
    return copy;
}

ClipItem ClipItem::withCustomTitle(const std::optional<QString>& title) const
{
    ClipItem copy = *this;
    const QString trimmed = trimmedOrEmpty(title);
    copy.customTitle = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    return copy;
}

ClipItem ClipItem::withTextExpansion(const std::optional<QString>& abbreviation, bool enabled) const
{
    ClipItem copy = *this;
    const QString trimmed = trimmedOrEmpty(abbreviation);
    copy.snippetAbbreviation = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    copy.snippetExpansionEnabled = copy.snippetAbbreviation && enabled;
    return copy;
}

ClipItem ClipItem::withManualCategory(const std::optional<QString>& categoryID) const
{
    ClipItem copy = *this;
    copy.manualCategoryID = categoryID;
    return copy;
}

QJsonObject ClipItem::toJson() const
{
    using Platform::Json::putOptional;
    QJsonObject object;
    object.insert(QStringLiteral("id"), QJsonValue(id));
    object.insert(QStringLiteral("kind"), toRaw(kind));
    object.insert(QStringLiteral("subkind"), toRaw(subkind));
    object.insert(QStringLiteral("preview"), preview);
    putOptional(object, QStringLiteral("customTitle"), customTitle);
    putOptional(object, QStringLiteral("plainText"), plainText);
    putOptional(object, QStringLiteral("ocrText"), ocrText);
    if (source)
        object.insert(QStringLiteral("source"), source->toJson());
    object.insert(QStringLiteral("contentHash"), contentHash);
    putOptional(object, QStringLiteral("thumbPath"), thumbPath);
    object.insert(QStringLiteral("byteSize"), QJsonValue(byteSize));
    object.insert(QStringLiteral("isSnippet"), isSnippet);
    putOptional(object, QStringLiteral("manualCategoryID"), manualCategoryID);
    putOptional(object, QStringLiteral("snippetAbbreviation"), snippetAbbreviation);
    object.insert(QStringLiteral("snippetExpansionEnabled"), snippetExpansionEnabled);
    object.insert(QStringLiteral("createdAt"), dateValue(createdAt));
    object.insert(QStringLiteral("updatedAt"), dateValue(updatedAt));
    object.insert(QStringLiteral("lastUsedAt"), dateValue(lastUsedAt));
    return object;
}

ClipItem ClipItem::fromJson(const QJsonValue& value)
{
    const Platform::Json::Reader reader(value);
    ClipItem item;
    item.id = reader.integer(u"id");
    item.kind = Platform::Json::caseFromRaw<ClipKind>(reader.string(u"kind"), "ClipKind");
    item.subkind = Platform::Json::caseFromRaw<ClipSubkind>(reader.string(u"subkind"), "ClipSubkind");
    item.preview = reader.string(u"preview");
    item.customTitle = reader.optionalString(u"customTitle");
    item.plainText = reader.optionalString(u"plainText");
    item.ocrText = reader.optionalString(u"ocrText");
    if (const auto source = reader.optionalNested(u"source"))
        item.source = SourceApp::fromJson(*source);
    item.contentHash = reader.string(u"contentHash");
    item.thumbPath = reader.optionalString(u"thumbPath");
    item.byteSize = reader.integer(u"byteSize");
    item.isSnippet = reader.boolean(u"isSnippet");
    item.manualCategoryID = reader.optionalString(u"manualCategoryID");
    item.snippetAbbreviation = reader.optionalString(u"snippetAbbreviation");
    item.snippetExpansionEnabled = reader.boolean(u"snippetExpansionEnabled");
    item.createdAt = dateOf(reader, u"createdAt");
    item.updatedAt = dateOf(reader, u"updatedAt");
    item.lastUsedAt = dateOf(reader, u"lastUsedAt");
    return item;
}

size_t qHash(const ClipItem& item, size_t seed)
{
    auto opt = [](const std::optional<QString>& text) {
        return text ? QStringView(*text) : QStringView(u"\u0001absent");
    };
    seed = qHashMulti(seed, item.id, int(item.kind), int(item.subkind), item.preview, opt(item.customTitle),
                      opt(item.plainText), opt(item.ocrText));
    seed = qHashMulti(seed, item.source.has_value(), item.source ? qHash(*item.source) : 0, item.contentHash,
                      opt(item.thumbPath), item.byteSize, item.isSnippet, opt(item.manualCategoryID));
    return qHashMulti(seed, opt(item.snippetAbbreviation), item.snippetExpansionEnabled, item.createdAt, item.updatedAt,
                      item.lastUsedAt);
}

}  // namespace NebrikCore
