#pragma once
// How long and how much clip history is kept: a count limit, an age limit and a
// byte cap for attachments.
#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

struct RetentionPolicy {
    enum class Count { n100, n500, n2000, unlimited };
    enum class Age { d1, d7, d30, d90, forever };

    Count count = Count::unlimited;
    Age age = Age::forever;
    qint64 attachmentByteCap = 1073741824;  // bytes

    // 100, 500, 2000; nothing for unlimited.
    static std::optional<int> limit(Count count);
    // 86400, 604800, 2592000, 7776000 seconds; nothing for forever.
    static std::optional<qint64> seconds(Age age);

    static QString caseName(Count count);
    static QString caseName(Age age);
    static std::optional<Count> countFromCaseName(QStringView name);
    static std::optional<Age> ageFromCaseName(QStringView name);

    // Count unlimited, age forever, 1 GiB of attachments.
    static RetentionPolicy defaultPolicy() { return RetentionPolicy{}; }

    // {"count": {"<case>": {}}, "age": {"<case>": {}}, "attachmentByteCap": n};
    // all three keys are required when decoding.
    QJsonObject toJson() const;
    // Throws Platform::Json::DecodingError.
    static RetentionPolicy fromJson(const QJsonValue& value);

    bool operator==(const RetentionPolicy&) const = default;
};

size_t qHash(const RetentionPolicy& policy, size_t seed = 0);
