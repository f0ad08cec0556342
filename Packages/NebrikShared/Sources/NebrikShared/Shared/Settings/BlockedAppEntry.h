#pragma once
// One application of the capture list: excluded from clipboard capture in
// blacklist mode, the only ones captured in whitelist mode. Identified by its
// bundle identifier (on this platform, the desktop-file id).
// JSON: {"bundleID":"...","name":"..."}, the name written only when present.
#include "NebrikCore/Models/SourceApp.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace NebrikShared {

struct BlockedAppEntry {
    QString bundleID;
    std::optional<QString> name;

    const QString& id() const { return bundleID; }
    // The trimmed name, or the bundle identifier when there is no name or it is blank.
    QString displayName() const;
    NebrikCore::SourceApp sourceApp() const { return NebrikCore::SourceApp{bundleID, name}; }

    friend bool operator==(const BlockedAppEntry&, const BlockedAppEntry&) = default;

    QJsonObject toJson() const;
    static BlockedAppEntry fromJson(const QJsonValue& value);  // throws Platform::Json::DecodingError

    // A whole list as compact JSON text, and back; one bad element fails the list.
    static QByteArray encodeList(const QList<BlockedAppEntry>& entries);
    static QList<BlockedAppEntry> decodeList(const QByteArray& data);  // throws Platform::Json::DecodingError
};

size_t qHash(const BlockedAppEntry& entry, size_t seed = 0);

}  // namespace NebrikShared
