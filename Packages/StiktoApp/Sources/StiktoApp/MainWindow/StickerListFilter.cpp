#include "StiktoApp/MainWindow/StickerListFilter.h"

#include "NebrikShared/Shared/Localization/Localization.h"

namespace StiktoApp::StickerListFilters {

bool matches(StickerListFilter filter, const StickerListRow& row)
{
    using Kind = StickerListRow::Kind;
    switch (filter) {
    case StickerListFilter::all: return true;
    case StickerListFilter::images: return row.kind == Kind::image || row.kind == Kind::video;
    case StickerListFilter::text: return row.kind == Kind::text || row.kind == Kind::code;
    case StickerListFilter::web: return row.kind == Kind::web;
    case StickerListFilter::documents: return row.kind == Kind::pdf || row.kind == Kind::document;
    case StickerListFilter::other:
        return row.kind == Kind::color || row.kind == Kind::audio || row.kind == Kind::file || row.kind == Kind::folder;
    case StickerListFilter::hidden: return !row.isVisible;
    }
    return false;
}

QString title(StickerListFilter filter)
{
    // Composed from the raw value; the tables hold one key per filter.
    const QString key = QStringLiteral("stikto.list.filter.") + toRaw(filter);
    return NebrikShared::L(key);
}

}  // namespace StiktoApp::StickerListFilters
