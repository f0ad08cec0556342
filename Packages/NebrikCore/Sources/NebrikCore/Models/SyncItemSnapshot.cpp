#include "NebrikCore/Models/SyncItemSnapshot.h"

#include "Platform/Json/JsonCodec.h"
#include "Platform/Text/UnicodeText.h"

namespace NebrikCore {

namespace {

template <typename T>
size_t hashOptional(const std::optional<T>& value, size_t seed)
{
    return value ? qHashMulti(seed, true, *value) : qHashMulti(seed, false);
}

bool sameText(const QString& a, const QString& b)
{
    return a == b || Platform::UnicodeText::canonicallyEqual(a, b);
}

bool sameText(const std::optional<QString>& a, const std::optional<QString>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || sameText(*a, *b);
}

// Canonically equivalent texts hash alike.
size_t hashText(const QString& text, size_t seed)
{
    return qHash(Platform::UnicodeText::nfc(text), seed);
}

size_t hashText(const std::optional<QString>& text, size_t seed)
{
    return text ? hashText(*text, qHashMulti(seed, true)) : qHashMulti(seed, false);
}

}  // namespace

QJsonObject SyncRep::toJson() const
{
    return QJsonObject{
        {QStringLiteral("uti"), uti},
        {QStringLiteral("data"), QString::fromLatin1(data.toBase64())},
        {QStringLiteral("isCanonical"), isCanonical},
    };
}

SyncRep SyncRep::fromJson(const QJsonValue& value)
{
    const Platform::Json::Reader reader(value);
    SyncRep rep;
    rep.uti = reader.string(u"uti");
    const QByteArray base64 = reader.string(u"data").toLatin1();
    const QByteArray::FromBase64Result data =
        QByteArray::fromBase64Encoding(base64, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // Standard Base64 is padded to whole groups of four.
    if (!data || base64.size() % 4 != 0)
        throw Platform::Json::DecodingError(Platform::Json::kDataCorrupted);
    rep.data = *data;
    rep.isCanonical = reader.boolean(u"isCanonical");
    return rep;
}

bool operator==(const SyncRep& a, const SyncRep& b)
{
    return sameText(a.uti, b.uti) && a.data == b.data && a.isCanonical == b.isCanonical;
}

size_t qHash(const SyncRep& rep, size_t seed)
{
    return qHashMulti(hashText(rep.uti, seed), rep.data, rep.isCanonical);
}

bool operator==(const SyncItemSnapshot& a, const SyncItemSnapshot& b)
{
    return sameText(a.syncUUID, b.syncUUID) && sameText(a.kind, b.kind) && sameText(a.subkind, b.subkind) &&
           sameText(a.sourceBundle, b.sourceBundle) && sameText(a.sourceName, b.sourceName) &&
           sameText(a.preview, b.preview) && sameText(a.plainText, b.plainText) &&
           sameText(a.contentHash, b.contentHash) && a.byteSize == b.byteSize && a.isSnippet == b.isSnippet &&
           a.snippetOrder == b.snippetOrder && sameText(a.customTitle, b.customTitle) &&
           sameText(a.manualCategoryID, b.manualCategoryID) && sameText(a.snippetAbbreviation, b.snippetAbbreviation) &&
           a.snippetExpansionEnabled == b.snippetExpansionEnabled && sameText(a.ocrText, b.ocrText) &&
           a.ocrStatus == b.ocrStatus && a.createdAt == b.createdAt && a.updatedAt == b.updatedAt &&
           a.lastUsedAt == b.lastUsedAt && a.deletedAt == b.deletedAt && sameText(a.originDevice, b.originDevice) &&
           a.clocks == b.clocks && a.reps == b.reps && a.contentComplete == b.contentComplete &&
           a.thumbPNG == b.thumbPNG && a.assetKey == b.assetKey && a.assetState == b.assetState &&
           a.assetByteSize == b.assetByteSize;
}

size_t qHash(const SyncItemSnapshot& s, size_t seed)
{
    seed = hashText(s.syncUUID, seed);
    seed = hashText(s.kind, seed);
    seed = hashText(s.subkind, seed);
    seed = hashText(s.sourceBundle, seed);
    seed = hashText(s.sourceName, seed);
    seed = hashText(s.preview, seed);
    seed = hashText(s.plainText, seed);
    seed = hashText(s.contentHash, seed);
    seed = qHashMulti(seed, s.byteSize, s.isSnippet);
    seed = hashOptional(s.snippetOrder, seed);
    seed = hashText(s.customTitle, seed);
    seed = hashText(s.manualCategoryID, seed);
    seed = hashText(s.snippetAbbreviation, seed);
    seed = qHashMulti(seed, s.snippetExpansionEnabled);
    seed = hashText(s.ocrText, seed);
    seed = qHashMulti(seed, s.ocrStatus, s.createdAt, s.updatedAt, s.lastUsedAt);
    seed = hashOptional(s.deletedAt, seed);
    seed = hashText(s.originDevice, seed);
    seed = qHash(s.clocks, seed);
    for (const SyncRep& rep : s.reps)
        seed = qHash(rep, seed);
    seed = qHashMulti(seed, s.contentComplete);
    seed = hashOptional(s.thumbPNG, seed);
    seed = hashOptional(s.assetKey, seed);
    seed = qHashMulti(seed, s.assetState);
    return hashOptional(s.assetByteSize, seed);
}

}  // namespace NebrikCore
