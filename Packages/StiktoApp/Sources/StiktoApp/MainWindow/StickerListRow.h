#pragma once
// What the main window's sticker list shows of one live sticker: its kind, a
// title, a one-line excerpt, colour swatches, a meta line (kind, screen, zoom,
// opacity, hidden) and the text the search looks in. Rows are plain
// values made from sticker snapshots on every refresh of the list.
//
// The kinds are shared with the history list. Main thread (names are looked up
// in the localisation tables and the screen list).
#include "NebrikShared/Capture/PinnedContent/Models/PinnedColor.h"
#include "StiktoApp/Board/StickerBoardRecord.h"
#include "StiktoApp/MainWindow/ListSearch.h"
#include "StiktoApp/RawEnum.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <functional>
#include <optional>

namespace NebrikShared {
struct PinnedStickerSnapshot;
}
namespace Platform {
class ScreenList;
struct ScreenInfo;
}  // namespace Platform

namespace StiktoApp {

struct WaitingSticker;

struct StickerListRow {
    enum class Kind : std::uint8_t { image, video, text, code, color, web, pdf, document, audio, file, folder };
    friend RawTexts<u"image", u"video", u"text", u"code", u"color", u"web", u"pdf", u"document", u"audio", u"file",
                    u"folder">
        rawValues(Kind);

    // A frame in screen points (y up) to the name of the display showing it.
    using ScreenNaming = std::function<std::optional<QString>(const QRectF&)>;

    QUuid id;
    Kind kind = Kind::image;
    QString title;
    // What the search looks through: the title, the content's title and the
    // kind's own search text.
    ListSearch::Haystack haystack;
    // Present only while two or more displays are connected.
    std::optional<QString> screenName;
    // Absent at exactly 100.
    std::optional<int> zoomPercent;
    // Present only below 100.
    std::optional<int> opacityPercent;
    bool isVisible = true;
    // The file the sticker shows, for its thumbnail.
    std::optional<QString> path;
    std::optional<QString> excerpt;
    // The colours of a colour sticker; empty for every other kind.
    QList<NebrikShared::PinnedColor> swatches;
    // What keeps a board entry that waits as read off the desk ("File
    // missing: …"); nothing for a live sticker.
    std::optional<QString> state;
    // Such an entry whose file is another now: it may be pinned as it is.
    bool pinsAsItIs = false;
    // Such an entry whose content was never read cannot be closed.
    bool closes = true;

    friend bool operator==(const StickerListRow&, const StickerListRow&) = default;

    // A card that shows in place of a note left in its file (see
    // StickerBoardController): the note's record as board.json holds it, the
    // file its text is in, when there is one, and the start of that text.
    struct NoteCard {
        StickerBoardRecord record;
        std::optional<ListSearch::TextFile> file;
        std::optional<ListSearch::FileStart> start;
    };

    static StickerListRow make(const NebrikShared::PinnedStickerSnapshot& snapshot, const ScreenNaming& screenName);
    // The content part of a card's row: a note's, titled by the start of its
    // text as a note is, its text searched in its file.
    static StickerListRow makeContent(const NebrikShared::PinnedStickerSnapshot& snapshot, const NoteCard& card);
    // The row of a board entry that waits: its kind and title as the record
    // gives them, its state, no thumbnail; found by its title and state.
    static StickerListRow waiting(const WaitingSticker& sticker);
    // A row in two steps, so that a list can keep the first while a sticker's
    // content stays the same: what the content gives (kind, titles, excerpt,
    // path, swatches, haystack), then what the sticker's state gives (display,
    // zoom, opacity, visibility).
    static StickerListRow makeContent(const NebrikShared::PinnedStickerSnapshot& snapshot);
    void takeState(const NebrikShared::PinnedStickerSnapshot& snapshot, const ScreenNaming& screenName);
    // Whether two snapshots give the same content part of a row.
    static bool sameContent(const NebrikShared::PinnedStickerSnapshot& a, const NebrikShared::PinnedStickerSnapshot& b);
    // Nothing with fewer than two displays; else the name of the first display
    // (the primary first) whose frame holds the frame's centre, if any.
    static std::optional<QString> screenNameFor(const QRectF& frame, const Platform::ScreenList& screens);
    // The same over a list of the displays taken once (the primary first).
    static std::optional<QString> screenNameFor(const QRectF& frame, const QList<Platform::ScreenInfo>& screens);

    // The kind's name, the screen, the zoom ("113%"), the opacity, the hidden
    // mark and the state, those present, joined with " · ".
    QString metaLine() const;

    // The symbol that stands for a kind where there is no thumbnail.
    static QString symbol(Kind kind);
    // The kind's localised name.
    static QString name(Kind kind);
};

// Parts of a row's meta line are joined with this: space, middle dot, space.
inline const QString metaSeparator = QStringLiteral(" \u00B7 ");

}  // namespace StiktoApp
