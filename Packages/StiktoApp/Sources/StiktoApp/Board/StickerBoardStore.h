#pragma once
// The board folder, $XDG_DATA_HOME/<bundle id>/Board (0700): board.json, and in
// its "assets" folder the image bytes of stickers that came as data, one file per
// distinct content, named by the first 32 lowercase hexadecimal digits of the
// bytes' SHA-256 and the extension ("3f…a9.png", see BoardAssetNames). Every
// file is written atomically with mode 0600. history.json and bookmarks.json
// live beside board.json, written by their own stores.
//
// A text longer than inlineTextBytes of UTF-8 (a long note, a link's long
// title, many colours) is an asset too, "<name>.txt" named the same way by its
// UTF-8 bytes, and the board and history records name it as textAsset in its
// stead. So what either file holds of a sticker is bounded whatever it shows:
// a text inline takes at most 6 KiB of the file (every byte a control
// character, each escaped in six), and the largest board and history keep a wide
// margin within their readers' bounds (see StickerBoardDocument), however long
// the notes the program accepted. Reading the files brings each text back
// from its asset. An entry whose asset cannot be read now (not there yet, as
// when a sync brings board.json before the assets; unreadable; not UTF-8)
// loses nothing: it is kept as it was read, its file is never collected, and
// a later start that can read the file brings it back. The log names such
// files, quoted, and the guard tells of the entries once per file and run.
// So does an entry whose picture or file is not there at a start (a drive not
// mounted yet), told once per run. An entry past the texts one start reads
// (restoreTextBudget) stays a sticker whose text is read when it is opened.
//
// Garbage collection keeps whatever the files on disk name: board.json as
// this store last read or wrote it, what its caller keeps (history.json), and
// every copy of board.json or history.json set aside in the board folder
// (BoardCopiesAside), so that a board kept aside for any reason can still
// bring back its pictures and texts. A copy that cannot be read, or that
// names too many, keeps every asset.
//
// A text that cannot be stored (a full disk) costs that record alone: the
// file is saved with the record's last saved state, or its text inline while
// that stays small, and the caller learns how many were not saved whole.
//
// Main thread, apart from load(), assetURL(), assetData(), textAssetData()
// and readTexts(), which any thread may call. What it may read, write and
// delete follows the shared BoardFileGuard.
#include "StiktoApp/Board/BoardAssetNames.h"
#include "StiktoApp/Board/BoardCopiesAside.h"
#include "StiktoApp/Board/BoardFileGuard.h"
#include "StiktoApp/Board/BoardPictureWriter.h"
#include "StiktoApp/Board/StickerBoardDocument.h"
#include "StiktoApp/Board/StickerBoardRecord.h"
#include "StiktoApp/Board/StickerBoardSaves.h"

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QUrl>
#include <QUuid>
#include <QWaitCondition>
#include <functional>
#include <memory>
#include <optional>

namespace StiktoApp {

class StickerBoardStore {
public:
    // Asset files larger than this are not read.
    static constexpr qint64 maximumAssetBytes = qint64(256) * 1024 * 1024;
    // Texts longer than this many bytes of UTF-8 are kept as assets.
    static constexpr qint64 inlineTextBytes = 1024;
    // The bytes of text one reading of the board, or of the history, brings
    // back from files, each entry counted whole (entries naming one file share
    // what is read of it, but each sticker shows all of it). Seven notes of
    // 10 MB take a fourth of it, the largest note a D-Bus message carries
    // (128 MiB) fits twice; a board naming one long file thousands of times,
    // or many files of hundreds of megabytes, brings back no more than this
    // and leaves the rest in their files until their stickers are opened.
    static constexpr qint64 restoreTextBudget = qint64(256) * 1024 * 1024;

    // Nothing is created on disk here.
    explicit StickerBoardStore(QString directory,
                               std::shared_ptr<BoardFileGuard> guard = std::make_shared<BoardFileGuard>());
    // Waits for the texts being stored.
    ~StickerBoardStore();

