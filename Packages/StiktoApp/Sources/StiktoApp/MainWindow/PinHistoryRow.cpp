#include "StiktoApp/MainWindow/PinHistoryRow.h"

#include "NebrikShared/Capture/PinnedContent/Color/PinnedColorParser.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "StiktoApp/History/PinHistory.h"
#include "StiktoApp/MainWindow/HistoryDateFormatter.h"
#include "StiktoApp/MainWindow/ListSearch.h"
#include "StiktoApp/MainWindow/RowExcerpt.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace StiktoApp {

using Kind = StickerListRow::Kind;
using RecordKind = StickerBoardRecord::Kind;

namespace {

Kind rowKind(const StickerBoardRecord& record)
{
    switch (record.kind) {
    case RecordKind::image: return Kind::image;
    case RecordKind::video: return Kind::video;
    case RecordKind::text: return record.code.value_or(false) ? Kind::code : Kind::text;
    case RecordKind::file: return Kind::file;
    case RecordKind::pdf: return Kind::pdf;
    case RecordKind::link: return Kind::web;
    case RecordKind::audio: return Kind::audio;
    case RecordKind::document: return Kind::document;
    case RecordKind::color: return Kind::color;
    }
    return Kind::file;
}

QString lastComponent(const QString& path)
{
    QStringView name = path;
    while (name.size() > 1 && name.endsWith(u'/'))
        name.chop(1);
    return name.mid(name.lastIndexOf(u'/') + 1).toString();
}

}  // namespace

PinHistoryRow PinHistoryRow::make(const PinHistoryEntry& entry, bool isLive, const AssetURL& assetURL)
{
    const StickerBoardRecord& record = entry.record;
    PinHistoryRow row;
    row.kind = rowKind(record);
    QString title = record.title.value_or(QString());
    QString searchText;
    switch (record.kind) {
    case RecordKind::text: {
        const QString text = record.text.value_or(QString());
        const bool titleFromText = RowExcerpt::pathExtension(title).isEmpty();
        if (titleFromText) {
            title = RowExcerpt::firstLineTitle(text).value_or(NebrikShared::L("stikto.composer.noteTitle"));
        }
        row.excerpt = RowExcerpt::forText(text, titleFromText);
        searchText = text;
        break;
    }
    case RecordKind::link: {
        const QString address = record.url.value_or(QString());
        const QUrl url(address);
        title = url.isValid() && !url.host().isEmpty() ? url.host() : address;
        row.excerpt = RowExcerpt::forURL(address);
        searchText = address;
        break;
    }
    case RecordKind::color: {
        const auto payload = record.text ? NebrikShared::PinnedColorParser::payload(*record.text) : std::nullopt;
        title = payload ? payload->title() : QString();
        if (payload) {
            row.swatches = payload->colors;
            QStringList names;
            for (const NebrikShared::PinnedColor& color : payload->colors)
                if (color.name)
                    names.append(*color.name);
            if (!names.isEmpty())
                row.excerpt = names.join(metaSeparator);
        }
        searchText = record.text.value_or(QString());
        break;
    }
    default: break;
    }
    if (title.isEmpty() && record.path)
        title = lastComponent(*record.path);
    if (record.kind != RecordKind::text && record.kind != RecordKind::link && record.kind != RecordKind::color) {
        if (record.path)
            row.thumbnailPath = record.path;
        else if (record.asset && assetURL)
            if (const std::optional<QUrl> url = assetURL(*record.asset))
                row.thumbnailPath = url->toLocalFile();
    }
    row.id = entry.id;
    // A note whose text was not read at this start is searched in its file.
    std::optional<ListSearch::TextFile> file;
    if (record.kind == RecordKind::text && !record.text && record.textAsset && assetURL)
        if (const std::optional<QUrl> url = assetURL(*record.textAsset))
            file = ListSearch::TextFile::at(url->toLocalFile());
    row.haystack = ListSearch::Haystack({title, record.path.value_or(QString()), searchText}, std::move(file));
    row.title = std::move(title);
    row.lastPinnedAt = entry.lastPinnedAt;
    row.isLive = isLive;
    row.favorite = entry.favorite;
    row.group = record.group;
    return row;
}

QString PinHistoryRow::metaLine(const HistoryDateFormatter& formatter) const
{
    return QStringList{StickerListRow::name(kind), formatter.time(lastPinnedAt),
                       isLive ? NebrikShared::L("stikto.history.live") : NebrikShared::L("stikto.history.closed")}
        .join(metaSeparator);
}

QList<PinHistoryDay> PinHistoryDay::group(const QList<PinHistoryRow>& rows, const QDateTime& now,
                                          const HistoryDateFormatter& formatter)
{
    QList<PinHistoryRow> sorted = rows;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PinHistoryRow& a, const PinHistoryRow& b) { return a.lastPinnedAt > b.lastPinnedAt; });
    const QTimeZone& zone = formatter.timeZone();
    const QDate today = now.toTimeZone(zone).date();
    const QDate yesterday = today.addDays(-1);
    QList<PinHistoryDay> days;
    QDate current;
    for (PinHistoryRow& row : sorted) {
        const QDate day = row.lastPinnedAt.toTimeZone(zone).date();
        if (days.isEmpty() || day != current) {
            const QDateTime start = day.startOfDay(zone);
            QString title = day == today       ? NebrikShared::L("stikto.history.today")
                            : day == yesterday ? NebrikShared::L("stikto.history.yesterday")
                                               : formatter.date(start);
            days.append({start.toUTC().toString(Qt::ISODate), std::move(title), {}});
            current = day;
        }
        days.last().rows.append(std::move(row));
    }
    return days;
}

}  // namespace StiktoApp
