#pragma once
// Whether a clip belongs to a smart category: a rule evaluated against one clip
// at a given moment. Predicates that constrain nothing (an empty text or list, a
// size below 1 KB, an empty id) are left out instead of failing the rule, and a
// rule with none left matches every clip.
//
// Texts: textContains and application names compare without regard to case
// (full Unicode case folding, no locale) and treat canonically equivalent texts
// as equal; diacritics count. Bundle identifiers and manual category ids compare
// case-sensitively.
//
// "today" starts at local midnight of the day that holds `now`, in the given
// time zone (the system's by default). Other ranges count fixed 86400-second
// days back from `now`.
//
// Pure functions; any thread.
#include "NebrikCore/Models/CategoryPredicate.h"
#include "NebrikCore/Models/CategoryRule.h"
#include "NebrikCore/Models/ClipItem.h"

#include <QDateTime>
#include <QTimeZone>

namespace NebrikCore::CategoryMatcher {

// `now` is one reading of the caller's clock, used for every predicate.
bool matches(const CategoryRule& rule, const ClipItem& clip, const QDateTime& now,
             const QTimeZone& zone = QTimeZone::systemTimeZone());
// Tests the predicate whether it is effective or not.
bool matches(const CategoryPredicate& predicate, const ClipItem& clip, const QDateTime& now,
             const QTimeZone& zone = QTimeZone::systemTimeZone());
// Whether `createdAt` lies in the range.
bool matches(const DateRangeRule& range, const QDateTime& createdAt, const QDateTime& now,
             const QTimeZone& zone = QTimeZone::systemTimeZone());

// Whether the predicate constrains anything.
bool isEffective(const CategoryPredicate& predicate);

// The smallest byte size sizeAtLeastKB(kilobytes) admits; none when kilobytes ×
// 1024 passes 2^63 - 1 (2^53 KB or more), which no clip reaches.
std::optional<qint64> minimumBytes(qint64 kilobytes);

}  // namespace NebrikCore::CategoryMatcher
