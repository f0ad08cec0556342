#include "StiktoApp/Board/BoardCopiesAside.h"

#include "Platform/Files/OpenFolder.h"

#include <QByteArrayView>
#include <QFile>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace StiktoApp {

namespace {

// A copy of board.json or history.json that was set aside.
bool isCopyAside(const QByteArray& name)
{
    return name.startsWith("board.json.") || name.startsWith("history.json.");
}

bool isLowerHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool isNameCharacter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '_' ||
           c == '-';
}

// The longest run of name characters looked at: an asset name is 32 digits, a
// point and an extension.
constexpr qsizetype longestNameRun = 64;

// Whether a run of name characters has the form of an asset name: 32 lower-case
// hexadecimal digits, a point and a letter-or-digit extension.
bool isAssetNameForm(QByteArrayView run)
{
    if (run.size() < 34 || run.size() > longestNameRun || run[32] != '.')
        return false;
    for (qsizetype i = 0; i < 32; ++i)
        if (!isLowerHex(run[i]))
            return false;
    for (qsizetype i = 33; i < run.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(run[i])))
            return false;
    return true;
}

// Collects the asset names in the file, a megabyte at a time; false when it
// cannot be read or holds more than `most` names.
bool scanNames(int file, QSet<QString>& names, qsizetype most)
{
    std::vector<char> buffer(1024 * 1024);
    QByteArray run;
    bool runTooLong = false;
    const auto endRun = [&] {
        if (!runTooLong && isAssetNameForm(run))
            names.insert(QString::fromLatin1(run));
        run.clear();
        runTooLong = false;
    };
    for (;;) {
        const ssize_t count = ::read(file, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            break;
        for (ssize_t i = 0; i < count; ++i) {
            const char c = buffer[size_t(i)];
            if (!isNameCharacter(c)) {
                if (!run.isEmpty() || runTooLong)
                    endRun();
                continue;
            }
            if (run.size() < longestNameRun)
                run.append(c);
            else
                runTooLong = true;
        }
        if (names.size() > most)
            return false;
    }
    endRun();
    return names.size() <= most;
}

}  // namespace

std::optional<QSet<QString>> BoardCopiesAside::names(const QString& directory, BoardFileGuard& guard)
{
    const Platform::OpenFolder folder(directory);
    if (!folder.isOpen())
        return std::nullopt;
    QSet<QString> named;
    QHash<QString, Copy> seen;
    bool complete = true;
    for (const QByteArray& copy : folder.entries()) {
        if (!isCopyAside(copy))
            continue;
        // Only a file can name an asset of ours; one that cannot be read might.
        struct stat info = {};
        if (::fstatat(folder.descriptor(), copy.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        const int file =
            ::openat(folder.descriptor(), copy.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (file < 0 || ::fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
            if (file >= 0)
                ::close(file);
            complete = false;
            continue;
        }
        const QString key = QFile::decodeName(copy);
        const qint64 modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        Copy scanned = m_copies.value(key);
        if (scanned.device != quint64(info.st_dev) || scanned.inode != quint64(info.st_ino) ||
            scanned.size != qint64(info.st_size) || scanned.modified != modified) {
            scanned = {quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size), modified, false, {}};
            scanned.readable = scanNames(file, scanned.names, maximumNames);
            if (!scanned.readable) {
                scanned.names.clear();
                guard.log(QStringLiteral("%1 could not be read for the pictures and texts it names, or names too "
                                         "many: no sticker asset is deleted while it is there")
                              .arg(key));
            }
        }
        ::close(file);
        complete = complete && scanned.readable;
        named.unite(scanned.names);
        seen.insert(key, std::move(scanned));
    }
    m_copies = std::move(seen);
    if (!complete)
        return std::nullopt;
    return named;
}

}  // namespace StiktoApp
