#include "StiktoApp/History/PinHistoryKey.h"

#include "Platform/Text/UnicodeText.h"
#include "StiktoApp/Board/TextDigest.h"

namespace StiktoApp::PinHistoryKey {

namespace {

std::optional<QString> prefixed(const char* prefix, const std::optional<QString>& value)
{
    if (!value)
        return std::nullopt;
    return QLatin1String(prefix) + u':' + *value;
}

}  // namespace

std::optional<QString> key(const StickerBoardRecord& record)
{
    using Kind = StickerBoardRecord::Kind;
    switch (record.kind) {
    case Kind::text: return record.text ? prefixed("text", TextDigest::of(*record.text)) : std::nullopt;
    case Kind::color: return record.text ? prefixed("color", TextDigest::of(*record.text)) : std::nullopt;
    case Kind::link: return prefixed("url", record.url);
    case Kind::image: return record.asset ? prefixed("asset", record.asset) : prefixed("file", record.path);
    case Kind::video:
    case Kind::file:
    case Kind::pdf:
    case Kind::audio:
    case Kind::document: return prefixed("file", record.path);
    }
    return std::nullopt;
}

bool equal(const QString& a, const QString& b)
{
    return a == b || Platform::UnicodeText::canonicallyEqual(a, b);
}

}  // namespace StiktoApp::PinHistoryKey
