#include "StiktoApp/MainWindow/ListSearch.h"

#include "Platform/Text/UnicodeText.h"

#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <cstring>
#include <emmintrin.h>
#endif

namespace StiktoApp::ListSearch {

namespace {

// The lower-cased text with, for every unit of it, the unit of the original
// text it came from (plus one past the end). Case mapping may change lengths
// ("İ" becomes two units), so offsets are carried per code point then.
struct Lowered {
    QString text;
    QList<qsizetype> origin;
};

Lowered lowered(QStringView text)
{
    Lowered result;
    result.text = lowercased(text);
    if (result.text.size() == text.size()) {
        result.origin.resize(text.size() + 1);
        for (qsizetype i = 0; i <= text.size(); ++i)
            result.origin[i] = i;
        return result;
    }
    result.text.clear();
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString mapped = Platform::UnicodeText::lowercased(text.mid(i, width));
        result.text += mapped;
        for (qsizetype k = 0; k < mapped.size(); ++k)
            result.origin.append(i);
        i += width;
    }
    result.origin.append(text.size());
    return result;
}

}  // namespace

QString lowercased(QStringView text)
{
    // Lists lower-case every row's text on each refresh: ASCII, by far the most
    // common, maps the same without the round trip through ICU.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    return ascii ? text.toString().toLower() : Platform::UnicodeText::lowercased(text);
}

namespace {

// A part lower-cased: the part itself, sharing its characters, when lowering
// changes none of them (a note of NUL characters or of lower-case words costs
// no copy of its megabytes).
QString loweredPart(const QString& part)
{
    if (std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
        if (std::none_of(part.cbegin(), part.cend(), [](QChar c) { return c >= u'A' && c <= u'Z'; }))
            return part;
        return part.toLower();
    }
    QString lower = Platform::UnicodeText::lowercased(part);
    return lower == part ? part : lower;
}

// One part and its lowering, done once by whichever thread comes first.
struct Part {
    QString original;
    std::once_flag once;
    QString lowered;

    const QString& lower()
    {
        std::call_once(once, [this] { lowered = loweredPart(original); });
        return lowered;
    }
};

// The large parts alive, by their strings: the rows of one note in several
// lists (the stickers, the history) lower it once between them. Main thread
// only.
QHash<std::pair<const QChar*, qsizetype>, std::weak_ptr<Part>>& liveParts()
{
    static QHash<std::pair<const QChar*, qsizetype>, std::weak_ptr<Part>> live;
    return live;
}

std::shared_ptr<Part> newPart(const QString& text)
{
    auto part = std::make_shared<Part>();
    part->original = text;
    return part;
}

std::shared_ptr<Part> partOf(const QString& text)
{
    if (text.size() <= Haystack::workerThreshold || text.capacity() <= 0)
        return newPart(text);
    auto& live = liveParts();
    const std::pair key(text.constData(), text.size());
    if (const auto found = live.constFind(key); found != live.cend())
        if (std::shared_ptr<Part> part = found->lock(); part && part->original.isSharedWith(text))
            return part;
    static qsizetype sweepAt = 64;
    if (live.size() >= sweepAt) {
        live.removeIf([](const auto& entry) { return entry.value().expired(); });
        sweepAt = std::max<qsizetype>(64, 2 * live.size());
    }
    std::shared_ptr<Part> part = newPart(text);
    live.insert(key, part);
    return part;
}

}  // namespace

struct Haystack::Lowered {
    const quint64 identity = nextIdentity();
    QStringList parts;
    QList<std::shared_ptr<Part>> lowered;
    std::optional<TextFile> file;
    // Set once, by whichever of the worker and the main thread comes first.
    std::once_flag once;
    std::atomic<bool> done = false;
    // The parts' lowering joined, made only when asked for (a search looks
    // into each part apart: no term holds a line feed).
    std::once_flag joinedOnce;
    QString text;

