#include "StiktoApp/Board/BoardCopiesAside.h"

#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "Platform/Files/OpenFolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace StiktoApp {

namespace {

// A copy of board.json or history.json that was set aside; or a list of pins
// the journal of pending pins set aside, or a copy of that journal: a history
// entry pinned again is held there as its record, naming its assets.
bool isCopyAside(const QByteArray& name)
{
    return name.startsWith("board.json.") || name.startsWith("history.json.") ||
           name.startsWith("pending-pins.json.") || name.startsWith("pending-pins.set-aside.json");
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

// The longest JSON string looked at as a key or a value: a file name takes at
// most 255 bytes, each written as at most six.
constexpr qsizetype longestString = 6 * 255;

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The text of a JSON string's inside as written; nothing when it is no string.
std::optional<QString> decodedString(const QByteArray& raw)
{
    if (!raw.contains('\\'))
        return QString::fromUtf8(raw);
    const QJsonDocument document = QJsonDocument::fromJson("[\"" + raw + "\"]");
    if (!document.isArray() || !document.array().at(0).isString())
        return std::nullopt;
    return document.array().at(0).toString();
}

// What the value of a key is to the scan.
enum class Key { other, asset, kind, valueFile };

Key keyNamed(const QByteArray& rawKey)
{
    const std::optional<QString> key = decodedString(rawKey);
    if (!key)
        return Key::other;
    if (*key == u"asset" || *key == u"textAsset")
        return Key::asset;
    if (*key == u"kind")
        return Key::kind;
    return *key == u"valueFile" ? Key::valueFile : Key::other;
}

// A name as a file of its own folder: no path, nothing hidden.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') && !name.contains(QChar(0));
}

// Finds the asset names in bytes given a part at a time: every run that has
// the form of a name the store gives, and every string written as the value of
// an "asset" or "textAsset" key that the reader would take as a name, whatever
// its form (a board of another build, or made by hand). Given `valueFiles`, it
// also finds the value files that entries of the journal of pending pins name
// ("valueFile") when they are History records (kind "record") or of no kind
// it can tell: the record kept there may name assets too.
class NameScanner {
public:
    explicit NameScanner(QSet<QString>& names, QSet<QString>* valueFiles = nullptr)
        : m_names(names), m_valueFiles(valueFiles)
    {}

    void feed(QByteArrayView bytes)
    {
        for (const char c : bytes) {
            feedJson(c);
            if (!isNameCharacter(c)) {
                if (!m_run.isEmpty() || m_runTooLong)
                    endRun();
                continue;
            }
            if (m_run.size() < longestNameRun)
                m_run.append(c);
            else
                m_runTooLong = true;
        }
    }
    void finish() { endRun(); }

private:
    enum class Json { outside, inString, afterString, afterKey };

    void endRun()
    {
        if (!m_runTooLong && isAssetNameForm(m_run))
            m_names.insert(QString::fromLatin1(m_run));
        m_run.clear();
        m_runTooLong = false;
    }

    void beginString(bool value)
    {
        m_json = Json::inString;
        m_isValue = value;
        m_string.clear();
        m_stringTooLong = false;
        m_escaped = false;
    }

    void endString()
    {
        if (m_isValue) {
            m_json = Json::outside;
            const std::optional<QString> value = m_stringTooLong ? std::optional<QString>() : decodedString(m_string);
            switch (m_key) {
            case Key::asset:
                if (value && isPlainName(*value))
                    m_names.insert(*value);
                break;
            case Key::kind: m_kind = value.value_or(QString()); break;
            case Key::valueFile:
                if (value && isPlainName(*value))
                    m_valueFile = *value;
                break;
            case Key::other: break;
            }
            return;
        }
        m_json = Json::afterString;
    }

    // An object of the journal's begins or ends: its value file, once known whole.
    void beginObject()
    {
        m_kind.clear();
        m_valueFile.clear();
    }
    void endObject()
    {
        if (m_valueFiles && !m_valueFile.isEmpty() && (m_kind.isEmpty() || m_kind == u"record"))
            m_valueFiles->insert(m_valueFile);
        beginObject();
    }

    void outside(char c)
    {
        m_json = Json::outside;
        if (c == '"')
            beginString(false);
        else if (c == '{')
            beginObject();
        else if (c == '}')
            endObject();
    }

    void feedJson(char c)
    {
        switch (m_json) {
        case Json::outside: return outside(c);
        case Json::inString:
            if (m_escaped)
                m_escaped = false;
            else if (c == '\\')
                m_escaped = true;
            else if (c == '"')
                return endString();
            if (m_string.size() < longestString)
                m_string.append(c);
            else
                m_stringTooLong = true;
            return;
        case Json::afterString:
            if (isJsonSpace(c))
                return;
            if (c == ':' && !m_stringTooLong && (m_key = keyNamed(m_string)) != Key::other)
                m_json = Json::afterKey;
            else if (c == '"')
                beginString(false);
            else
                // An object may end right after a string.
                outside(c);
            return;
        case Json::afterKey:
            if (isJsonSpace(c))
                return;
            if (c == '"')
                beginString(true);
            else
                outside(c);
            return;
        }
    }