    // $XDG_DATA_HOME/<bundle id>/Board; empty without a usable home. Nothing is created.
    static QString defaultDirectory();

    const QString& directory() const { return m_directory; }
    QString boardPath() const;
    const std::shared_ptr<BoardFileGuard>& guard() const { return m_guard; }

    // board.json: an empty document when there is none, when it cannot be used
    // (then it is moved aside, see BoardFileGuard) or when it has another version
    // (moved aside as "board.json.v<N>-<time>"). The texts kept as assets are
    // read back (readTexts); the entries whose text cannot be read now, and
    // those whose file is away (fileAway), leave the stickers for the
    // document's waiting entries, whole as read, and the guard tells of them
    // (BoardFileGuard::textsUnread, filesAway). Those past the budget stay
    // stickers with their textAsset and no text. When some sticker entries
    // cannot be read, or are too large or too deep to be read at all, the rest
    // is used and board.json as it was read is kept beside it as
    // unreadableCopyName() (once: a copy already there for the same entries is
    // not made again), and the log says how many; the guard tells of the
    // entries set aside. With `pictureEntries`, the whole entry as read of
    // each picture kept as an asset, by its place in the document's stickers:
    // one that cannot be decoded yet waits as read (see StickerBoardRestore).
    StickerBoardDocument load(QHash<qsizetype, QJsonValue>* pictureEntries = nullptr);
    // "board.json.unread-<fingerprint of the unreadable entries>"; empty when all
    // could be read.
    static QString unreadableCopyName(const StickerBoardDocument& document);
    using Saved = StickerBoardSaved;
    // The last saved state of the record at an index of the document, as a
    // save answered it; nothing when it has none.
    using LastSaved = std::function<std::optional<StickerBoardRecord>(qsizetype index)>;
    // The accepted pins to name when the records at these places of the
    // document are left out (see StickerBoardDocument::acceptedPins).
    using AcceptedPins = std::function<QList<QUuid>(const QList<qsizetype>& leftOut)>;
    // Writes board.json, each record as keptForSave() makes it: a text that
    // cannot be stored keeps the rest of the board from being saved no longer.
    // When a record is left out, the file names the accepted pins that
    // `acceptedPins` answers, none without it. Throws BoardFileError when the
    // folder cannot be made, the document cannot be encoded or written, or
    // the guard forbids it.
    Saved save(const StickerBoardDocument& document, const LastSaved& lastSaved = {},
               const AcceptedPins& acceptedPins = {});
    // See FileEncoding (a reference for benchmarks).
    void setReusingPieces(bool reusing) { m_encoding.setReusingPieces(reusing); }
    // The asset names board.json holds as this store last read or wrote it;
    // nothing before either, or when it holds too many to keep in mind.
    std::optional<QSet<QString>> namesOnDisk() const;

