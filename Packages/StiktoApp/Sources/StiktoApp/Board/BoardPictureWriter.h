#pragma once
// Stores the board's large pictures as assets on a worker thread: hashing and
// writing a picture of 12 MB held the main thread for a good part of a second.
// Each picture of more than writtenAsideBytes whose asset is not there yet is
// named and written as the store writes any asset (synced), its name kept
// with its bytes (see BoardAssetNames). Until written, the work is held for a
// quit (see Platform::InFlightWork). A picture that could not be stored is
// logged as the store logs any asset, and tried again by the next call.
// Thread-safe; `ready` callbacks run on the main thread.
#include "StiktoApp/Board/BoardAssetNames.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <optional>

namespace StiktoApp {

class BoardPictureWriter {
public:
    // Pictures of more bytes than this are stored here; smaller ones in
    // place, by StickerBoardStore::storeAsset().
    static constexpr qint64 writtenAsideBytes = qint64(256) * 1024;
    struct Picture {
        QByteArray data;
        QString extension;
    };
    // What it writes with: the store's own ways.
    struct Files {
        // Whether anything may be written now (a data folder this copy owns).
        std::function<bool()> mayWrite;
        // The file of an asset's name; nothing for a name that is no file name.
        std::function<std::optional<QString>(const QString& name)> path;
        // Whether the file holds `size` bytes already.
        std::function<bool(const QString& path, qint64 size)> has;
        // Writes the file; false (said once in the log) when it cannot.
        std::function<bool(const QString& path, const QByteArray& data)> write;
    };

    BoardPictureWriter(Files files, BoardAssetNames& names);
    // Waits for the pictures being stored.
    ~BoardPictureWriter();
    BoardPictureWriter(const BoardPictureWriter&) = delete;
    BoardPictureWriter& operator=(const BoardPictureWriter&) = delete;

    // Starts storing each picture that needs it, and answers whether none was
    // left to store. When not, `ready` runs once none is being stored any more.
    bool store(const QList<Picture>& pictures, std::function<void()> ready);
    // Whether no picture is being stored; when one is, `ready` runs once none is.
    bool stored(std::function<void()> ready);
    bool isStoring() const;
    void waitForDone() { m_worker.waitForDone(); }

private:
    // A picture's name and file, on the worker.
    void storeOne(const Picture& picture, const std::optional<QString>& known);

    Files m_files;
    BoardAssetNames& m_names;
    mutable QMutex m_lock;
    QList<QByteArray> m_storing;
    QList<std::function<void()>> m_whenStored;
    // Last: joined before the rest goes.
    QThreadPool m_worker;
};

}  // namespace StiktoApp
