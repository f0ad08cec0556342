#include "StiktoApp/History/PinHistoryKey.h"

#include "Platform/Text/UnicodeText.h"
#include "StiktoApp/Board/TextDigest.h"

#include <QRegularExpression>
#include <QRegularExpressionMatch>

namespace StiktoApp::PinHistoryKey {

namespace {

std::optional<QString> prefixed(const char* prefix, const std::optional<QString>& value)
{
    if (!value)
        return std::nullopt;
    return QLatin1String(prefix) + u':' + *value;
}

// The digest a text's file is named by ("<digest>.txt", see TextDigest); nothing
// for any other name.
std::optional<QString> digestOfFile(const std::optional<QString>& name)
{
    static const QRegularExpression digestName(QStringLiteral("^([0-9a-f]{32})\\.txt$"));
    if (!name)
        return std::nullopt;
    const QRegularExpressionMatch match = digestName.match(*name);
    return match.hasMatch() ? std::optional(match.captured(1)) : std::nullopt;
}

// The digest of a text, or of the text kept in its file (a note left there at a start).
std::optional<QString> textDigest(const StickerBoardRecord& record)
{
    return record.text ? std::optional(TextDigest::of(*record.text)) : digestOfFile(record.textAsset);
}

}  // namespace

std::optional<QString> key(const StickerBoardRecord& record)
{
    using Kind = StickerBoardRecord::Kind;
    switch (record.kind) {
    case Kind::text: return prefixed("text", textDigest(record));
    case Kind::color: return prefixed("color", textDigest(record));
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
