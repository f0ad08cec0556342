#pragma once
// The application that content came from: its bundle identifier and display name,
// either of which may be unknown.
#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace NebrikCore {

struct SourceApp {
    std::optional<QString> bundleID;
    std::optional<QString> name;

    // Absent fields are left out, so a SourceApp of nothing is {}.
    QJsonObject toJson() const;
    // Missing or null keys are absent; a value of another type throws
    // Platform::Json::DecodingError.
    static SourceApp fromJson(const QJsonValue& value);

    bool operator==(const SourceApp&) const = default;
};

size_t qHash(const SourceApp& app, size_t seed = 0);

}  // namespace NebrikCore
