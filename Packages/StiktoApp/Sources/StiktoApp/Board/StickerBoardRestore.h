#pragma once
// One restore of the saved board, run a slice at a time so that the event loop
// (the tray menu, D-Bus) keeps answering however large or hostile the board is.
//
// board.json is read and decoded on a worker thread. Stored images are decoded
// on a small pool ahead of the slice that pins them, a few at a time (at most
// `decodesAhead` images and `bytesAhead` bytes of assets in flight), so memory
// holds a window of the board, not all of it. Each image is decoded to at most
// `imagePixelLimit` pixels on its longer side; once the decoded pixels of the
// board pass `pixelBudget`, further images are decoded only to the size their
// frame shows (a sticker shown larger later decodes its picture again).
//
// The caller may hold the pinning back between records (mayPin), while the
// windows already shown are still to be drawn.
//
// A record's text (a text sticker's, a link's title, colour lines) is cut to
// `maxTextBytes` bytes of UTF-8, on a character boundary, with a line in the
// log, on the worker that reads the board (measuring a note of hundreds of
// megabytes is a pass over all of it), so the document holds the texts as
// they are pinned; when anything was cut, the board.json that was read is
// kept beside the board as "board.json.cut-<time>" before it can be written
// again.
//
// Before a picture is decoded (on a worker or here) the pictures then in hand
// go to `progress`, so that a decoder that crashes is named by the next start.
// With `pinCard` set, picture records (those `asCard` names, when set) are
// handed to it instead and nothing of them is decoded.
//
// An exception or a failed allocation while board.json is read or a record
// restored ends no more than that: it is caught where the worker hands its
// result back (or round the record on this thread), logged, and the
// board.json that was read is set aside (once) as an unusable one is, so that
// the next save does not write over what could not be restored. A board that
// could not be read restores as an empty one.
//
// Main thread, apart from what it hands to its workers. The payloads are pinned
// in board order by the caller's pin callback, inside runSlice().
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"
#include "StiktoApp/Board/StickerBoardCodec.h"
#include "StiktoApp/Board/StickerBoardDocument.h"

#include <QHash>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace StiktoApp {

class StickerBoardStore;

class StickerBoardRestore {
public:
    struct Limits {
        // How long one slice may pin before the event loop has its turn, in seconds.
        double sliceSeconds = 0.008;
        int imagePixelLimit = 8192;
        // Decoded pixels of the whole board (four bytes each: 1 GiB).
        qint64 pixelBudget = qint64(256) * 1024 * 1024;
        int decodesAhead = 4;
        qint64 bytesAhead = qint64(512) * 1024 * 1024;
        qint64 maxTextBytes = 262144;
    };
    // Pins one record's content.
    using Pin =
        std::function<void(const StickerBoardRecord& record, const NebrikShared::PinnedContentPayload& content)>;

    // Starts reading board.json on a worker thread.
    StickerBoardRestore(StickerBoardStore& store, StickerBoardCodec::ResolveFile resolveFile, Limits limits);
    // Waits for the workers that are still decoding.
    ~StickerBoardRestore();
    StickerBoardRestore(const StickerBoardRestore&) = delete;
    StickerBoardRestore& operator=(const StickerBoardRestore&) = delete;

    // The document once it has been read (see runSlice); before that, nothing.
    const std::optional<StickerBoardDocument>& document() const { return m_document; }
    // Called once, in the slice that finds the document read, before any sticker
    // is pinned.
    std::function<void(const StickerBoardDocument&)> onDocument;

    // Told the pictures being decoded, before each starts (any thread). Set
    // before the first slice.
    std::function<void(const QString&)> progress = [](const QString&) {};
    // When set before the first slice: pins a picture record without decoding it.
    std::function<void(const StickerBoardRecord& record)> pinCard;
    // Which picture records go to pinCard: every one when unset.
    std::function<bool(const StickerBoardRecord& record)> asCard;
    // The detail told to `progress` while these pictures are in hand, and
    // whether such a detail names a record's picture.
    static QString picturesDetail(const QList<StickerBoardRecord>& inHand);
    static bool namesPicture(const QString& detail, const StickerBoardRecord& record);
    // The record's picture as such a detail names it: one plain line.
    static QString pictureName(const StickerBoardRecord& record);
    // When set before the first slice: pins a record whose text the board's
    // reading left in its file (past the texts one start reads, see
    // StickerBoardStore::load) without reading it.
    std::function<void(const StickerBoardRecord& record)> pinUnread;

    // When set before the first slice: takes the entry of board.json, whole as
    // read, of a picture kept as an asset that is there but cannot be decoded
    // now (a file a sync is still writing, one cut short), to keep it waiting
    // for a later start rather than lose it. The log names each such file and
    // the guard is told once every record has been handled
    // (BoardFileGuard::picturesUndecoded).
    std::function<void(const QJsonValue& entry)> keepPicture;

    // Asked before each record is pinned: false ends the slice there (the
    // caller's windows are still catching up).
    std::function<bool()> mayPin = [] { return true; };

    // Pins records in board order until the slice's time is up; waits for a
    // worker at most until then. True once every record has been handled.
    bool runSlice(const Pin& pin);
    // Takes the document when the worker has read it, without waiting (and
    // calls onDocument); whether it is in hand.
    bool takeDocumentIfRead() { return readDocument(std::chrono::steady_clock::now()); }
    int pinnedCount() const { return m_pinned; }
    // The records not handled yet, in board order and as read, texts cut (the one a slice
    // waits for included); empty before the document is read.
    QList<StickerBoardRecord> remaining() const
    {
        return m_document ? m_document->stickers.mid(m_next) : QList<StickerBoardRecord>();
    }

    // The text cut to at most maxBytes bytes of UTF-8, ending on a whole code point.
    static QString cutText(const QString& text, qint64 maxBytes);

private:
    struct Work;
    class PicturesInHand;
    bool readDocument(std::chrono::steady_clock::time_point until);
    void submitAhead();
    std::optional<NebrikShared::PinnedContentPayload> take(qsizetype index);
    // Cuts the record's text to maxTextBytes (on the reading thread).
    void bounded(StickerBoardRecord& record, qsizetype index);
    // Hands a picture that gave nothing to keepPicture (see there).
    void pictureUndecoded(const StickerBoardRecord& record);
    // Logs what went wrong and sets board.json aside, once.
    void failed(const QString& what, const std::exception& error);

    StickerBoardStore& m_store;
    StickerBoardCodec::ResolveFile m_resolveFile;
    Limits m_limits;
    std::optional<StickerBoardDocument> m_document;
    QHash<qsizetype, QJsonValue> m_pictureEntries;
    QStringList m_picturesWaiting;
    qsizetype m_next = 0;
    int m_pinned = 0;
    qint64 m_decodedPixels = 0;
    bool m_keptCutBoard = false;
    bool m_setAside = false;
    std::unique_ptr<Work> m_work;
};

}  // namespace StiktoApp
