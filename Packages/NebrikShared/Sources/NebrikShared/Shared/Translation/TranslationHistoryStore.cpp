#include "NebrikShared/Shared/Translation/TranslationHistoryStore.h"

#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "Platform/Concurrency/InFlightWork.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/PrivateFile.h"
#include "Platform/Files/StandardFolders.h"
#include "Platform/Json/BoundedJson.h"
#include "Platform/Json/JsonCodec.h"
#include "Platform/Text/UnicodeText.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NebrikShared {

namespace {

using Entry = TranslationHistoryStore::Entry;
namespace Pruning = NebrikCore::TranslationHistoryPruning;

QJsonValue encodeDate(const QDateTime& date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

// With or without fractions of a second; a date string that is neither reads
// as `now`, a value that is no string makes the line unreadable.
QDateTime decodeDate(const QJsonValue& value, const QDateTime& now)
{
    if (!value.isString())
        throw Platform::Json::DecodingError("createdAt is not a string");
    if (const std::optional<QDateTime> date = Platform::Json::parseIso8601(value.toString()))
        return *date;
    return now;
}

std::optional<QByteArray> encodedLine(const Entry& entry)
{
    try {
        return Platform::Json::write(entry.toJson(encodeDate)) + '\n';
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool readAll(int fd, qint64 size, QByteArray& out)
{
    out.resize(size);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, out.data() + done, std::size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += n;
    }
    out.truncate(done);
    return true;
}

// Opens the history file without following a link or blocking on a FIFO.
int openNoFollow(const QString& path, int flags)
{
    return ::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

QString cut(const QString& text)
{
    const qsizetype longest = TranslationHistoryStore::longestText;
    if (text.size() <= longest)
        return text;
    // At a character's boundary, with room for the mark.
    qsizetype end = 0;
    for (const qsizetype boundary : Platform::UnicodeText::graphemeBoundaries(QStringView(text).left(longest + 16))) {
        if (boundary > longest - 1)
            break;
        end = boundary;
    }
    return text.left(end) + QChar(0x2026);
}

Entry bounded(Entry entry)
{
    entry.source = cut(entry.source);
    entry.translation = cut(entry.translation);
    return entry;
}

bool sameTexts(const Entry& a, const Entry& b)
{
    using Platform::UnicodeText::canonicallyEqual;
    return canonicallyEqual(a.source, b.source) && canonicallyEqual(a.translation, b.translation) &&
           canonicallyEqual(a.targetLanguage, b.targetLanguage) && canonicallyEqual(a.engine, b.engine);
}

}  // namespace

TranslationHistoryStore::TranslationHistoryStore(Options options, const Platform::Scheduler& clock)
    : m_options(std::move(options)), m_clock(clock), m_queue(QStringLiteral("app.nebrik.translation.history"))
{}

TranslationHistoryStore::~TranslationHistoryStore() = default;

QString TranslationHistoryStore::defaultPath()
{
    const QString folder = Platform::StandardFolders::applicationSupport(BuildTarget::current().bundleIdentifier());
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + fileName;
}

bool TranslationHistoryStore::writable() const
{
    return !m_options.path.isEmpty() && (!m_options.mayWrite || m_options.mayWrite());
}

void TranslationHistoryStore::record(const Entry& entry)
{
    if (Platform::UnicodeText::isBlank(entry.source) || Platform::UnicodeText::isBlank(entry.translation))
        return;
    // A quit waits for the line to be written.
    m_queue.async(
        [this, entry = bounded(entry), hold = Platform::InFlightWork::begin(QStringLiteral("translation history"))] {
            QList<Entry>& list = loaded();
            const qsizetype window = std::min(repeatWindow, list.size());
            for (qsizetype i = 0; i < window; ++i) {
                if (sameTexts(list[i], entry))
                    return;
            }
            list.prepend(entry);
            const qint64 lineBytes = encodedLine(entry).value_or(QByteArray()).size();
            const bool fits = m_fileBytes + lineBytes <= largestFile;
            if (list.size() <= m_options.cap + slack && fits) {
                append(entry);
                return;
            }
            list.resize(std::min(list.size(), std::max<qsizetype>(m_options.cap, 0)));
            if (!fits)
                keepNewestThatFit(list, largestFile / 2);
            rewrite(list);
        });
}

QList<Entry> TranslationHistoryStore::entries(qint64 days)
{
    QList<Entry> result;
    m_queue.sync([&] { result = Pruning::prune(loaded(), m_clock.now(), days, m_options.cap); });
    return result;
}

bool TranslationHistoryStore::remove(const QString& id)
{
    bool done = false;
    m_queue.sync([&] {
        QList<Entry>& list = loaded();
        QList<Entry> kept = list;
        kept.removeIf([&](const Entry& entry) { return entry.id == id; });
        done = m_options.path.isEmpty() || rewrite(kept);
        if (done)
            list = std::move(kept);
    });
    return done;
}

bool TranslationHistoryStore::removeAll()
{
    bool done = false;
    m_queue.sync([&] {
        loaded();
        done = m_options.path.isEmpty() || rewrite({});
        if (done)
            m_cache = QList<Entry>();
    });
    return done;
}

void TranslationHistoryStore::prune(qint64 days)
{
    m_queue.sync([&] {
        QList<Entry>& list = loaded();
        QList<Entry> kept = Pruning::prune(list, m_clock.now(), days, m_options.cap);
        if (kept.size() < list.size()) {
            list = std::move(kept);
            rewrite(list);
        }
    });
}

void TranslationHistoryStore::waitUntilIdle()
{
    m_queue.sync([] {});
}

void TranslationHistoryStore::keepNewestThatFit(QList<Entry>& list, qint64 budget)
{
    qint64 used = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        used += encodedLine(list[i]).value_or(QByteArray()).size();
        if (used > budget) {
            list.resize(i);
            return;
        }
    }
}

QList<Entry>& TranslationHistoryStore::loaded()
{
    if (!m_cache)
        m_cache = loadFromDisk();
    return *m_cache;
}

QList<Entry> TranslationHistoryStore::loadFromDisk()
{
    const QString& path = m_options.path;
    if (path.isEmpty())
        return {};
    const int fd = openNoFollow(path, O_RDONLY);
    struct stat status {};
    const bool opened = fd >= 0 && ::fstat(fd, &status) == 0;
    if (!opened || !S_ISREG(status.st_mode)) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        if (opened || error == ELOOP) {
            // A link or a FIFO: never followed or read.
            const QString aside = writable() ? Platform::AtomicFile::moveAside(path) : QString();
            TranslationDiagnostics::warn(QStringLiteral("history file is no regular file; %1")
                                             .arg(aside.isEmpty() ? QStringLiteral("left in place")
                                                                  : QStringLiteral("moved aside to ") + aside));
        } else if (error != ENOENT) {
            TranslationDiagnostics::warn(QStringLiteral("history read failed: ") + errorText(error));
        }
        return {};
    }
    // Past its limit: only the end, where the newest entries are.
    const qint64 skipped = std::max<qint64>(0, qint64(status.st_size) - largestFile);
    QByteArray bytes;
    const bool read = (skipped == 0 || ::lseek(fd, off_t(skipped), SEEK_SET) == off_t(skipped)) &&
                      readAll(fd, status.st_size - skipped, bytes);
    const int error = errno;
    ::close(fd);
    if (!read) {
        TranslationDiagnostics::warn(QStringLiteral("history read failed: ") + errorText(error));
        return {};
    }
    m_fileBytes = status.st_size;
    if (skipped > 0) {
        // The first line read is a piece of one: it goes with what was skipped.
        const qsizetype firstLineEnd = bytes.indexOf('\n');
        bytes.remove(0, firstLineEnd < 0 ? bytes.size() : firstLineEnd + 1);
        ++m_unreadableLines;
        TranslationDiagnostics::warn(QStringLiteral("history file of %1 bytes is past its limit of %2; its newest "
                                                    "entries that fit are read, the file is kept beside it at the "
                                                    "next change")
                                         .arg(qint64(status.st_size))
                                         .arg(largestFile));
    }
    const QDateTime now = m_clock.now();
    const auto date = [&now](const QJsonValue& value) { return decodeDate(value, now); };
    namespace Json = Platform::Json;
    static const Json::Shape shape = [] {
        QList<std::pair<QString, Json::Shape>> keys;
        for (const char* key :
             {"id", "source", "translation", "sourceLanguage", "targetLanguage", "engine", "createdAt", "isWord"})
            keys.append({QString::fromLatin1(key), Json::Shape::any()});
        return Json::Shape::object(keys);
    }();
    QList<Entry> list;
    for (const QByteArray& line : bytes.split('\n')) {
        if (line.isEmpty())
            continue;
        try {
            list.append(bounded(Entry::fromJson(
                Json::parseBounded(line, shape, {.maxBytes = largestFile, .budget = lineReadBudget, .maxDepth = 8})
                    .value,
                date)));
        } catch (const std::exception&) {
            ++m_unreadableLines;
        }
    }
    std::reverse(list.begin(), list.end());
    if (skipped > 0) {
        // Back within the limit at once, so the next start reads it whole.
        keepNewestThatFit(list, largestFile / 2);
        if (rewrite(list) && writable())
            TranslationDiagnostics::note(
                QStringLiteral("history rewritten with its newest %1 entries").arg(list.size()));
    }
    return list;
}

void TranslationHistoryStore::append(const Entry& entry)
{
    if (!writable())
        return;
    const std::optional<QByteArray> line = encodedLine(entry);
    if (!line)
        return;
    const QString& path = m_options.path;
    const int fd = openNoFollow(path, O_RDWR | O_APPEND);
    struct stat status {};
    if (fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        // After a torn last line the entry starts a line of its own.
        QByteArray data = *line;
        char last = '\n';
        if (status.st_size > 0 && ::pread(fd, &last, 1, status.st_size - 1) == 1 && last != '\n')
            data.prepend('\n');
        if ((status.st_mode & 0777) != 0600)
            ::fchmod(fd, 0600);
        const bool written = Platform::PrivateFile::writeAll(fd, data);
        const int error = errno;
        ::close(fd);
        if (written)
            m_fileBytes = qint64(status.st_size) + data.size();
        if (!written)
            TranslationDiagnostics::warn(QStringLiteral("history append failed: ") + errorText(error));
        return;
    }
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    // A link, or a FIFO (which refuses a writer without a reader), or anything
    // else that is no regular file: moved aside and replaced by a file of ours.
    struct stat entryStatus {};
    const bool present = ::lstat(QFile::encodeName(path).constData(), &entryStatus) == 0;
    if (present && !S_ISREG(entryStatus.st_mode)) {
        const QString aside = Platform::AtomicFile::moveAside(path);
        TranslationDiagnostics::warn(QStringLiteral("history file was no regular file; moved aside to ") + aside);
    } else if (present || error != ENOENT) {
        TranslationDiagnostics::warn(QStringLiteral("history append failed: ") + errorText(error));
        return;
    }
    QString failure;
    if (Platform::AtomicFile::write(path, *line, &failure))
        m_fileBytes = line->size();
    else
        TranslationDiagnostics::warn(QStringLiteral("history append failed: ") + failure);
}

bool TranslationHistoryStore::rewrite(const QList<Entry>& list)
{
    if (!writable() || !keepUnreadableLines())
        return false;
    QByteArray data;
    for (auto entry = list.crbegin(); entry != list.crend(); ++entry) {
        if (const std::optional<QByteArray> line = encodedLine(*entry))
            data += *line;
    }
    QString failure;
    if (!Platform::AtomicFile::write(m_options.path, data, &failure)) {
        TranslationDiagnostics::warn(QStringLiteral("history rewrite failed: ") + failure);
        return false;
    }
    m_fileBytes = data.size();
    return true;
}

// The rewrite would drop lines this build cannot read (a newer version's, a
// damaged one): the file as it was stays beside it.
bool TranslationHistoryStore::keepUnreadableLines()
{
    if (m_unreadableLines == 0)
        return true;
    const QString kept = Platform::AtomicFile::keepCopy(m_options.path);
    if (kept.isEmpty()) {
        TranslationDiagnostics::warn(
            QStringLiteral("history has %1 unreadable line(s) and could not be kept; not rewritten")
                .arg(m_unreadableLines));
        return false;
    }
    TranslationDiagnostics::warn(
        QStringLiteral("history had %1 unreadable line(s); kept as %2").arg(m_unreadableLines).arg(kept));
    m_unreadableLines = 0;
    return true;
}

}  // namespace NebrikShared