    // Whether the text is kept as an asset: longer than inlineTextBytes of UTF-8.
    static bool keepsTextApart(const QString& text);
    // The record as the board and the history write it: a text kept apart
    // stored as an asset (unless there already, with its size) and named by
    // textAsset instead; nothing, after a line in the log, when it cannot be
    // stored. Any other record as it is.
    std::optional<StickerBoardRecord> written(const StickerBoardRecord& record);
    // Texts kept inline in one file because their own could not be stored
    // (see keptForSave), in bytes of UTF-8 in all: a board or history of
    // notes that cannot be stored stays far within its reader's bounds.
    static constexpr qint64 inlineFallbackBytes = qint64(1) * 1024 * 1024;
    // How a record is written to a file that is saved even when its text
    // cannot be stored: as written() makes it; failing that, its last saved
    // state `previous` as written() makes that; failing that, with its text
    // inline while `inlineRoom` (bytes, taken from) still has room for it;
    // failing all, not at all (see StickerBoardKept).
    using Kept = StickerBoardKept;
    Kept keptForSave(const StickerBoardRecord& record, const std::optional<StickerBoardRecord>& previous,
                     qint64& inlineRoom);
    // Stores each text the records keep apart that is not stored yet on a
    // worker thread (its UTF-8, its name and its file: a note of ten megabytes
    // takes the main thread a good part of a second), and answers whether all
    // of them were stored already. When not, `ready` runs on the main thread
    // once none is being stored any more (a text that could not be stored is
    // left to written(), which tries again and says why). While any is being
    // stored, collection deletes nothing.
    bool storeTexts(const QList<StickerBoardRecord>& records, std::function<void()> ready);
    // Waits for the texts and the pictures being stored (the program ends).
    void waitForTexts();
    // The name of the asset of a text kept apart, computed once per text held.
    QString textAssetName(const QString& text);
    // The assets the records name: pictures, texts kept as assets, and the
    // texts that written() keeps apart.
    QSet<QString> assetsOf(const QList<StickerBoardRecord>& records);
    // The text of a text asset, read as assetData() reads; nothing when it
    // cannot be read or is not UTF-8. A text read already that is still held
    // is handed out again, not read a second time, and one that another
    // thread is reading is waited for and shared.
    std::optional<QString> textAssetData(const QString& name);
    // Brings back the text of every record that names its text's asset, each
    // file read once, within `budget` bytes of text in all, each record
    // counted whole. A record whose text cannot be read now (its file is not
    // there, cannot be read, is not UTF-8, or would take the texts past the
    // budget) keeps its textAsset and no text; answers their places, in
    // order. The log says which files of `fileName` and why, a few lines at
    // most.
    // With `pastBudget`, the places of those that were left for the budget
    // alone (their files can be read) are also answered there.
    QList<qsizetype> readTexts(QList<StickerBoardRecord>& records, const QString& fileName,
                               qint64 budget = restoreTextBudget, QList<qsizetype>* pastBudget = nullptr);
    // The budget load() reads the board's texts within (tests).
    void setRestoreTextBudget(qint64 budget) { m_restoreTextBudget = budget; }
    // The file of a picture, video, PDF, sound, document or file sticker that
    // stat does not find now; nothing for any other record.
    std::optional<QString> fileAway(const StickerBoardRecord& record) const;
    // A name read from a file, quoted for a line of the log.
    static QString quotedName(const QString& name);

