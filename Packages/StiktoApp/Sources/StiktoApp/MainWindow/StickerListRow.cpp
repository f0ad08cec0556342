#include "StiktoApp/MainWindow/StickerListRow.h"

#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerSnapshot.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Files/StandardFolders.h"
#include "Platform/Geometry/ScreenList.h"
#include "StiktoApp/Board/WaitingSticker.h"
#include "StiktoApp/MainWindow/ListSearch.h"
#include "StiktoApp/MainWindow/RowExcerpt.h"
#include "StiktoApp/Pinning/Journal/FileLooks.h"

#include <QFileInfo>
#include <QStringList>
#include <QStringView>
#include <cmath>
#include <limits>

namespace StiktoApp {

using namespace NebrikShared;

namespace {

// A fraction as a whole percentage, halves away from zero; nothing when it is
// not a number an integer can hold.
std::optional<int> percent(double fraction)
{
    const double value = std::round(fraction * 100);
    if (!std::isfinite(value) || std::abs(value) > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(value);
}

struct Content {
    StickerListRow::Kind kind = StickerListRow::Kind::image;
    QString title;
    std::optional<QString> path;
    std::optional<QString> excerpt;
    QString searchText;
    QList<PinnedColor> swatches;
};

Content textContent(const PinnedStickerSnapshot& snapshot, const PinnedTextPayload& text)
{
    Content content;
    content.kind = snapshot.state.textIsCode.value_or(false) ? StickerListRow::Kind::code : StickerListRow::Kind::text;
    const QString current = snapshot.text.value_or(text.text);
    content.searchText = current;
    if (RowExcerpt::pathExtension(text.title).isEmpty()) {
        content.title = RowExcerpt::firstLineTitle(current).value_or(L("stikto.composer.noteTitle"));
        content.excerpt = RowExcerpt::forText(current, true);
    } else {
        content.title = text.title;
        content.excerpt = RowExcerpt::forText(current, false);
    }
    return content;
}

Content colorContent(const PinnedColorPayload& color, const QString& title)
{
    Content content;
    content.kind = StickerListRow::Kind::color;
    content.title = title;
    QStringList names;
    for (const PinnedColor& each : color.colors)
        if (each.name)
            names.append(*each.name);
    if (!names.isEmpty())
        content.excerpt = names.join(metaSeparator);
    content.searchText = color.text(PinnedColor::Format::hex) + u'\n' + color.text(PinnedColor::Format::rgb);
    content.swatches = color.colors;
    return content;
}

Content content(const PinnedStickerSnapshot& snapshot)
{
    using Kind = StickerListRow::Kind;
    const PinnedContentPayload& payload = snapshot.payload;
    const QString title = payload.title();
    if (const auto* image = payload.get<PinnedImagePayload>()) {
        if (image->videoPath)
            return {Kind::video, title, image->videoPath, {}, {}, {}};
        const auto* file = std::get_if<PinnedImagePayload::ImageFile>(&image->source);
        return {Kind::image, title, file ? std::optional(file->path) : std::nullopt, {}, {}, {}};
    }
    if (const auto* text = payload.get<PinnedTextPayload>())
        return textContent(snapshot, *text);
    // A folder is pinned as a file card; its row says which it is. Asked once,
    // when the row's content is made, off the event loop and within the
    // looks' bound: a share that stopped answering shows its row as a file.
    if (const auto* file = payload.get<PinnedFilePayload>()) {
        const std::optional<FileLooks::Look> look = FileLooks::look({file->path}).value(0);
        const bool folder = look && look->there && !look->regular && look->refusal.isEmpty();
        return {folder ? Kind::folder : Kind::file, title, file->path, {}, {}, {}};
    }
    if (const auto* pdf = payload.get<PinnedPDFPayload>())
        return {Kind::pdf, title, pdf->path, {}, {}, {}};
    if (const auto* audio = payload.get<PinnedAudioPayload>())
        return {Kind::audio, title, audio->path, {}, {}, {}};
    if (const auto* document = payload.get<PinnedDocumentPayload>())
        return {Kind::document, title, document->path, {}, {}, {}};
    if (const auto* link = payload.get<PinnedLinkPayload>()) {
        const QString address = link->url.toString(QUrl::FullyEncoded);
        return {Kind::web, title, {}, RowExcerpt::forURL(address), address, {}};
    }
    return colorContent(*payload.get<PinnedColorPayload>(), title);
}

}  // namespace

StickerListRow StickerListRow::makeContent(const PinnedStickerSnapshot& snapshot)
{
    Content made = content(snapshot);
    StickerListRow row;
    row.id = snapshot.id;
    row.kind = made.kind;
    row.haystack = ListSearch::Haystack({made.title, snapshot.payload.title(), made.searchText});
    row.title = std::move(made.title);
    row.path = std::move(made.path);
    row.excerpt = std::move(made.excerpt);
    row.swatches = std::move(made.swatches);
    return row;
}

StickerListRow StickerListRow::makeContent(const PinnedStickerSnapshot& snapshot, const NoteCard& card)
{
    const StickerBoardRecord& record = card.record;
    StickerListRow row;
    row.id = snapshot.id;
    row.kind = record.code.value_or(false) ? Kind::code : Kind::text;
    const QString title = record.title.value_or(QString());
    const QStringView start = card.start ? QStringView(card.start->text) : QStringView();
    const bool titleFromText = RowExcerpt::pathExtension(title).isEmpty();
    row.title = titleFromText ? RowExcerpt::firstLineTitle(start, card.start && card.start->runsOn)
                                    .value_or(L("stikto.composer.noteTitle"))
                              : title;
    row.excerpt = RowExcerpt::forText(start, titleFromText);
    row.haystack = ListSearch::Haystack({row.title, title, QString()}, card.file);
    return row;
}

void StickerListRow::takeState(const PinnedStickerSnapshot& snapshot, const ScreenNaming& screenName)
{
    this->screenName = screenName ? screenName(snapshot.frame) : std::nullopt;
    zoomPercent.reset();
    if (const auto zoom = percent(snapshot.state.scale); zoom && *zoom != 100)
        zoomPercent = zoom;
    opacityPercent.reset();
    if (const auto opacity = percent(snapshot.opacity); opacity && *opacity < 100)
        opacityPercent = opacity;
    isVisible = snapshot.isVisible;
}

StickerListRow StickerListRow::make(const PinnedStickerSnapshot& snapshot, const ScreenNaming& screenName)
{
    StickerListRow row = makeContent(snapshot);
    row.takeState(snapshot, screenName);
    return row;
}

StickerListRow StickerListRow::waiting(const WaitingSticker& sticker)
{
    using RecordKind = StickerBoardRecord::Kind;
    const StickerBoardRecord& record = sticker.record;
    StickerListRow row;
    row.id = sticker.id;
    switch (record.kind) {
    case RecordKind::image: row.kind = Kind::image; break;
    case RecordKind::video: row.kind = Kind::video; break;
    case RecordKind::text: row.kind = record.code.value_or(false) ? Kind::code : Kind::text; break;
    case RecordKind::file: row.kind = Kind::file; break;
    case RecordKind::pdf: row.kind = Kind::pdf; break;
    case RecordKind::link: row.kind = Kind::web; break;
    case RecordKind::audio: row.kind = Kind::audio; break;
    case RecordKind::document: row.kind = Kind::document; break;
    case RecordKind::color: row.kind = Kind::color; break;
    }
    if (record.title && !record.title->isEmpty())
        row.title = *record.title;
    else if (record.path && !record.path->isEmpty())
        row.title = QFileInfo(*record.path).fileName();
    else if (record.kind == RecordKind::text)
        row.title = L("stikto.composer.noteTitle");
    else
        row.title = name(row.kind);
    const QString file = Platform::StandardFolders::shownPath(sticker.file);
    switch (sticker.reason) {
    case WaitingSticker::Reason::fileMissing: row.state = L("stikto.list.waiting.fileMissing", file); break;
    case WaitingSticker::Reason::textUnread: row.state = L("stikto.list.waiting.textUnread"); break;
    case WaitingSticker::Reason::unread: row.state = L("stikto.list.waiting.unread"); break;
    case WaitingSticker::Reason::fileChanged:
        row.state = L("stikto.list.waiting.fileChanged", file);
        row.pinsAsItIs = true;
        break;
    case WaitingSticker::Reason::fileNotAnswering: row.state = L("stikto.list.waiting.fileNotAnswering", file); break;
    case WaitingSticker::Reason::valueBlocked:
        row.state = L("stikto.list.waiting.valueBlocked", sticker.blockedBy);
        row.closes = false;
        break;
    }
    row.haystack = ListSearch::Haystack({row.title, *row.state});
    return row;
}

bool StickerListRow::sameContent(const PinnedStickerSnapshot& a, const PinnedStickerSnapshot& b)
{
    const PinnedContentPayload& x = a.payload;
    const PinnedContentPayload& y = b.payload;
    if (x.kind() != y.kind())
        return false;
    if (const auto* image = x.get<PinnedImagePayload>()) {
        const auto* other = y.get<PinnedImagePayload>();
        return image->title == other->title && image->source == other->source && image->videoPath == other->videoPath;
    }
    if (const auto* text = x.get<PinnedTextPayload>()) {
        const auto* other = y.get<PinnedTextPayload>();
        return a.text.value_or(text->text) == b.text.value_or(other->text) && text->title == other->title &&
               a.state.textIsCode.value_or(false) == b.state.textIsCode.value_or(false);
    }
    if (const auto* link = x.get<PinnedLinkPayload>()) {
        const auto* other = y.get<PinnedLinkPayload>();
        return link->url == other->url && link->text == other->text;
    }
    if (const auto* color = x.get<PinnedColorPayload>())
        return *color == *y.get<PinnedColorPayload>();
    if (const auto* file = x.get<PinnedFilePayload>())
        return file->path == y.get<PinnedFilePayload>()->path;
    if (const auto* pdf = x.get<PinnedPDFPayload>())
        return pdf->path == y.get<PinnedPDFPayload>()->path;
    if (const auto* audio = x.get<PinnedAudioPayload>())
        return audio->path == y.get<PinnedAudioPayload>()->path;
    if (const auto* document = x.get<PinnedDocumentPayload>())
        return document->path == y.get<PinnedDocumentPayload>()->path;
    return false;
}

std::optional<QString> StickerListRow::screenNameFor(const QRectF& frame, const Platform::ScreenList& screens)
{
    return screenNameFor(frame, screens.screens());
}

std::optional<QString> StickerListRow::screenNameFor(const QRectF& frame, const QList<Platform::ScreenInfo>& all)
{
    if (all.size() < 2)
        return std::nullopt;
    const QPointF centre = frame.center();
    for (const Platform::ScreenInfo& screen : all)
        if (Platform::pointerInRect(centre, screen.frame))
            return screen.name;
    return std::nullopt;
}

QString StickerListRow::metaLine() const
{
    QStringList parts{name(kind)};
    if (screenName)
        parts.append(*screenName);
    if (zoomPercent)
        parts.append(QString::number(*zoomPercent) + u'%');
    if (opacityPercent)
        parts.append(L("stikto.list.opacity", *opacityPercent));
    if (!isVisible)
        parts.append(L("stikto.list.hidden"));
    if (state)
        parts.append(*state);
    return parts.join(metaSeparator);
}

QString StickerListRow::symbol(Kind kind)
{
    switch (kind) {
    case Kind::image: return QStringLiteral("photo");
    case Kind::video: return QStringLiteral("film");
    case Kind::text: return QStringLiteral("text.alignleft");
    case Kind::code: return QStringLiteral("chevron.left.forwardslash.chevron.right");
    case Kind::color: return QStringLiteral("paintpalette");
    case Kind::web: return QStringLiteral("globe");
    case Kind::pdf: return QStringLiteral("doc.richtext");
    case Kind::document: return QStringLiteral("doc.text");
    case Kind::audio: return QStringLiteral("waveform");
    case Kind::file: return QStringLiteral("doc");
    case Kind::folder: return QStringLiteral("folder");
    }
    return QStringLiteral("doc");
}

QString StickerListRow::name(Kind kind)
{
    // Composed from the raw value; the tables hold one key per kind.
    const QString key = QStringLiteral("stikto.kind.") + toRaw(kind);
    return L(key);
}

}  // namespace StiktoApp
