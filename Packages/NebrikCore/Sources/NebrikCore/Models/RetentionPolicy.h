#pragma once
// How much clip history is kept: at most a number of clips, at most an age, and a
// byte cap for attachments. JSON: {"count":{"<case>":{}},"age":{"<case>":{}},
// "attachmentByteCap":<integer>}.
#include "NebrikCore/RawEnum.h"

#include <QJsonObject>
#include <QJsonValue>
#include <cstdint>
#include <optional>

namespace NebrikCore {

struct RetentionPolicy {
    enum class Count : std::uint8_t { n100, n500, n2000, unlimited };
    enum class Age : std::uint8_t { d1, d7, d30, d90, forever };
    // Neither has raw values of its own: these are the case names of the JSON form.
    friend RawTexts<u"n100", u"n500", u"n2000", u"unlimited"> rawValues(Count);
    friend RawTexts<u"d1", u"d7", u"d30", u"d90", u"forever"> rawValues(Age);

    Count count = Count::unlimited;
    Age age = Age::forever;
    qint64 attachmentByteCap = 1073741824;

    friend bool operator==(const RetentionPolicy&, const RetentionPolicy&) = default;

    // Unlimited count, kept forever, 1 GiB of attachments.
    static const RetentionPolicy& defaultPolicy();

    // The most clips kept; none for unlimited.
    static std::optional<qint64> limit(Count count);
    // The oldest clip kept, in seconds; none for forever.
    static std::optional<double> seconds(Age age);

    QJsonObject toJson() const;
    // Throws Platform::Json::DecodingError.
    static RetentionPolicy fromJson(const QJsonValue& value);
};

size_t qHash(const RetentionPolicy& policy, size_t seed = 0);

}  // namespace NebrikCore
