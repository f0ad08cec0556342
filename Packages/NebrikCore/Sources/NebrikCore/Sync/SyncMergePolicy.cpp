#include "NebrikCore/Sync/SyncMergePolicy.h"

#include "Platform/Text/UnicodeText.h"

#include <algorithm>

namespace NebrikCore::SyncMergePolicy {

namespace {

namespace UT = Platform::UnicodeText;

bool equalText(QStringView a, QStringView b)
{
    return UT::canonicallyEqual(a, b);
}

bool equalOptionalText(const std::optional<QString>& a, const std::optional<QString>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || equalText(*a, *b);
}

bool sortsBefore(QStringView a, QStringView b)
{
    return compareText(a, b) < 0;
}

SyncDate effectiveClock(const SyncItemSnapshot& snapshot, SyncFieldGroup group)
{
    return snapshot.clocks.clock(group).value_or(snapshot.updatedAt);
}

std::optional<SyncDate>& clockField(SyncClocks& clocks, SyncFieldGroup group)
{
    switch (group) {
    case SyncFieldGroup::content: return clocks.content;
    case SyncFieldGroup::metadata: return clocks.metadata;
    case SyncFieldGroup::lifecycle: break;
    }
    return clocks.lifecycle;
}

void takeClock(SyncItemSnapshot& merged, const SyncItemSnapshot& remote, SyncFieldGroup group)
{
    clockField(merged.clocks, group) = effectiveClock(remote, group);
}

constexpr qint64 kAssetStateKept = 9;

}  // namespace

int compareText(QStringView a, QStringView b)
{
    if (a == b)
        return 0;
    const QList<char32_t> x = UT::codePoints(UT::nfc(a));
    const QList<char32_t> y = UT::codePoints(UT::nfc(b));
    const auto [i, j] = std::mismatch(x.begin(), x.end(), y.begin(), y.end());
    if (i == x.end())
        return j == y.end() ? 0 : -1;
    if (j == y.end())
        return 1;
    return *i < *j ? -1 : 1;
}

bool wins(const SyncItemSnapshot& first, const SyncItemSnapshot& second, SyncFieldGroup group)
{
    const SyncDate a = effectiveClock(first, group);
    const SyncDate b = effectiveClock(second, group);
    if (a == b)
        return sortsBefore(QString(first.originDevice + first.syncUUID),
                           QString(second.originDevice + second.syncUUID));
    return a > b;
}

bool differs(const SyncItemSnapshot& a, const SyncItemSnapshot& b, SyncFieldGroup group)
{
    switch (group) {
    case SyncFieldGroup::content:
        return !equalText(a.contentHash, b.contentHash) || !equalText(a.preview, b.preview) ||
               !equalText(a.kind, b.kind) || !equalOptionalText(a.subkind, b.subkind);
    case SyncFieldGroup::metadata:
        return a.isSnippet != b.isSnippet || a.snippetOrder != b.snippetOrder ||
               !equalOptionalText(a.customTitle, b.customTitle) ||
               !equalOptionalText(a.manualCategoryID, b.manualCategoryID) ||
               !equalOptionalText(a.snippetAbbreviation, b.snippetAbbreviation) ||
               a.snippetExpansionEnabled != b.snippetExpansionEnabled;
    case SyncFieldGroup::lifecycle: break;
    }
    return a.deletedAt != b.deletedAt;
}

Resolution merge(const SyncItemSnapshot& local, const SyncItemSnapshot& remote)
{
    Resolution result{local, false, false};
    SyncItemSnapshot& merged = result.merged;

    // Content.
    const bool remoteWinsContent = wins(remote, local, SyncFieldGroup::content);
    const bool contentDiffers = differs(local, remote, SyncFieldGroup::content);
    if (remoteWinsContent) {
        merged.kind = remote.kind;
        merged.subkind = remote.subkind;
        merged.sourceBundle = remote.sourceBundle;
        merged.sourceName = remote.sourceName;
        merged.preview = remote.preview;
        merged.plainText = remote.plainText;
        merged.contentHash = remote.contentHash;
        merged.byteSize = remote.byteSize;
        merged.reps = remote.reps;
        merged.contentComplete = remote.contentComplete;
        merged.thumbPNG = remote.thumbPNG;
        merged.assetKey = remote.assetKey;
        merged.assetState =
            local.assetState == kAssetStateKept && !contentDiffers ? kAssetStateKept : remote.assetState;
        if (remote.assetByteSize)
            merged.assetByteSize = remote.assetByteSize;
        takeClock(merged, remote, SyncFieldGroup::content);
        result.remoteWonContent = contentDiffers;
    } else if (contentDiffers) {
        result.localWon = true;
    } else if (remote.assetState != kAssetStateKept && local.assetState < remote.assetState) {
        merged.assetState = remote.assetState;
        if (remote.assetKey)
            merged.assetKey = remote.assetKey;
        if (remote.assetByteSize)
            merged.assetByteSize = remote.assetByteSize;
    }

    // Metadata.
    if (wins(remote, local, SyncFieldGroup::metadata)) {
        merged.isSnippet = remote.isSnippet;
        merged.snippetOrder = remote.snippetOrder;
        merged.customTitle = remote.customTitle;
        merged.manualCategoryID = remote.manualCategoryID;
        merged.snippetAbbreviation = remote.snippetAbbreviation;
        merged.snippetExpansionEnabled = remote.snippetExpansionEnabled;
        takeClock(merged, remote, SyncFieldGroup::metadata);
    } else if (differs(local, remote, SyncFieldGroup::metadata)) {
        result.localWon = true;
    }

    // Text recognition: the pair travels together. Reads the content merged above.
    const auto takeRecognition = [&] {
        merged.ocrText = remote.ocrText;
        merged.ocrStatus = remote.ocrStatus;
    };
    if (local.ocrStatus == 0 && remote.ocrStatus != 0) {
        takeRecognition();
    } else if (local.ocrStatus != 0 && remote.ocrStatus == 0) {
        result.localWon = true;
    } else if (!equalText(merged.contentHash, remote.contentHash)) {
        // Recognition of other content: keep ours.
    } else if (local.ocrStatus == remote.ocrStatus && equalOptionalText(local.ocrText, remote.ocrText)) {
        // Nothing to take.
    } else if (remoteWinsContent) {
        takeRecognition();
    }

    // Use dates.
    merged.lastUsedAt = std::max(local.lastUsedAt, remote.lastUsedAt);
    merged.createdAt = remote.createdAt < local.createdAt ? remote.createdAt : local.createdAt;
    if (local.lastUsedAt > remote.lastUsedAt)
        result.localWon = true;

    // Lifecycle.
    if (wins(remote, local, SyncFieldGroup::lifecycle)) {
        merged.deletedAt = remote.deletedAt;
        takeClock(merged, remote, SyncFieldGroup::lifecycle);
    } else if (local.deletedAt != remote.deletedAt) {
        result.localWon = true;
    }

    merged.updatedAt = std::max(local.updatedAt, remote.updatedAt);
    if (sortsBefore(remote.originDevice, local.originDevice))
        merged.originDevice = remote.originDevice;
    return result;
}

QString dedupWinner(const QString& a, const QString& b)
{
    return sortsBefore(b, a) ? b : a;
}

}  // namespace NebrikCore::SyncMergePolicy
