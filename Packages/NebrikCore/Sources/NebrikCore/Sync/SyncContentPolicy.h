#pragma once
// The size budgets of the sync model, and which clip kinds carry their
// representations packed inside the sync record.
#include <QStringView>
#include <QtGlobal>

namespace NebrikCore::SyncContentPolicy {

// Decimal bytes, not KiB.
inline constexpr qint64 repsBudgetBytes = 600000;
inline constexpr qint64 thumbBudgetBytes = 600000;
// 20 MiB.
inline constexpr qint64 defaultAssetThresholdBytes = 20 * 1048576;

// True for exactly "text", "richText", "html", "link" and "color" (exact,
// case-sensitive comparison).
bool packsReps(QStringView kindRawValue);

}  // namespace NebrikCore::SyncContentPolicy
