#pragma once
// One row of the history and favourites lists, made from a pin history entry:
// the kind, a title and excerpt, the file whose thumbnail it shows, the time of
// the last pin and whether a sticker of the entry is open now. And the day
// sections the lists group their rows into: "Today", "Yesterday", then dates.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedColor.h"
#include "StiktoApp/MainWindow/StickerListRow.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <optional>

namespace StiktoApp {

struct PinHistoryEntry;
class HistoryDateFormatter;

struct PinHistoryRow {
    // An asset name of the board folder to its file.
    using AssetURL = std::function<std::optional<QUrl>(const QString&)>;

    QUuid id;
    StickerListRow::Kind kind = StickerListRow::Kind::image;
    QString title;
    // What the search looks through: the title, the record's path and the
    // kind's search text.
    ListSearch::Haystack haystack;
    QDateTime lastPinnedAt;
    bool isLive = false;
    bool favorite = false;
    // None for text, link and colour records.
    std::optional<QString> thumbnailPath;
    std::optional<QString> excerpt;
    std::optional<QUuid> group;
    QList<NebrikShared::PinnedColor> swatches;

    friend bool operator==(const PinHistoryRow&, const PinHistoryRow&) = default;

    // Without an asset resolver only records with a path get a thumbnail path.
    // With one, a note whose text is still in its file is searched there.
    static PinHistoryRow make(const PinHistoryEntry& entry, bool isLive, const AssetURL& assetURL = {});
    // The kind's name, the time of the last pin and "Live" or "Closed", joined with " · ".
    QString metaLine(const HistoryDateFormatter& formatter) const;
};

// One day section of a history list, newest rows first.
struct PinHistoryDay {
    // The day's start in UTC as ISO 8601 ("2026-03-01T23:00:00Z").
    QString id;
    QString title;
    QList<PinHistoryRow> rows;

    friend bool operator==(const PinHistoryDay&, const PinHistoryDay&) = default;

    // The rows, latest pin first (stable), in sections by calendar day of the
    // formatter's time zone: "Today" for the day of `now`, "Yesterday" for the
    // day before, else the day in the formatter's medium date style.
    static QList<PinHistoryDay> group(const QList<PinHistoryRow>& rows, const QDateTime& now,
                                      const HistoryDateFormatter& formatter);
};

}  // namespace StiktoApp
