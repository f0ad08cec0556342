#include "StiktoApp/Pinning/Journal/PendingPinsFiles.h"

#include "Platform/Files/FileFaults.h"
#include "Platform/Files/OpenFolder.h"
#include "Platform/Files/StandardFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace StiktoApp::PendingPinsFiles {

namespace {

const QString idPattern = QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");

}  // namespace

QString valueFileName(const QString& id)
{
    return id + QStringLiteral(".txt");
}

bool isSweepable(const QString& name)
{
    // "<id>.txt", or AtomicFile's ".<id>.txt.XXXXXX" left by a run that ended
    // mid-write; never a copy the guard set aside ("<id>.txt.corrupt-…").
    static const QRegularExpression sweepable(
        QStringLiteral("^(%1\\.txt|\\.%1\\.txt\\.[A-Za-z0-9]{6})$").arg(idPattern));
    return sweepable.match(name).hasMatch();
}

std::unique_ptr<Platform::OpenFolder> openValues(const QString& path, bool make, QString* refused)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        if (!make)
            return nullptr;
        if (!Platform::StandardFolders::ensurePrivateFolder(path)) {
            *refused = QStringLiteral("cannot create the folder %1").arg(path);
            return nullptr;
        }
    } else if (S_ISLNK(info.st_mode)) {
        *refused = QStringLiteral("%1 is a symbolic link, not a folder of its own").arg(path);
        return nullptr;
    }
    auto folder = std::make_unique<Platform::OpenFolder>(path);
    if (!folder->isOpen()) {
        *refused = QStringLiteral("%1 is not a folder that can be opened").arg(path);
        return nullptr;
    }
    return folder;
}

Access folderAccess(const QString& path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Access::missing : Access::notPermitted;
    if (S_ISLNK(info.st_mode))
        return Access::link;
    if (!S_ISDIR(info.st_mode))
        return Access::spoilt;
    if (::access(QFile::encodeName(path).constData(), R_OK | X_OK) != 0)
        return info.st_uid != ::geteuid() ? Access::otherOwner : Access::notPermitted;
    return Access::readable;
}