    void lower()
    {
        std::call_once(once, [this] {
            for (const std::shared_ptr<Part>& part : std::as_const(lowered))
                part->lower();
            done.store(true, std::memory_order_release);
        });
    }
    const QString& joined()
    {
        lower();
        std::call_once(joinedOnce, [this] {
            if (lowered.size() == 1) {
                text = lowered.first()->lowered;
                return;
            }
            qsizetype size = 0;
            for (const std::shared_ptr<Part>& part : std::as_const(lowered))
                size += part->lowered.size() + 1;
            text.reserve(size);
            for (qsizetype i = 0; i < lowered.size(); ++i) {
                if (i > 0)
                    text += u'\n';
                text += lowered[i]->lowered;
            }
        });
        return text;
    }
    static quint64 nextIdentity()
    {
        static std::atomic<quint64> last = 0;
        return ++last;
    }
    bool contains(const QString& term)
    {
        lower();
        return std::any_of(lowered.cbegin(), lowered.cend(),
                           [&](const std::shared_ptr<Part>& part) {
                               return ListSearch::contains(part->lowered, term);
                           }) ||
               (file && fileContains(*file, term));
    }
    // The whole file, a stretch at a time.
    static bool fileContains(const TextFile& file, const QString& term)
    {
        constexpr qint64 stretch = 1024 * 1024;
        for (qint64 from = 0; from < file.bytes; from += stretch)
            if (stretchContains(file, from, stretch, from + stretch >= file.bytes, term))
                return true;
        return false;
    }
};

namespace {

// The strings themselves, not their contents: a row remade from the same
// note holds the same shared string, and comparing contents would read the
// megabytes the cache is there to spare.
struct PartsKey {
    QList<std::pair<const QChar*, qsizetype>> parts;
    QString file;
    qint64 fileBytes = -1;
    friend bool operator==(const PartsKey&, const PartsKey&) = default;
};

size_t qHash(const PartsKey& key, size_t seed = 0)
{
    for (const auto& [data, size] : key.parts)
        seed = qHashMulti(seed, quintptr(data), size);
    return qHashMulti(seed, key.file, key.fileBytes);
}

PartsKey keyOf(const QStringList& parts, const std::optional<TextFile>& file)
{
    PartsKey key;
    for (const QString& part : parts)
        key.parts.append({part.constData(), part.size()});
    if (file) {
        key.file = file->path;
        key.fileBytes = file->bytes;
    }
    return key;
}

// The large haystacks alive, by their strings. Main thread only.
QHash<PartsKey, std::weak_ptr<Haystack::Lowered>>& liveLarge()
{
    static QHash<PartsKey, std::weak_ptr<Haystack::Lowered>> live;
    return live;
}

}  // namespace

Haystack::Haystack(QStringList parts, std::optional<TextFile> file)
{
    qsizetype size = 0;
    for (const QString& part : parts)
        size += part.size();
    if (size <= workerThreshold && !file) {
        m_lowered = std::make_shared<Lowered>();
        for (const QString& part : parts)
            m_lowered->lowered.append(partOf(part));
        m_lowered->parts = std::move(parts);
        return;
    }
    // One with a text file is kept as the large ones are: a list made again
    // keeps what its last search learnt of the file.
    auto& live = liveLarge();
    const PartsKey key = keyOf(parts, file);
    if (const auto found = live.constFind(key); found != live.cend()) {
        if ((m_lowered = found->lock()))
            return;
    }
    // Forget the haystacks gone, now and then rather than at every one made.
    static qsizetype sweepAt = 64;
    if (live.size() >= sweepAt) {
        live.removeIf([](const auto& entry) { return entry.value().expired(); });
        sweepAt = std::max<qsizetype>(64, 2 * live.size());
    }
    m_lowered = std::make_shared<Lowered>();
    for (const QString& part : parts)
        m_lowered->lowered.append(partOf(part));
    m_lowered->parts = std::move(parts);
    m_lowered->file = std::move(file);
    live.insert(key, m_lowered);
    if (size <= workerThreshold)
        return;
    QThreadPool::globalInstance()->start([weak = std::weak_ptr<Lowered>(m_lowered)] {
        if (const std::shared_ptr<Lowered> lowered = weak.lock())
            lowered->lower();
    });
}

const QString& Haystack::text() const
{
    static const QString none;
    if (!m_lowered)
        return none;
    return m_lowered->joined();
}

bool Haystack::isLowered() const
{
    return !m_lowered || m_lowered->done.load(std::memory_order_acquire);
}

