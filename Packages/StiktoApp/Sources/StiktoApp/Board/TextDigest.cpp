#include "StiktoApp/Board/TextDigest.h"

#include <QCryptographicHash>
#include <QHash>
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

// By where the characters are: held here, they cannot move or be reused
// while the entry lasts. As many as are held elsewhere (a board of thousands
// of long notes hashed as it is read keeps every one), since an entry goes
// once nothing else holds its text.
QMutex lock;
QHash<const QChar*, Remembered> remembered;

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
        remembered.removeIf(
            [](const QHash<const QChar*, Remembered>::iterator each) { return each->text.isDetached(); });
    };
    {
        QMutexLocker locker(&lock);
        forgetUnheld();
        const auto found = remembered.constFind(text.constData());
        if (found != remembered.constEnd() && found->text.isSharedWith(text))
            return found->digest;
    }
    const QString digest = hashed();
    QMutexLocker locker(&lock);
    forgetUnheld();
    remembered.insert(text.constData(), {text, digest});
    return digest;
}

}  // namespace StiktoApp::TextDigest
