#pragma once
// The field groups of a clip's sync record and the modification clock of each.
// Two replicas of a record merge group by group: the later clock wins a group.
//
// Clock text (what other replicas store and send): one compact JSON object,
// "c" content, "l" lifecycle, "m" metadata, written in that sorted order with
// no white space, a key only for a set clock, each value the instant's seconds
// since 1970-01-01 UTC (not the 2001 reference of the stored clip records),
// written so that it reads back as the same double.
#include "NebrikCore/RawEnum.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <cstdint>
#include <optional>

namespace NebrikCore {

// An instant of the sync model: seconds since 1970-01-01 UTC as a double, kept
// exactly (QDateTime would round to milliseconds, and replicas compare clocks
// exactly).
using SyncDate = double;
SyncDate syncDate(const QDateTime& instant);
// To the nearest millisecond, in UTC; an invalid QDateTime for a NaN or an
// instant beyond about 250,000 years.
QDateTime dateTime(SyncDate date);

enum class SyncFieldGroup : std::uint8_t { content, metadata, lifecycle };
RawTexts<u"content", u"metadata", u"lifecycle"> rawValues(SyncFieldGroup);

struct SyncClocks {
    std::optional<SyncDate> content;
    std::optional<SyncDate> metadata;
    std::optional<SyncDate> lifecycle;

    std::optional<SyncDate> clock(SyncFieldGroup group) const;
    // A copy with the group's clock set to `date`, earlier or not.
    SyncClocks bumping(SyncFieldGroup group, SyncDate date) const;

    // The clock text; none when no clock is set or a clock cannot be written
    // (a NaN or infinite value).
    std::optional<QString> encoded() const;
    // Never fails: no text, text that is not a JSON object, or a present key
    // whose value is neither null nor a number give clocks that are all unset.
    // Keys may come in any order; unknown keys are ignored.
    static SyncClocks decode(const std::optional<QString>& text);

    friend bool operator==(const SyncClocks&, const SyncClocks&) = default;
};

size_t qHash(const SyncClocks& clocks, size_t seed = 0);

}  // namespace NebrikCore