quint64 Haystack::identity() const
{
    return m_lowered ? m_lowered->identity : 0;
}

qsizetype Haystack::size() const
{
    qsizetype size = 0;
    if (m_lowered) {
        for (const QString& part : std::as_const(m_lowered->parts))
            size += part.size();
        if (m_lowered->file)
            size += qsizetype(m_lowered->file->bytes);
    }
    return size;
}

qsizetype Haystack::partCount() const
{
    return m_lowered ? m_lowered->lowered.size() + (m_lowered->file ? 1 : 0) : 0;
}

qsizetype Haystack::partSize(qsizetype index) const
{
    return isFilePart(index) ? qsizetype(m_lowered->file->bytes) : m_lowered->parts.at(index).size();
}

const QString& Haystack::loweredPart(qsizetype index) const
{
    static const QString none;
    return isFilePart(index) ? none : m_lowered->lowered.at(index)->lower();
}

const std::optional<TextFile>& Haystack::file() const
{
    static const std::optional<TextFile> none;
    return m_lowered ? m_lowered->file : none;
}

bool Haystack::isFilePart(qsizetype index) const
{
    return m_lowered && m_lowered->file && index == m_lowered->lowered.size();
}

bool operator==(const Haystack& a, const Haystack& b)
{
    if (a.m_lowered == b.m_lowered)
        return true;
    const QStringList none;
    return (a.m_lowered ? a.m_lowered->parts : none) == (b.m_lowered ? b.m_lowered->parts : none) &&
           a.file() == b.file();
}

QStringList terms(QStringView query)
{
    const QString lower = lowercased(query);
    QStringList result;
    qsizetype start = -1;
    const auto isSpace = [&](qsizetype i, qsizetype& width) {
        char32_t c = lower[i].unicode();
        width = 1;
        if (lower[i].isHighSurrogate() && i + 1 < lower.size() && lower[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(lower[i], lower[i + 1]);
            width = 2;
        }
        return Platform::UnicodeText::isWhitespaceOrNewline(c);
    };
    for (qsizetype i = 0; i < lower.size();) {
        qsizetype width = 1;
        if (isSpace(i, width)) {
            if (start >= 0)
                result.append(lower.mid(start, i - start));
            start = -1;
        } else if (start < 0) {
            start = i;
        }
        i += width;
    }
    if (start >= 0)
        result.append(lower.mid(start));
    return result;
}

bool contains(QStringView text, QStringView term)
{
#if defined(__SSE2__)
    const qsizetype size = term.size();
    // One unit is Qt's own vector search; short texts are not worth it.
    if (size < 2 || text.size() < size + 8)
        return text.contains(term, Qt::CaseSensitive);
    const __m128i first = _mm_set1_epi16(short(term[0].unicode()));
    const __m128i last = _mm_set1_epi16(short(term[size - 1].unicode()));
    const char16_t* units = text.utf16();
    const char16_t* wanted = term.utf16();
    // Places a match may start at; the eight loaded from the last unit's place
    // end within the text.
    const qsizetype places = text.size() - size + 1;
    qsizetype at = 0;
    for (; at + 8 <= places; at += 8) {
        const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + at));
        const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + at + size - 1));
        auto mask =
            unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(starts, first), _mm_cmpeq_epi16(ends, last))));
        while (mask != 0) {
            // Two bits a unit.
            const int place = __builtin_ctz(mask) / 2;
            if (std::memcmp(units + at + place + 1, wanted + 1, size_t(size - 2) * sizeof(char16_t)) == 0)
                return true;
            mask &= ~(3U << (2 * place));
        }
    }
    return text.sliced(at).contains(term, Qt::CaseSensitive);
#else
    return text.contains(term, Qt::CaseSensitive);
#endif
}

