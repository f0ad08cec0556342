#include "NebrikCore/Models/SyncItemSnapshot.h"

#include "Platform/Json/JsonCodec.h"

namespace NebrikCore {

namespace {

template <typename T>
size_t hashOptional(const std::optional<T>& value, size_t seed)
{
    return value ? qHashMulti(seed, true, *value) : qHashMulti(seed, false);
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

size_t qHash(const SyncRep& rep, size_t seed)
{
    return qHashMulti(seed, rep.uti, rep.data, rep.isCanonical);
}

size_t qHash(const SyncItemSnapshot& s, size_t seed)
{
    seed = qHashMulti(seed, s.syncUUID, s.kind);
    seed = hashOptional(s.subkind, seed);
    seed = hashOptional(s.sourceBundle, seed);
    seed = hashOptional(s.sourceName, seed);
    seed = qHashMulti(seed, s.preview);
    seed = hashOptional(s.plainText, seed);
    seed = qHashMulti(seed, s.contentHash, s.byteSize, s.isSnippet);
    seed = hashOptional(s.snippetOrder, seed);
    seed = hashOptional(s.customTitle, seed);
    seed = hashOptional(s.manualCategoryID, seed);
    seed = hashOptional(s.snippetAbbreviation, seed);
    seed = qHashMulti(seed, s.snippetExpansionEnabled);
    seed = hashOptional(s.ocrText, seed);
    seed = qHashMulti(seed, s.ocrStatus, s.createdAt, s.updatedAt, s.lastUsedAt);
    seed = hashOptional(s.deletedAt, seed);
    seed = qHashMulti(seed, s.originDevice, s.clocks);
    for (const SyncRep& rep : s.reps)
        seed = qHash(rep, seed);
    seed = qHashMulti(seed, s.contentComplete);
    seed = hashOptional(s.thumbPNG, seed);
    seed = hashOptional(s.assetKey, seed);
    seed = qHashMulti(seed, s.assetState);
    return hashOptional(s.assetByteSize, seed);
}

}  // namespace NebrikCore
