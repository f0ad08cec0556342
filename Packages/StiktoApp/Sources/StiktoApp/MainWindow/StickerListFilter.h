#pragma once
// The kind filter of the sticker list, and the list's search: a filter admits
// rows by kind (or, for `hidden`, by visibility, whatever the kind), the search
// keeps the admitted rows whose haystack holds every term of the query.
#include "StiktoApp/MainWindow/StickerListRow.h"
#include "StiktoApp/RawEnum.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace StiktoApp {

enum class StickerListFilter : std::uint8_t { all, images, text, web, documents, other, hidden };
RawTexts<u"all", u"images", u"text", u"web", u"documents", u"other", u"hidden"> rawValues(StickerListFilter);

namespace StickerListFilters {

bool matches(StickerListFilter filter, const StickerListRow& row);
// The rows the filter admits and the query matches, in their order.
QList<StickerListRow> apply(StickerListFilter filter, QStringView query, const QList<StickerListRow>& rows);
// The filter's localised title.
QString title(StickerListFilter filter);

}  // namespace StickerListFilters

}  // namespace StiktoApp
