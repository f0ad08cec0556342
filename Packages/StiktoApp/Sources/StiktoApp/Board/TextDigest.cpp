#include "StiktoApp/Board/TextDigest.h"

#include <QCryptographicHash>
#include <QList>
#include <QMutex>
#include <algorithm>

namespace StiktoApp::TextDigest {

namespace {

// Shorter texts hash faster than a look-up is worth.
constexpr qsizetype rememberedFrom = 64 * 1024;

struct Remembered {
    QString text;
    QString digest;
};

// Texts remembered at most, the oldest let go first: a board of hundreds of
// long notes hashed as it is read keeps each one's digest until its sticker
// asks, and a text held only here and in another cache of its kind (the board
// store's names) cannot keep the other from letting it go for ever.
constexpr qsizetype rememberedAtMost = 256;

// Held here, the characters cannot move or be reused while the entry lasts.
QMutex lock;
QList<Remembered> remembered;

bool rememberable(const QString& text)
{
    // A text without a buffer of its own (a literal) has no sharing to go by.
    return text.size() >= rememberedFrom && text.capacity() > 0;
}

}  // namespace

QString ofBytes(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(32));
}

QString of(const QString& text, const QByteArray* utf8)
{
    const auto hashed = [&] { return ofBytes(utf8 ? *utf8 : text.toUtf8()); };
    if (!rememberable(text))
        return hashed();
    // A text no one else holds any longer is let go at the next call, so
    // that a closed note's megabytes do not stay for its digest.
    const auto forgetUnheld = [] {
        remembered.removeIf([](const Remembered& each) { return each.text.isDetached(); });
    };
    {
        QMutexLocker locker(&lock);
        forgetUnheld();
        for (const Remembered& each : std::as_const(remembered))
            if (each.text.isSharedWith(text))
                return each.digest;
    }
    const QString digest = hashed();
    QMutexLocker locker(&lock);
    forgetUnheld();
    if (remembered.size() >= rememberedAtMost)
        remembered.removeFirst();
    remembered.append({text, digest});
    return digest;
}

}  // namespace StiktoApp::TextDigest
