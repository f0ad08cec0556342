#pragma once
// One sticker in its written form, as the board file and every pin history entry
// keep it: what it shows (a file path, a URL, text or an image asset of the board
// folder), its window frame and opacity, its transform, whether it was hidden,
// and its group.
//
// Every optional field that is absent is left out of the JSON object; the
// transform fields and `hidden` are written only where they differ from the
// defaults (see adopt). Values read from a file are brought into what a window
// can be: frame and base size within the sides and positions that X can show,
// opacity within 0...1, rotation within 0...3 quarter turns; a number that is
// not finite is refused.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerRestoreState.h"
#include "Platform/Enum/RawEnum.h"
#include "Platform/Json/BoundedJson.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>

namespace StiktoApp {

struct StickerBoardRecord {
    // Written as its raw value, the case name; an unknown text is no kind.
    enum class Kind : std::uint8_t { image, video, text, file, pdf, link, audio, document, color };
    friend Platform::RawTexts<u"image", u"video", u"text", u"file", u"pdf", u"link", u"audio", u"document", u"color">
        rawValues(Kind);

    struct Size {
        double width = 0;
        double height = 0;
        friend bool operator==(const Size&, const Size&) = default;
    };
    // Global screen points, origin at the bottom left of the primary screen, y up;
    // (x, y) is the bottom-left corner.
    struct Frame {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        friend bool operator==(const Frame&, const Frame&) = default;
    };

    Kind kind = Kind::image;
    // The file of a file, PDF, audio, document or video sticker, or the image file
    // of an image pinned from a file.
    std::optional<QString> path;
    // A link sticker's URL as text.
    std::optional<QString> url;
    // A text sticker's current text, a link's display text, or a colour sticker's
    // colours as lines.
    std::optional<QString> text;
    std::optional<QString> title;
    // The name of an image sticker's bytes in the board's assets folder.
    std::optional<QString> asset;
    // The name of the asset holding `text` as UTF-8, in the file in its stead
    // when the text is too long to be kept inline (see StickerBoardStore). In
    // memory a record holds the text itself, and this only while the text has
    // not been read back from its asset (or could not be).
    std::optional<QString> textAsset;
    Frame frame;
    double opacity = 1;
    std::optional<Size> baseSize;
    std::optional<double> scale;
    // Quarter turns.
    std::optional<int> rotation;
    std::optional<bool> flipHorizontal;
    std::optional<bool> flipVertical;
    std::optional<double> fontSize;
    std::optional<bool> hidden;
    std::optional<QUuid> group;
    std::optional<bool> code;
    // A text sticker whose text was offered longer than a pin takes: only its
    // first this many bytes (UTF-8) were pinned, and the sticker says so. Kept
    // through the person's edits, which do not make the offered text whole.
    // Read only as a whole number in 1...maxCutAtBytes; any other value is no
    // cut (the key is not trusted to make the sticker claim something odd).
    std::optional<qint64> cutAtBytes;
    // The longest text a record can hold (StickerBoardStore's asset bound).
    static constexpr qint64 maxCutAtBytes = qint64(256) * 1024 * 1024;

    // Every field equal; an absent optional equals only an absent one.
    friend bool operator==(const StickerBoardRecord&, const StickerBoardRecord&) = default;

    // Takes the transform and visibility of a live sticker: base size and text
    // size as they are; scale only when not exactly 1; rotation only when not 0;
    // flips, the code flag and `hidden` only as true.
    void adopt(const NebrikShared::PinnedStickerRestoreState& state, bool isVisible);
    // The transform to pin this record with, defaults for what is absent; its
    // frame size is always the frame's.
    NebrikShared::PinnedStickerRestoreState restoreState() const;

    // Writing throws std::invalid_argument for a number that is not finite;
    // reading throws Platform::Json::DecodingError for a missing "kind", "frame" or
    // "opacity", a value of the wrong type, an unknown kind or a number that is
    // not finite. Other keys may be absent or null; unknown keys are ignored,
    // and so is a "cutAtBytes" out of bounds, of another type or on a record
    // that is not a text.
    QJsonObject toJson() const;
    static StickerBoardRecord fromJson(const QJsonValue& value);
    // The keys fromJson reads, for a bounded reader that skips the others.
    static const Platform::Json::Shape& jsonShape();
};

// By raw value.
size_t qHash(StickerBoardRecord::Kind kind, size_t seed = 0);

}  // namespace StiktoApp