std::optional<TextFile> TextFile::at(const QString& path)
{
    struct stat info = {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return TextFile{path, qint64(info.st_size)};
}

namespace {

// Bytes of UTF-8 a sequence takes by its first byte; 1 for any byte that
// begins none (decoded as a replacement).
int sequenceLength(unsigned char byte)
{
    return byte >= 0xF0 && byte <= 0xF4 ? 4 : byte >= 0xE0 ? (byte < 0xF0 ? 3 : 1) : byte >= 0xC2 ? 2 : 1;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The text of the file's bytes from `from` up to `bytes` further (to its end
// with `toTheEnd`), a character cut at either end left out; nothing when the
// file cannot be read or ends before `from`. `more` hears whether the file
// goes on past what was read.
std::optional<QString> stretchText(const TextFile& file, qint64 from, qint64 bytes, bool toTheEnd, bool* more = nullptr)
{
    const int descriptor = ::open(QFile::encodeName(file.path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return std::nullopt;
    const auto closing = qScopeGuard([descriptor] { ::close(descriptor); });
    struct stat info = {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || from >= qint64(info.st_size))
        return std::nullopt;
    const qint64 size = qint64(info.st_size);
    const qint64 end = toTheEnd ? size : std::min(size, from + bytes);
    QByteArray data(qsizetype(end - from), Qt::Uninitialized);
    qint64 read = 0;
    while (read < data.size()) {
        const ssize_t got = ::pread(descriptor, data.data() + read, size_t(data.size() - read), off_t(from + read));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        read += got;
    }
    data.truncate(qsizetype(read));
    qsizetype first = 0;
    if (from > 0)
        while (first < std::min<qsizetype>(3, data.size()) && isContinuation(uchar(data[first])))
            ++first;
    qsizetype last = data.size();
    if (from + read < size) {
        // Drops a character the read cut short at the end.
        qsizetype lead = last - 1;
        while (lead > first && last - lead < 4 && isContinuation(uchar(data[lead])))
            --lead;
        if (lead >= first && lead + sequenceLength(uchar(data[lead])) > last)
            last = lead;
    }
    if (more)
        *more = from + read < size;
    return QString::fromUtf8(QByteArrayView(data).sliced(first, last - first));
}

}  // namespace

bool stretchContains(const TextFile& file, qint64 from, qint64 bytes, bool toTheEnd, QStringView term)
{
    // A match that starts in the stretch ends at most four bytes a unit of the
    // term after it (each character lowers to one unit or more), and a
    // character cut at the start is whole in the stretch before.
    const std::optional<QString> text = stretchText(file, from, bytes + 4 * qint64(term.size()) + 3, toTheEnd);
    return text && contains(lowercased(*text), term);
}

std::optional<FileStart> start(const TextFile& file)
{
    FileStart made;
    std::optional<QString> text = stretchText(file, 0, FileStart::bytes, false, &made.runsOn);
    if (!text)
        return std::nullopt;
    made.text = std::move(*text);
    return made;
}

bool matches(QStringView haystack, const QStringList& terms)
{
    return std::all_of(terms.cbegin(), terms.cend(), [&](const QString& term) { return contains(haystack, term); });
}

bool matches(const Haystack& haystack, const QStringList& terms)
{
    if (terms.isEmpty() || !haystack.m_lowered)
        return terms.isEmpty();
    return std::all_of(terms.cbegin(), terms.cend(),
                       [&](const QString& term) { return haystack.m_lowered->contains(term); });
}

QList<Range> highlights(QStringView text, const QStringList& terms)
{
    if (terms.isEmpty() || text.isEmpty())
        return {};
    const Lowered lower = lowered(text);
    QList<Range> found;
    for (const QString& term : terms) {
        if (term.isEmpty())
            continue;
        for (qsizetype at = lower.text.indexOf(term); at >= 0; at = lower.text.indexOf(term, at + 1)) {
            const qsizetype start = lower.origin[at];
            // A match that ends inside the lowered form of one character covers that character whole.
            const qsizetype last = at + term.size() - 1;
            qsizetype after = last + 1;
            while (after < lower.text.size() && lower.origin[after] == lower.origin[last])
                ++after;
            const qsizetype end = lower.origin[after];
            found.append({start, end - start});
        }
    }
    std::sort(found.begin(), found.end(), [](const Range& a, const Range& b) { return a.start < b.start; });
    QList<Range> merged;
    for (const Range& range : found) {
        if (!merged.isEmpty() && range.start <= merged.last().start + merged.last().length) {
            Range& last = merged.last();
            last.length = std::max(last.start + last.length, range.start + range.length) - last.start;
        } else {
            merged.append(range);
        }
    }
    return merged;
}

}  // namespace StiktoApp::ListSearch
