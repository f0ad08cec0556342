#pragma once
// The names of the board's assets of bytes (pictures and files kept with a
// sticker): the first 32 lowercase hexadecimal digits of the bytes' SHA-256
// and the extension ("3f…a9.png"). A name is computed once per byte array: a
// sticker's bytes never change, so the five-second poll that stores every
// image sticker again hashes nothing it has hashed before. The name is kept as
// long as some sticker still shares the bytes; only bytes with storage of
// their own are remembered (borrowed raw bytes could be freed and their
// address reused by others). Thread-safe.
#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <optional>

namespace StiktoApp {

class BoardAssetNames {
public:
    // The name of the bytes: a pure function of its arguments.
    static QString of(const QByteArray& data, const QString& extension);
    // The name remembered for the bytes, or computed (and remembered) now.
    QString name(const QByteArray& data, const QString& extension);
    // The name remembered for these very bytes; nothing when none is.
    std::optional<QString> known(const QByteArray& data, const QString& extension) const;
    // Keeps a name computed elsewhere (on a worker thread) for these bytes.
    // `storedAside`: a worker stored them, and no file may name them yet
    // (see storedAside()).
    void remember(const QByteArray& data, const QString& extension, const QString& name, bool storedAside = false);
    // Forgets the names of bytes nobody else holds any more.
    void forgetUnshared();
    // The names of the bytes stored aside that are still remembered: kept
    // from collection while the bytes are held.
    QSet<QString> storedAside() const;

private:
    struct NamedBytes {
        // Held so that the bytes cannot be freed and their memory reused by other
        // bytes while the name is kept.
        QByteArray bytes;
        QString extension;
        QString name;
        bool storedAside = false;
    };
    mutable QMutex m_lock;
    QHash<const char*, NamedBytes> m_names;
};

}  // namespace StiktoApp