    // Stores the bytes as an asset and answers its name; nothing (after a line in
    // the log) when they cannot be stored. An asset already there is written
    // again only when its size differs from the bytes (a truncated file heals).
    std::optional<QString> storeAsset(const QByteArray& data, const QString& extension);
    // Large pictures stored on a worker thread (see BoardPictureWriter); while
    // any is being stored, collection deletes nothing, and a picture stored so
    // stays kept while its bytes are held. storedAsset() answers what came of each.
    static constexpr qint64 picturesWrittenAsideBytes = BoardPictureWriter::writtenAsideBytes;
    using Picture = BoardPictureWriter::Picture;
    bool storePictures(const QList<Picture>& pictures, std::function<void()> ready);
    bool picturesStored(std::function<void()> ready) { return m_pictures.stored(std::move(ready)); }
    // What storeAsset() answers for bytes whose asset is there, without
    // writing it: nothing when it is not (or cannot be stored, said as
    // storeAsset says it). Hashes only bytes no worker or earlier call named.
    std::optional<QString> storedAsset(const QByteArray& data, const QString& extension);
    // The name under which storeAsset keeps the bytes (BoardAssetNames::of).
    static QString assetName(const QByteArray& data, const QString& extension);
    // Keeps a name computed elsewhere (assetName, on a worker thread) for these
    // bytes, as storeAsset would after hashing them itself.
    void rememberAssetName(const QByteArray& data, const QString& extension, const QString& name);
    // Where the asset is or would be: nothing for a name that is empty, holds a
    // "/" or a NUL, or begins with ".".
    std::optional<QUrl> assetURL(const QString& name) const;
    // The asset's bytes, read only from a regular file of at most
    // maximumAssetBytes that is not a symbolic link; nothing otherwise.
    std::optional<QByteArray> assetData(const QString& name) const;
    // assetData() holding only what it reads: safe on a worker the store may
    // not outlive (a read left to a share that stopped answering).
    std::function<std::optional<QByteArray>(const QString& name)> assetReader() const;
    // Deletes every regular file and symbolic link directly inside the assets
    // folder whose name is neither kept, nor a text stored since the board was
    // last written that a sticker still holds, nor a picture storePictures()
    // stored whose bytes are still held, nor named by board.json as last read
    // or written, nor by a set-aside copy. Only a real folder is looked into
    // (never a link to one); folders and anything else inside it are left
    // alone. Does nothing while the guard keeps collection off, while a text or
    // a picture is being stored, while board.json is there but what it names is not known,
    // or while the copies aside are being read (BoardCopiesAside).
    void collectGarbage(const QSet<QString>& keeping);
    // Waits until no copy aside is being read (tests).
    void waitForCopiesAside() { m_copiesAside.waitForScans(); }
    // Called on a worker thread when copies aside read there are done (see
    // BoardCopiesAside::setScanned). Set before the first collection.
    void setCopiesAsideRead(std::function<void()> read) { m_copiesAside.setScanned(std::move(read)); }

private:
    struct NamedText {
        // Held so that the text's memory cannot be reused by another text
        // while the name is kept.
        QString text;
        QString name;
        qint64 bytes = 0;
        // Its file was written (or found, or read) in this run; or could not be.
        bool stored = false;
        bool failed = false;
    };

    // A text asset's text, or why there is none (defined where it is read).
    struct TextRead;
    // The text of a text asset of at most maxBytes bytes.
    TextRead readTextAsset(const QString& name, qint64 maxBytes);
    QString assetsFolder() const;
    // False when entries set aside could not be kept in a copy.
    bool keepUnreadable(const QString& path, const StickerBoardDocument& document);
    // storeAsset(), or storedAsset() when not `writing`.
    std::optional<QString> asset(const QByteArray& data, const QString& extension, bool writing);
    // Hands the callers waiting for the texts being stored to the main
    // thread once none is. Under m_textsLock.
    QList<std::function<void()>> takeWhenStored();
    // The name (and, when it had to be made, the UTF-8) of a text kept apart.
    NamedText namedText(const QString& text, QByteArray* utf8);
    void storeText(const QString& text);
    bool hasAsset(const QString& path, qint64 size) const;
    // Logs a failure once per asset until it is stored.
    bool writeAsset(const QString& path, const QByteArray& data);

    QString m_directory;
    std::shared_ptr<BoardFileGuard> m_guard;
    qint64 m_restoreTextBudget = restoreTextBudget;
    BoardAssetNames m_assetNames;
    // Texts kept apart, by where their characters are; read on any thread.
    mutable QMutex m_textsLock;
    QHash<const QChar*, NamedText> m_texts;
    // The text files being read, and the signal that one was.
    QSet<QString> m_reading;
    QWaitCondition m_readingDone;
    // The texts being stored, and who waits for them.
    QList<QString> m_storing;
    QList<std::function<void()>> m_whenStored;
    // The assets that could not be written, each logged once until it is.
    QSet<QString> m_unwritten;
    // Texts stored on the worker since the board was last written, which no
    // file may name yet.
    QSet<QString> m_storedForSave;
    mutable QMutex m_namesLock;
    std::optional<QSet<QString>> m_namesOnDisk;
    // What the last save wrote of each record, for the next.
    FileEncoding<StickerBoardDocument, StickerBoardPieces> m_encoding;
    BoardCopiesAside m_copiesAside;
    BoardPictureWriter m_pictures;
    // Stores texts. Last: joined before the rest goes.
    QThreadPool m_assetWriter;
};

}  // namespace StiktoApp