    QSet<QString>& m_names;
    QSet<QString>* m_valueFiles = nullptr;
    Key m_key = Key::other;
    QString m_kind;
    QString m_valueFile;
    QByteArray m_run;
    bool m_runTooLong = false;
    Json m_json = Json::outside;
    QByteArray m_string;
    bool m_stringTooLong = false;
    bool m_escaped = false;
    bool m_isValue = false;
};

// Collects the asset names in the file, a megabyte at a time; false when it
// cannot be read, holds more than `most` names or more than `longest` bytes.
bool scanNames(int file, QSet<QString>& names, qsizetype most, qint64 longest, QSet<QString>* valueFiles)
{
    std::vector<char> buffer(1024 * 1024);
    NameScanner scanner(names, valueFiles);
    qint64 total = 0;
    for (;;) {
        const ssize_t count = ::read(file, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            break;
        // A file that grows while it is read is read no further than its bound.
        total += count;
        if (total > longest)
            return false;
        scanner.feed(QByteArrayView(buffer.data(), count));
        if (names.size() > most)
            return false;
    }
    scanner.finish();
    return names.size() <= most;
}

// A name read from the folder, as a log line shows it.
QString shown(const QString& name)
{
    return NebrikShared::LaunchDiagnostics::escapeControlCharacters(name);
}

qint64 modifiedOf(const struct stat& info)
{
    return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

}  // namespace

BoardCopiesAside::BoardCopiesAside()
{
    m_scanner.setMaxThreadCount(1);
}

BoardCopiesAside::~BoardCopiesAside()
{
    m_scanner.waitForDone();
}

void BoardCopiesAside::waitForScans()
{
    m_scanner.waitForDone();
}

std::optional<QSet<QString>> BoardCopiesAside::namesIn(QByteArrayView bytes)
{
    QSet<QString> names;
    NameScanner scanner(names);
    scanner.feed(bytes);
    scanner.finish();
    if (names.size() > maximumNames)
        return std::nullopt;
    return names;
}

bool BoardCopiesAside::sameFile(const Copy& a, const Copy& b)
{
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified == b.modified;
}

std::optional<QSet<QString>> BoardCopiesAside::names(const QString& directory, BoardFileGuard& guard)
{
    const Platform::OpenFolder folder(directory);
    if (!folder.isOpen())
        return std::nullopt;
    QStringList copies;
    for (const QByteArray& copy : folder.entries())
        if (isCopyAside(copy))
            copies.append(QFile::decodeName(copy));
    std::optional<QSet<QString>> named = namesOf(folder, directory, copies, false, guard);
    if (!named)
        return std::nullopt;
    // A History record set aside that is too long for the list is kept in a
    // value file of its own, which only the list (or a journal's copy) names:
    // the assets it names are kept too.
    QStringList values;
    {
        QMutexLocker locker(&m_lock);
        QSet<QString> valueFiles;
        for (const QString& copy : std::as_const(copies))
            if (const auto known = m_copies.constFind(copy); known != m_copies.cend())
                valueFiles.unite(known->valueFiles);
        for (const QString& name : std::as_const(valueFiles))
            values.append(valuesFolderName + u'/' + name);
    }
    if (!values.isEmpty()) {
        // Read only in a folder of its own, never through a link.
        struct stat info = {};
        const QString folderPath = directory + u'/' + valuesFolderName;
        if (::lstat(QFile::encodeName(folderPath).constData(), &info) == 0 && !S_ISDIR(info.st_mode)) {
            QMutexLocker locker(&m_lock);
            if (!m_told.contains(valuesFolderName)) {
                m_told.insert(valuesFolderName);
                guard.log(QStringLiteral("%1 is no folder of its own, and the pins set aside name files in it: no "
                                         "sticker asset is deleted while it is so")
                              .arg(valuesFolderName));
            }
            return std::nullopt;
        }
    }
    const std::optional<QSet<QString>> more = namesOf(folder, directory, values, true, guard);
    if (!more)
        return std::nullopt;
    return named->unite(*more);
}

std::optional<QSet<QString>> BoardCopiesAside::namesOf(const Platform::OpenFolder& folder, const QString& directory,
                                                       const QStringList& keys, bool valueFiles, BoardFileGuard& guard)
{
    QSet<QString> named;
    bool complete = true;
    QList<Found> unread;
    qint64 unreadBytes = 0;
    QSet<QString> present;
    QStringList cannotRead;
    {
        QMutexLocker locker(&m_lock);
        for (const QString& key : keys) {
            const QByteArray copy = QFile::encodeName(key);
            present.insert(key);
            // Looked at without following a link and without waiting on a FIFO:
            // anything here that is not a file that opens might still hold
            // names of ours (a link to the board the person kept elsewhere).
            struct stat info = {};
            const int file =
                ::openat(folder.descriptor(), copy.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
            // A value file named but gone names nothing.
            if (file < 0 && errno == ENOENT && valueFiles) {
                present.remove(key);
                continue;
            }
            const bool opened = file >= 0 && ::fstat(file, &info) == 0 && S_ISREG(info.st_mode);
            if (file >= 0)
                ::close(file);
            if (!opened) {
                complete = false;
                cannotRead.append(key);
                continue;
            }
            const Copy identity{
                quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size), modifiedOf(info), false, {}, {}};
            const auto known = m_copies.constFind(key);
            if (known != m_copies.cend() && sameFile(*known, identity)) {
                complete = complete && known->readable;
                named.unite(known->names);
                continue;
            }
            if (identity.size > maximumScanBytes) {
                // Gigabytes are no board of ours: not read, and kept.
                m_copies.insert(key, identity);
                complete = false;
                cannotRead.append(key);
                continue;
            }
            unread.append({key, identity});
            unreadBytes += identity.size;
        }
        // Each look forgets the copies (or the value files) of its own kind that went.
        const auto gone = [&](const QString& key) {
            return key.startsWith(valuesFolderName + u'/') == valueFiles && !present.contains(key);
        };
        m_copies.removeIf([&](const QHash<QString, Copy>::iterator it) { return gone(it.key()); });
        m_told.removeIf([&](const QString& key) { return key != valuesFolderName && gone(key); });
        for (const QString& key : std::as_const(cannotRead))
            if (!m_told.contains(key)) {
                m_told.insert(key);
                guard.log(QStringLiteral("%1 could not be read for the pictures and texts it names (it is no file "
                                         "that opens, or larger than %2 MiB): no sticker asset is deleted while it "
                                         "is there")
                              .arg(shown(key))
                              .arg(maximumScanBytes / (1024 * 1024)));
            }
        if (!unread.isEmpty() && m_scanning)
            return std::nullopt;
        if (!unread.isEmpty() && unreadBytes > scanAtOnceBytes) {
            m_scanning = true;
            m_scanner.start([this, directory, unread, guard = &guard] {
                scan(directory, unread, guard);
                if (m_scanned)
                    m_scanned();
            });
            return std::nullopt;
        }
    }
    if (!unread.isEmpty()) {
        scan(directory, unread, &guard);
        QMutexLocker locker(&m_lock);
        for (const Found& found : std::as_const(unread)) {
            const auto read = m_copies.constFind(found.key);
            // One that changed while it was read counts as unread until the next look.
            const bool readWhole = read != m_copies.cend() && sameFile(*read, found.identity) && read->readable;
            complete = complete && readWhole;
            if (readWhole)
                named.unite(read->names);
        }
    }
    if (!complete)
        return std::nullopt;
    return named;
}

void BoardCopiesAside::scan(const QString& directory, const QList<Found>& copies, BoardFileGuard* guard)
{
    const Platform::OpenFolder folder(directory);
    QList<std::pair<QString, Copy>> read;
    QStringList unreadable;
    for (const Found& found : copies) {
        Copy scanned = found.identity;
        const int file = folder.isOpen() ? ::openat(folder.descriptor(), QFile::encodeName(found.key).constData(),
                                                    O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK)
                                         : -1;
        struct stat info = {};
        // Read only when it is still the file that was looked at: one changed
        // meanwhile is looked at again by the next collection.
        if (file >= 0 && ::fstat(file, &info) == 0 && S_ISREG(info.st_mode) &&
            quint64(info.st_ino) == found.identity.inode && quint64(info.st_dev) == found.identity.device) {
            // The journal's copies and the set-aside list name value files.
            const bool journal = found.key.startsWith(QStringLiteral("pending-pins."));
            scanned.readable =
                scanNames(file, scanned.names, maximumNames, maximumScanBytes, journal ? &scanned.valueFiles : nullptr);
            if (!scanned.readable) {
                scanned.names.clear();
                scanned.valueFiles.clear();
                unreadable.append(found.key);
            }
            read.append({found.key, std::move(scanned)});
        }
        if (file >= 0)
            ::close(file);
    }
    QMutexLocker locker(&m_lock);
    for (auto& [key, copy] : read)
        m_copies.insert(key, std::move(copy));
    for (const QString& key : std::as_const(unreadable))
        if (!m_told.contains(key)) {
            m_told.insert(key);
            guard->log(QStringLiteral("%1 could not be read for the pictures and texts it names, or names too "
                                      "many: no sticker asset is deleted while it is there")
                           .arg(shown(key)));
        }
    m_scanning = false;
}

}  // namespace StiktoApp