Access fileAccess(const Platform::OpenFolder& folder, const QString& name, qint64 maxBytes)
{
    const QByteArray native = QFile::encodeName(name);
    struct stat info = {};
    if (::fstatat(folder.descriptor(), native.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Access::missing : Access::notPermitted;
    if (S_ISLNK(info.st_mode))
        return Access::link;
    if (!S_ISREG(info.st_mode) || info.st_size > maxBytes)
        return Access::spoilt;
    if (info.st_uid != ::geteuid())
        return Access::otherOwner;
    if (::faccessat(folder.descriptor(), native.constData(), R_OK, AT_EACCESS) != 0)
        return Access::notPermitted;
    return Access::readable;
}

void remove(const Platform::OpenFolder& folder, const QString& folderPath, const QString& name)
{
    const QByteArray native = QFile::encodeName(name);
    struct stat info = {};
    if (!folder.isOpen() || ::fstatat(folder.descriptor(), native.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if ((S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) &&
        Platform::FileFaults::fault(Platform::FileFaults::Step::remove, folderPath + u'/' + name) == 0)
        ::unlinkat(folder.descriptor(), native.constData(), 0);
}

namespace {

// Follows a JSON text a piece at a time: whether its outermost value closed,
// braces in strings left out. A list cut short never closes.
class OutermostClose {
public:
    void feed(QByteArrayView bytes)
    {
        for (const char c : bytes) {
            if (m_closed)
                return;
            if (m_inString) {
                if (m_escaped)
                    m_escaped = false;
                else if (c == '\\')
                    m_escaped = true;
                else if (c == '"')
                    m_inString = false;
            } else if (c == '"') {
                m_inString = true;
            } else if (c == '{' || c == '[') {
                ++m_depth;
            } else if ((c == '}' || c == ']') && m_depth > 0 && --m_depth == 0) {
                m_closed = true;
            }
        }
    }
    bool closed() const { return m_closed; }

private:
    qint64 m_depth = 0;
    bool m_inString = false;
    bool m_escaped = false;
    bool m_closed = false;
};

}  // namespace

std::optional<QSet<QString>> namedAside(const QString& boardDirectory, QString* why)
{
    static const QRegularExpression ids(idPattern, QRegularExpression::CaseInsensitiveOption);
    const auto refuse = [&](const QString& name, const QString& reason) -> std::optional<QSet<QString>> {
        if (why)
            *why = QStringLiteral("%1 %2").arg(name, reason);
        return std::nullopt;
    };
    QSet<QString> named;
    // Every kind of entry: a link, a FIFO or a folder in a list's place is
    // one whose names are not known.
    const QStringList lists = QDir(boardDirectory)
                                  .entryList({journalName + QStringLiteral(".*"), setAsideListName + u'*'},
                                             QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& list : lists) {
        struct stat info = {};
        const QString path = boardDirectory + u'/' + list;
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        if (S_ISLNK(info.st_mode))
            return refuse(list, QStringLiteral("is a symbolic link, not read"));
        if (!S_ISREG(info.st_mode))
            return refuse(list, QStringLiteral("is not a regular file, not read"));
        // Never blocks on what took the file's place since.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        QFile file;
        if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            if (fd >= 0)
                ::close(fd);
            return refuse(list, QStringLiteral("cannot be read"));
        }
        struct stat opened = {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
            return refuse(list, QStringLiteral("is not a regular file, not read"));
        // Read a piece at a time (a copy set aside for its size is large), each
        // piece with the end of the one before, so that no id is cut in two.
        OutermostClose close;
        QByteArray carried;
        while (true) {
            const QByteArray piece = file.read(1 << 20);
            if (piece.isEmpty())
                break;
            close.feed(piece);
            const QString text = QString::fromLatin1(carried + piece);
            for (auto match = ids.globalMatch(text); match.hasNext();)
                named.insert(valueFileName(match.next().captured().toLower()));
            carried = piece.right(40);
        }
        if (file.error() != QFileDevice::NoError)
            return refuse(list, QStringLiteral("cannot be read"));
        if (!close.closed())
            return refuse(list, QStringLiteral("is cut short"));
    }
    return named;
}

namespace {

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes all of the bytes at the offset; 0, or the errno.
int writeAt(int fd, qint64 offset, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::pwrite(fd, data, std::size_t(left), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        data += n;
        left -= n;
        offset += n;
    }
    return 0;
}

}  // namespace

Appended append(const QString& path, qint64 length, const QByteArray& bytes, QString* why)
{
    using Platform::FileFaults::fault;
    using Platform::FileFaults::Step;
    if (const int error = fault(Step::write, path)) {
        *why = errorText(error);
        return {false, length};
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *why = errorText(errno);
        return {false, length};
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_size < length) {
        *why = QStringLiteral("%1 is not the journal this run wrote").arg(path);
        ::close(fd);
        return {false, -1};
    }
    int error = 0;
    if (info.st_size > length && ::ftruncate(fd, off_t(length)) != 0)
        error = errno;
    if (!error)
        error = writeAt(fd, length, bytes);
    if (!error)
        error = fault(Step::sync, path);
    if (!error && ::fdatasync(fd) != 0)
        error = errno;
    if (!error)
        error = fault(Step::close, path);
    if (!error) {
        if (::close(fd) != 0) {
            *why = errorText(errno);
            return {false, -1};
        }
        return {true, length + bytes.size()};
    }
    *why = errorText(error);
    // Nothing of it may stay: a pin answered as not kept is never pinned, and
    // the next record must not follow a torn one.
    const bool cut = fault(Step::write, path) == 0 && ::ftruncate(fd, off_t(length)) == 0 && ::fdatasync(fd) == 0;
    ::close(fd);
    return {false, cut ? length : -1};
}

std::optional<QString> writeBeside(const QString& path, const QByteArray& bytes, QString* why)
{
    return writeBeside(path, QList<QByteArray>{bytes}, why);
}

std::optional<QString> writeBeside(const QString& path, const QList<QByteArray>& pieces, QString* why)
{
    using Platform::FileFaults::fault;
    using Platform::FileFaults::Step;
    const QFileInfo info(path);
    QByteArray name = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()) + ".XXXXXX";
    const QString temporary = QFile::decodeName(name);
    if (const int error = fault(Step::write, temporary)) {
        *why = errorText(error);
        return std::nullopt;
    }
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        *why = errorText(errno);
        return std::nullopt;
    }
    const QString made = QFile::decodeName(name);
    int error = ::fchmod(fd, 0600) == 0 ? 0 : errno;
    qint64 offset = 0;
    for (const QByteArray& piece : pieces) {
        if (error)
            break;
        error = writeAt(fd, offset, piece);
        offset += piece.size();
    }
    if (!error)
        error = fault(Step::sync, made);
    if (!error && ::fdatasync(fd) != 0)
        error = errno;
    if (!error)
        error = fault(Step::close, made);
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error)
        return made;
    *why = errorText(error);
    ::unlink(name.constData());
    return std::nullopt;
}

Replaced replace(const QString& from, const QString& to, QString* why)
{
    using Platform::FileFaults::fault;
    using Platform::FileFaults::Step;
    int error = fault(Step::rename, to);
    if (!error && ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        error = errno;
    if (error) {
        *why = errorText(error);
        ::unlink(QFile::encodeName(from).constData());
        return Replaced::no;
    }
    if (!Platform::StandardFolders::syncFolder(QFileInfo(to).absolutePath())) {
        *why = errorText(errno);
        return Replaced::unsynced;
    }
    return Replaced::yes;
}

namespace {

constexpr QByteArrayView piecesMark("stikto-pieces 1\n");
// A header longer than this is none this build writes (a few types).
constexpr qsizetype headerAtMost = qsizetype(1) << 20;

}  // namespace

QByteArray piecesHeader(const QList<PieceNamed>& pieces)
{
    QJsonArray list;
    for (const PieceNamed& piece : pieces)
        list.append(QJsonObject{{QStringLiteral("type"), piece.type}, {QStringLiteral("bytes"), piece.bytes}});
    return piecesMark.toByteArray() + QJsonDocument(list).toJson(QJsonDocument::Compact) + '\n';
}

bool holdsPieces(QByteArrayView start)
{
    return start.startsWith(piecesMark);
}

std::optional<Header> piecesOf(QByteArrayView file, qint64 fileBytes)
{
    if (!holdsPieces(file))
        return std::nullopt;
    const qsizetype end = file.indexOf('\n', piecesMark.size());
    if (end < 0 || end > headerAtMost)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument list =
        QJsonDocument::fromJson(file.sliced(piecesMark.size(), end - piecesMark.size()).toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !list.isArray())
        return std::nullopt;
    Header header;
    header.length = end + 1;
    qint64 total = header.length;
    for (const QJsonValue& value : list.array()) {
        const QJsonObject piece = value.toObject();
        const QJsonValue bytes = piece.value(QStringLiteral("bytes"));
        // Whole numbers, none negative nor longer than the file; compared as
        // doubles before the conversion, which past qint64's range is undefined.
        const double length = bytes.toDouble(-1);
        if (!piece.value(QStringLiteral("type")).isString() || !bytes.isDouble() || !(length >= 0) ||
            length > double(fileBytes) || length != std::floor(length))
            return std::nullopt;
        header.pieces.append({piece.value(QStringLiteral("type")).toString(), qint64(length)});
        total += qint64(length);
    }
    if (total != fileBytes)
        return std::nullopt;
    return header;
}

bool isWhole(const Platform::OpenFolder& folder, const QString& name)
{
    const int fd = ::openat(folder.descriptor(), QFile::encodeName(name).constData(),
                            O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info = {};
    QByteArray start;
    bool whole = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (whole) {
        // The header only: its first piece may be of megabytes.
        start.resize(qsizetype(std::min<qint64>(info.st_size, headerAtMost + 1)));
        qsizetype got = 0;
        while (got < start.size()) {
            const ssize_t n = ::pread(fd, start.data() + got, std::size_t(start.size() - got), off_t(got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        start.truncate(got);
        // Its pieces' lengths are checked against the file's without reading them.
        whole = !holdsPieces(start) || piecesOf(start, info.st_size).has_value();
    }
    ::close(fd);
    return whole;
}

namespace {

struct Budget {
    std::mutex lock;
    std::condition_variable freed;
    qint64 held = 0;
};

Budget& budget()
{
    static Budget shared;
    return shared;
}

}  // namespace

ReadBudget::ReadBudget(qint64 bytes, qint64 limit) : m_bytes(std::max<qint64>(bytes, 0))
{
    Budget& shared = budget();
    std::unique_lock locked(shared.lock);
    shared.freed.wait(locked, [&] { return shared.held == 0 || shared.held + m_bytes <= limit; });
    shared.held += m_bytes;
}

ReadBudget::~ReadBudget()
{
    Budget& shared = budget();
    {
        std::lock_guard locked(shared.lock);
        shared.held -= m_bytes;
    }
    shared.freed.notify_all();
}

}  // namespace StiktoApp::PendingPinsFiles
