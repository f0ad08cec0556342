#pragma once
// The kind filter of the sticker list: a filter admits rows by kind (or, for
// `hidden`, by visibility, whatever the kind).
#include "StiktoApp/MainWindow/StickerListRow.h"
#include "StiktoApp/RawEnum.h"

#include <QString>
#include <cstdint>

namespace StiktoApp {

enum class StickerListFilter : std::uint8_t { all, images, text, web, documents, other, hidden };
RawTexts<u"all", u"images", u"text", u"web", u"documents", u"other", u"hidden"> rawValues(StickerListFilter);

namespace StickerListFilters {

bool matches(StickerListFilter filter, const StickerListRow& row);
// The filter's localised title.
QString title(StickerListFilter filter);

}  // namespace StickerListFilters

}  // namespace StiktoApp
