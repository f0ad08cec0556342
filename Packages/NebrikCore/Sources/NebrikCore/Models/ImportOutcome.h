#pragma once
// What importing one clip into a clip store did: inserted it (with the record the
// store now holds), or skipped it because the store already held its content.
#include "NebrikCore/Models/ClipItem.h"

#include <variant>

namespace NebrikCore {

struct ImportOutcome {
    struct Inserted {
        ClipItem item;
        friend bool operator==(const Inserted&, const Inserted&) = default;
    };
    struct SkippedDuplicate {
        friend bool operator==(const SkippedDuplicate&, const SkippedDuplicate&) = default;
    };

    std::variant<Inserted, SkippedDuplicate> value;

    static ImportOutcome inserted(ClipItem item) { return {Inserted{std::move(item)}}; }
    static ImportOutcome skippedDuplicate() { return {SkippedDuplicate{}}; }

    // The inserted record, or nothing for a skipped duplicate.
    const ClipItem* insertedItem() const
    {
        const Inserted* inserted = std::get_if<Inserted>(&value);
        return inserted ? &inserted->item : nullptr;
    }

    friend bool operator==(const ImportOutcome&, const ImportOutcome&) = default;
};

}  // namespace NebrikCore
