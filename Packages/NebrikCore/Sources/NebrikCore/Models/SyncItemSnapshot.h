#pragma once
// The sync record of one clip: what one replica knows about it and hands to the
// merge when it meets another replica's version. SyncRep is one representation
// packed into the record; JSON {"data":<standard Base64>,"isCanonical":bool,
// "uti":text}, all three keys required.
//
// Equality is field by field; texts are equal when canonically equivalent ("é"
// equals "e" + U+0301), as everywhere in the clip model, and hashes agree.
#include "NebrikCore/Models/SyncFields.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace NebrikCore {

struct SyncRep {
    QString uti;
    QByteArray data;
    bool isCanonical = false;

    friend bool operator==(const SyncRep& a, const SyncRep& b);

    QJsonObject toJson() const;
    // Throws Platform::Json::DecodingError for a missing key, a value of the
    // wrong type or "data" that is not standard Base64.
    static SyncRep fromJson(const QJsonValue& value);
};

size_t qHash(const SyncRep& rep, size_t seed = 0);

// Fields in the record's order. The comments name the field group whose winner
// supplies the field in a merge; the others follow rules of their own.
struct SyncItemSnapshot {
    QString syncUUID;                            // identity, never merged
    QString kind;                                // content: a ClipKind raw value
    std::optional<QString> subkind;              // content: a ClipSubkind raw value
    std::optional<QString> sourceBundle;         // content
    std::optional<QString> sourceName;           // content
    QString preview;                             // content
    std::optional<QString> plainText;            // content
    QString contentHash;                         // content
    qint64 byteSize = 0;                         // content
    bool isSnippet = false;                      // metadata
    std::optional<qint64> snippetOrder;          // metadata
    std::optional<QString> customTitle;          // metadata
    std::optional<QString> manualCategoryID;     // metadata
    std::optional<QString> snippetAbbreviation;  // metadata
    bool snippetExpansionEnabled = false;        // metadata
    std::optional<QString> ocrText;              // taken with ocrStatus
    qint64 ocrStatus = 0;                        // 0: no recognition outcome recorded
    SyncDate createdAt = 0;                      // the earlier wins
    SyncDate updatedAt = 0;                      // the later wins; stands in for a missing clock
    SyncDate lastUsedAt = 0;                     // the later wins
    std::optional<SyncDate> deletedAt;           // lifecycle: set once deleted
    QString originDevice;                        // the one that sorts first wins
    SyncClocks clocks;
    QList<SyncRep> reps;                  // content, in order
    bool contentComplete = false;         // content
    std::optional<QByteArray> thumbPNG;   // content
    std::optional<QByteArray> assetKey;   // content: the sealed asset's key
    qint64 assetState = 0;                // content, ordered; 9 is kept specially
    std::optional<qint64> assetByteSize;  // content

    friend bool operator==(const SyncItemSnapshot& a, const SyncItemSnapshot& b);
};

size_t qHash(const SyncItemSnapshot& snapshot, size_t seed = 0);

}  // namespace NebrikCore
