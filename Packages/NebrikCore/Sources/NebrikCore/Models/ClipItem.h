#pragma once
// The stored record of one clip of the family's clipboard application, and the
// state of text recognition on a clip.
#include "NebrikCore/Models/ClipColor.h"
#include "NebrikCore/Models/ClipKind.h"
#include "NebrikCore/Models/ClipSubkind.h"
#include "NebrikCore/Models/SourceApp.h"
#include "NebrikCore/RawEnum.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>
#include <optional>

namespace NebrikCore {

enum class OCRStatus { pending = 0, done = 1, failed = 2 };

// Encoded as its raw number; no other number is a status.
RawNumbers<0, 1, 2> rawValues(OCRStatus);

struct ClipItem {
    qint64 id = 0;
    ClipKind kind = ClipKind::text;
    ClipSubkind subkind = ClipSubkind::none;
    QString preview;
    std::optional<QString> customTitle;
    std::optional<QString> plainText;
    std::optional<QString> ocrText;
    std::optional<SourceApp> source;
    QString contentHash;
    std::optional<QString> thumbPath;
    qint64 byteSize = 0;
    bool isSnippet = false;
    std::optional<QString> manualCategoryID;
    std::optional<QString> snippetAbbreviation;
    bool snippetExpansionEnabled = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    QDateTime lastUsedAt;

    // customTitle when present and not empty (a title of blanks counts).
    std::optional<QString> resolvedTitle() const;
    bool showsColorTile() const;
    // The colour of plainText, else of preview, by the notation their lower-cased
    // trimmed text begins with.
    std::optional<ClipColor> parsedColor() const;
    // For link clips only: plainText's URL when it looks like one, else preview's.
    std::optional<QUrl> navigableURL() const;

    // Copies; none touches a date.
    ClipItem withPreview(const QString& preview) const;
    ClipItem withSnippet(bool isSnippet) const;
    // Trimmed; empty after trimming clears it.
    ClipItem withCustomTitle(const std::optional<QString>& title) const;
    // The abbreviation trimmed (empty clears it); enabled only with an abbreviation.
    ClipItem withTextExpansion(const std::optional<QString>& abbreviation, bool enabled) const;
    // As given, untrimmed.
    ClipItem withManualCategory(const std::optional<QString>& id) const;

    // Every field under its name; absent optionals are left out; dates as seconds
    // since 2001-01-01 UTC.
    QJsonObject toJson() const;
    // Every non-optional key is required, and each date must be one a date can
    // hold. Throws Platform::Json::DecodingError.
    static ClipItem fromJson(const QJsonValue& value);

    bool operator==(const ClipItem&) const = default;
};

size_t qHash(const ClipItem& item, size_t seed = 0);

}  // namespace NebrikCore
