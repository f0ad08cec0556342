#pragma once
// One snapshot of the pasteboard, as a pasteboard source reads it.
#include "NebrikCore/Models/Representation.h"
#include "NebrikCore/Models/SourceApp.h"

#include <QHashFunctions>
#include <QString>
#include <optional>

namespace NebrikPasteboard {

struct RawPasteboard {
    qint64 changeCount = 0;
    NebrikCore::Representations representations;  // every representation, in pasteboard order
    std::optional<NebrikCore::SourceApp> source;  // the application the contents are attributed to
    std::optional<QString> frontmostBundleID;

    bool operator==(const RawPasteboard&) const = default;
};

inline size_t qHash(const RawPasteboard& raw, size_t seed = 0)
{
    return qHashMulti(seed, raw.changeCount, raw.representations, raw.source.has_value(),
                      raw.source ? qHash(*raw.source) : 0, raw.frontmostBundleID.value_or(QString()));
}

}  // namespace NebrikPasteboard
