#pragma once
// One page of clip history, in the store's order, and the cursor where the next
// page starts. A store pages by (lastUsedAt, id): each page starts just after the
// cursor of the one before, id breaking ties between equal times.
#include "NebrikCore/Models/ClipItem.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <optional>

namespace NebrikCore {

struct ClipPage {
    struct Cursor {
        QDateTime lastUsedAt;
        qint64 id = 0;

        // {"lastUsedAt": seconds since 2001-01-01 UTC, "id": number}.
        QJsonObject toJson() const;
        // Both keys are required. Throws Platform::Json::DecodingError.
        static Cursor fromJson(const QJsonValue& value);

        // The cursor just after this clip.
        static Cursor after(const ClipItem& item) { return {item.lastUsedAt, item.id}; }

        friend bool operator==(const Cursor&, const Cursor&) = default;
    };

    QList<ClipItem> items;
    std::optional<Cursor> next;  // absent when no page follows

    // No items and no cursor.
    static const ClipPage& empty();

    friend bool operator==(const ClipPage&, const ClipPage&) = default;
};

size_t qHash(const ClipPage::Cursor& cursor, size_t seed = 0);
size_t qHash(const ClipPage& page, size_t seed = 0);

}  // namespace NebrikCore
