#pragma once
// The board folder, $XDG_DATA_HOME/<bundle id>/Board (0700): board.json, and in
// its "assets" folder the image bytes of stickers that came as data, one file per
// distinct content, named by the first 32 lowercase hexadecimal digits of the
// bytes' SHA-256 and the extension ("3f…a9.png"). Every file is written
// atomically with mode 0600. history.json and bookmarks.json live beside
// board.json, written by their own stores.
//
// An asset's name is computed once per byte array: a sticker's bytes never
// change, so the five-second poll that stores every image sticker again hashes
// nothing it has hashed before. The name is kept as long as some sticker still
// shares the bytes.
//
// Main thread, apart from assetURL(). What it may read, write and delete follows
// the shared BoardFileGuard.
#include "StiktoApp/Board/BoardFileGuard.h"
#include "StiktoApp/Board/StickerBoardDocument.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

namespace StiktoApp {

class StickerBoardStore {
public:
    // Asset files larger than this are not read.
    static constexpr qint64 maximumAssetBytes = qint64(256) * 1024 * 1024;

    // Nothing is created on disk here.
    explicit StickerBoardStore(QString directory,
                               std::shared_ptr<BoardFileGuard> guard = std::make_shared<BoardFileGuard>());

    // $XDG_DATA_HOME/<bundle id>/Board; empty without a usable home. Nothing is created.
    static QString defaultDirectory();

    const QString& directory() const { return m_directory; }
    QString boardPath() const;
    const std::shared_ptr<BoardFileGuard>& guard() const { return m_guard; }

    // board.json: an empty document when there is none, when it cannot be used
    // (then it is moved aside, see BoardFileGuard) or when it has another version
    // (moved aside as "board.json.v<N>-<time>"). When some sticker entries
    // cannot be read, the rest is used and board.json as it was read is kept
    // beside it as unreadableCopyName() (once: a copy already there for the same
    // entries is not made again), and the log says how many.
    StickerBoardDocument load();
    // "board.json.unread-<fingerprint of the unreadable entries>"; empty when all
    // could be read.
    static QString unreadableCopyName(const StickerBoardDocument& document);
    // Writes board.json. Throws BoardFileError when the folder cannot be made, the
    // document cannot be encoded or written, or the guard forbids it.
    void save(const StickerBoardDocument& document);

    // Stores the bytes as an asset and answers its name; nothing (after a line in
    // the log) when they cannot be stored. An asset already there is written
    // again only when its size differs from the bytes (a truncated file heals).
    std::optional<QString> storeAsset(const QByteArray& data, const QString& extension);
    // The name under which storeAsset keeps the bytes. A pure function of its
    // arguments, safe on any thread.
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
    // Deletes every regular file and symbolic link directly inside the assets
    // folder whose name is not kept. Only a real folder is looked into (never a
    // link to one); folders and anything else inside it are left alone. Does
    // nothing while the guard keeps collection off.
    void collectGarbage(const QSet<QString>& keeping);

private:
    QString assetsFolder() const;
    void keepUnreadable(const QString& path, const StickerBoardDocument& document);
    QString nameFor(const QByteArray& data, const QString& extension);
    void forgetUnsharedNames();

    struct NamedBytes {
        // Held so that the bytes cannot be freed and their memory reused by other
        // bytes while the name is kept.
        QByteArray bytes;
        QString extension;
        QString name;
    };
    QString m_directory;
    std::shared_ptr<BoardFileGuard> m_guard;
    QHash<const char*, NamedBytes> m_names;
};

}  // namespace StiktoApp
