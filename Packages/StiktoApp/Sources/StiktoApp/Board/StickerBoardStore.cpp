#include "StiktoApp/Board/StickerBoardStore.h"

#include "NebrikShared/Shared/System/BuildTarget.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/Concurrency/InFlightWork.h"
#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/FileFaults.h"
#include "Platform/Files/OpenFolder.h"
#include "Platform/Files/PrivateFile.h"
#include "Platform/Files/StandardFolders.h"
#include "Platform/Json/JsonCodec.h"
#include "StiktoApp/Board/TextDigest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonValue>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace StiktoApp {

struct StickerBoardStore::TextRead {
    std::optional<QString> text;
    // Why there is none, for the log.
    QString reason;
    // Of the file, when known.
    qint64 bytes = 0;
    // The file holds more than was asked for.
    bool tooLarge = false;
};

static_assert(StickerBoardRecord::maxCutAtBytes == StickerBoardStore::maximumAssetBytes,
              "a record names no cut longer than the longest text it can keep");

namespace {

const QString boardFileName = QStringLiteral("board.json");
const QString assetsFolderName = QStringLiteral("assets");

const QString textExtension = QStringLiteral("txt");

// How many files that could not be read one reading names in the log, each
// on a line of its own; the rest are counted.
constexpr qsizetype loggedTextFailures = 5;

bool isAssetName(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') && !name.contains(QChar(0));
}

// An asset's bytes from the assets folder (none without one).
std::optional<QByteArray> readAsset(const QString& folder, const BoardFileGuard& guard, const QString& name)
{
    if (folder.isEmpty() || !isAssetName(name) || guard.isLockedOut())
        return std::nullopt;
    // Never through a link: a link in the assets folder would copy a file from
    // anywhere into the board (and into every later save).
    using namespace Platform::PrivateFile;
    ReadResult result = Platform::PrivateFile::read(folder + u'/' + name, Links::refuse, Owner::anyone,
                                                    StickerBoardStore::maximumAssetBytes);
    if (result.status != ReadResult::Status::ok)
        return std::nullopt;
    return std::move(result.data);
}

// Moves the records at `unread` (places in document.stickers, found at
// `positions` of the file's "stickers") to the waiting entries, whole.
void keepWaiting(StickerBoardDocument& document, const QByteArray& data, const QList<qsizetype>& positions,
                 const QList<qsizetype>& unread)
{
    // Out of the stickers (nothing would show them) and written back as read,
    // so that the next start finds them as this one did.
    QList<std::pair<qsizetype, QJsonValue>> entries;
    entries.reserve(unread.size());
    std::vector<bool> waits(size_t(document.stickers.size()), false);
    for (const qsizetype index : unread) {
        entries.append({positions.value(index, -1), document.stickers[index].toJson()});
        waits[size_t(index)] = true;
    }
    document.waiting = StickerBoardDocument::wholeEntries(data, std::move(entries));
    qsizetype index = 0;
    document.stickers.removeIf([&](const StickerBoardRecord&) { return waits[size_t(index++)]; });
}

// The whole entries of the pictures kept as assets (see load()); `waits` in
// ascending order.
QHash<qsizetype, QJsonValue> wholePictures(const StickerBoardDocument& document, const QByteArray& data,
                                           const QList<qsizetype>& positions, const QList<qsizetype>& waits)
{
    // Placed as they are once the waiting entries have left the stickers.
    QList<std::pair<qsizetype, QJsonValue>> entries;
    QList<qsizetype> places;
    qsizetype waitsBefore = 0;
    for (qsizetype i = 0; i < document.stickers.size(); ++i) {
        if (waitsBefore < waits.size() && waits[waitsBefore] == i) {
            ++waitsBefore;
            continue;
        }
        const StickerBoardRecord& record = document.stickers[i];
        if (record.kind != StickerBoardRecord::Kind::image || !record.asset)
            continue;
        entries.append({positions.value(i, -1), record.toJson()});
        places.append(i - waitsBefore);
    }
    QHash<qsizetype, QJsonValue> pictures;
    if (entries.isEmpty())
        return pictures;
    const QList<QJsonValue> whole = StickerBoardDocument::wholeEntries(data, std::move(entries));
    for (qsizetype i = 0; i < whole.size(); ++i)
        pictures.insert(places[i], whole[i]);
    return pictures;
}

}  // namespace

StickerBoardStore::StickerBoardStore(QString directory, std::shared_ptr<BoardFileGuard> guard)
    : m_directory(std::move(directory))
    , m_guard(guard ? std::move(guard) : std::make_shared<BoardFileGuard>())
    , m_pictures({[this] { return !m_directory.isEmpty() && m_guard->ensureLock(); },
                  [this](const QString& name) -> std::optional<QString> {
                      const std::optional<QUrl> url = assetURL(name);
                      return url ? std::optional(url->toLocalFile()) : std::nullopt;
                  },
                  [this](const QString& path, qint64 size) { return hasAsset(path, size); },
                  [this](const QString& path, const QByteArray& data) { return writeAsset(path, data); }},
                 m_assetNames)
{
    // Without an absolute folder nothing is read or written: a relative or empty
    // one would put the files wherever the program happens to run.
    if (!QDir::isAbsolutePath(m_directory))
        m_directory.clear();
}

StickerBoardStore::~StickerBoardStore()
{
    m_assetWriter.waitForDone();
    m_pictures.waitForDone();
}

QString StickerBoardStore::defaultDirectory()
{
    const QString data = Platform::StandardFolders::dataHome();
    if (data.isEmpty())
        return {};
    const QString identifier =
        Platform::MainBundle::identifier().value_or(NebrikShared::BuildTarget::current().bundleIdentifier());
    return data + u'/' + identifier + QStringLiteral("/Board");
}

QString StickerBoardStore::boardPath() const
{
    return m_directory.isEmpty() ? QString() : m_directory + u'/' + boardFileName;
}

QString StickerBoardStore::assetsFolder() const
{
    return m_directory.isEmpty() ? QString() : m_directory + u'/' + assetsFolderName;
}

StickerBoardDocument StickerBoardStore::load(QHash<qsizetype, QJsonValue>* pictureEntries)
{
    if (pictureEntries)
        pictureEntries->clear();
    const QString path = boardPath();
    const std::optional<QByteArray> bytes = m_guard->read(path, StickerBoardDocument::maximumFileBytes);
    {
        // What it names stays kept while it is there, whatever of it is used;
        // one set aside is a copy aside, kept for what it names as such.
        QMutexLocker locker(&m_namesLock);
        m_namesOnDisk = bytes ? BoardCopiesAside::namesIn(*bytes) : QSet<QString>();
    }
    if (!bytes)
        return {};
    StickerBoardDocument document;
    QList<qsizetype> positions;
    try {
        document = StickerBoardDocument::decode(*bytes, &positions);
    } catch (const Platform::Json::LimitExceeded& error) {
        m_guard->setAside(path, QStringLiteral("too-large"), QString::fromStdString(error.what()));
        return {};
    } catch (const Platform::Json::DecodingError& error) {
        m_guard->setAside(path, QStringLiteral("corrupt"), QString::fromStdString(error.what()));
        return {};
    }
    if (document.version != StickerBoardDocument::currentVersion) {
        m_guard->setAside(path, QStringLiteral("v%1").arg(document.version),
                          QStringLiteral("format version %1").arg(document.version));
        return {};
    }
    if ((!document.unreadable.isEmpty() || !document.setAside.isEmpty()) && !keepUnreadable(path, document)) {
        // Without a copy the next save would write the board without them.
        m_guard->setAside(path, QStringLiteral("too-large"), document.setAsideReason);
        return {};
    }
    QList<qsizetype> pastBudget;
    const QList<qsizetype> unread = readTexts(document.stickers, boardFileName, m_restoreTextBudget, &pastBudget);
    // Past the budget an entry stays a sticker without its text, which is
    // read when it is opened (see StickerBoardRestore::pinUnread); a text or
    // a file that is not there now waits.
    const QSet<qsizetype> later(pastBudget.cbegin(), pastBudget.cend());
    const QSet<qsizetype> textUnread(unread.cbegin(), unread.cend());
    QList<qsizetype> waits;
    QStringList textsWaiting;
    QStringList away;
    for (qsizetype i = 0; i < document.stickers.size(); ++i) {
        if (later.contains(i))
            continue;
        if (textUnread.contains(i)) {
            waits.append(i);
            textsWaiting.append(document.stickers[i].textAsset.value_or(QString()));
        } else if (const std::optional<QString> file = fileAway(document.stickers[i])) {
            waits.append(i);
            away.append(*file);
        }
    }
    if (pictureEntries)
        *pictureEntries = wholePictures(document, *bytes, positions, waits);
    if (!waits.isEmpty())
        keepWaiting(document, *bytes, positions, waits);
    if (!textsWaiting.isEmpty())
        m_guard->textsUnread(boardFileName, textsWaiting);
    if (!away.isEmpty()) {
        for (qsizetype i = 0; i < std::min(away.size(), loggedTextFailures); ++i)
            m_guard->log(QStringLiteral("the file %1 of a sticker of board.json is not there: the entry is kept in "
                                        "board.json as it was and comes back at a later start once the file is")
                             .arg(quotedName(away[i])));
        if (away.size() > loggedTextFailures)
            m_guard->log(QStringLiteral("%1 more stickers of board.json wait for their files the same way")
                             .arg(away.size() - loggedTextFailures));
        m_guard->filesAway(away);
    }
    return document;
}

std::optional<QString> StickerBoardStore::fileAway(const StickerBoardRecord& record) const
{
    using Kind = StickerBoardRecord::Kind;
    QString file;
    if (record.kind == Kind::image && record.asset) {
        // A name the store refuses comes to nothing whether or not it is there.
        const std::optional<QUrl> url = assetURL(*record.asset);
        if (!url)
            return std::nullopt;
        file = url->toLocalFile();
    } else if (record.path && record.kind != Kind::text && record.kind != Kind::link && record.kind != Kind::color) {
        file = *record.path;
    } else {
        return std::nullopt;
    }
    // Whatever cannot be looked at now (a drive not mounted yet, a share not
    // up) may be there at a later start: only a file that stat finds is tried.
    struct stat info = {};
    if (::stat(QFile::encodeName(file).constData(), &info) == 0)
        return std::nullopt;
    return file;
}

QString StickerBoardStore::quotedName(const QString& name)
{
    // The guard's log makes every control character visible.
    return u'"' + name + u'"';
}

QString StickerBoardStore::unreadableCopyName(const StickerBoardDocument& document)
{
    const QString fingerprint = document.unreadableFingerprint();
    return fingerprint.isEmpty() ? QString() : boardFileName + QStringLiteral(".unread-") + fingerprint;
}

bool StickerBoardStore::keepUnreadable(const QString& path, const StickerBoardDocument& document)
{
    // The entries stay in the board and are written back, but a board written
    // by this build is not the file that was read: that one is kept as it was,
    // once for the same entries (they come back on every start until a newer
    // version reads them).
    const QString name = unreadableCopyName(document);
    const std::optional<QString> kept = m_guard->keepAsRead(path, name);
    const bool keptCopy = kept.has_value();
    const QString outcome = kept.value_or(QStringLiteral("the file as it was read could not be kept beside it"));
    const qsizetype all = document.unreadable.size() + document.setAside.size() + document.stickers.size();
    if (!document.unreadable.isEmpty())
        m_guard->log(QStringLiteral("%1 of %2 sticker entries of board.json could not be read; they are kept in the "
                                    "board unchanged and %3")
                         .arg(document.unreadable.size())
                         .arg(all)
                         .arg(outcome));
    if (!document.setAside.isEmpty()) {
        m_guard->log(QStringLiteral("%1 of %2 sticker entries of board.json are too large or too deep to read (%3); "
                                    "the board goes on without them and %4")
                         .arg(document.setAside.size())
                         .arg(all)
                         .arg(document.setAsideReason, outcome));
        if (keptCopy)
            m_guard->entriesSetAside(boardFileName, int(document.setAside.size()), name);
        return keptCopy;
    }
    return true;
}

StickerBoardStore::Saved StickerBoardStore::save(const StickerBoardDocument& document, const LastSaved& lastSaved,
                                                 const AcceptedPins& acceptedPins)
{
    const QString path = boardPath();
    if (path.isEmpty())
        throw BoardFileError("there is no data folder to write to");
    m_guard->checkSave(path);
    if (!Platform::StandardFolders::ensureOwnFolder(m_directory))
        throw BoardFileError(QStringLiteral("cannot create the folder %1").arg(m_directory).toStdString());
    {
        // The document holds every sticker there is: what was stored for one
        // is in it from now on.
        QMutexLocker locker(&m_textsLock);
        m_storedForSave.clear();
    }
    // Every text is stored before the board that names it is written.
    StickerBoardDocument written = document;
    written.stickers.clear();
    Saved saved;
    QList<qsizetype> leftOut;
    qint64 inlineRoom = inlineFallbackBytes;
    for (qsizetype i = 0; i < document.stickers.size(); ++i) {
        Kept kept = keptForSave(document.stickers[i], lastSaved ? lastSaved(i) : std::nullopt, inlineRoom);
        if (!kept.whole)
            ++saved.unsaved;
        if (kept.written)
            written.stickers.append(std::move(*kept.written));
        else
            leftOut.append(i);
        saved.records.append(std::move(kept.asSaved));
    }
    // A board that named the accepted pin a sticker left out came of would
    // keep the next start from pinning it again; the others it names still.
    // Without knowing which pin that was, it names none: a sticker pinned
    // twice is better than one lost.
    if (!leftOut.isEmpty())
        written.acceptedPins = acceptedPins ? acceptedPins(leftOut) : QList<QUuid>();
    saved.acceptedPins = written.acceptedPins;
    // The records unchanged since the last save are not written again, nor
    // their names looked for again: the names come with the text, the same
    // as a scan of the file would find.
    EncodedFile encoded;
    try {
        encoded = m_encoding.encode(written);
    } catch (const std::invalid_argument& error) {
        throw BoardFileError(error.what());
    }
    QString reason;
    if (!Platform::AtomicFile::write(path, encoded.bytes, &reason))
        throw BoardFileError(reason.toStdString());
    QMutexLocker locker(&m_namesLock);
    m_namesOnDisk = std::move(encoded.names);
    return saved;
}

std::optional<QSet<QString>> StickerBoardStore::namesOnDisk() const
{
    QMutexLocker locker(&m_namesLock);
    return m_namesOnDisk;
}

StickerBoardStore::Kept StickerBoardStore::keptForSave(const StickerBoardRecord& record,
                                                       const std::optional<StickerBoardRecord>& previous,
                                                       qint64& inlineRoom)
{
    if (std::optional<StickerBoardRecord> made = this->written(record))
        return {std::move(made), record, true};
    if (previous && previous != record)
        if (std::optional<StickerBoardRecord> made = this->written(*previous))
            return {std::move(made), previous, false};
    // keepsTextApart() held: the text is there and longer than the inline bound.
    const qint64 bytes = record.text ? record.text->toUtf8().size() : 0;
    if (bytes <= inlineRoom) {
        inlineRoom -= bytes;
        return {record, record, true};
    }
    return {};
}

std::optional<QUrl> StickerBoardStore::assetURL(const QString& name) const
{
    if (m_directory.isEmpty() || !isAssetName(name))
        return std::nullopt;
    return QUrl::fromLocalFile(assetsFolder() + u'/' + name);
}

std::optional<QByteArray> StickerBoardStore::assetData(const QString& name) const
{
    return readAsset(assetsFolder(), *m_guard, name);
}

std::function<std::optional<QByteArray>(const QString& name)> StickerBoardStore::assetReader() const
{
    return [folder = assetsFolder(), guard = m_guard](const QString& name) { return readAsset(folder, *guard, name); };
}

void StickerBoardStore::collectGarbage(const QSet<QString>& keeping)
{
    m_assetNames.forgetUnshared();
    if (m_directory.isEmpty() || !m_guard->mayCollect())
        return;
    QSet<QString> held = keeping;
    {
        // A text or a picture being stored has no name here yet.
        QMutexLocker locker(&m_textsLock);
        if (!m_storing.isEmpty() || m_pictures.isStoring())
            return;
        // Stored on the worker for a sticker or a history entry still to
        // name it: the bytes are held until it does.
        held.unite(m_assetNames.storedAside());
        // Stored on the worker for a sticker that still holds it, since the
        // board was last written: the next save names it.
        for (const NamedText& named : std::as_const(m_texts))
            if (m_storedForSave.contains(named.name) && !named.text.isDetached())
                held.insert(named.name);
    }
    // What board.json names on disk, whatever memory holds; while that is not
    // known, nothing goes.
    std::optional<QSet<QString>> onDisk = namesOnDisk();
    if (!onDisk) {
        struct stat info = {};
        if (::lstat(QFile::encodeName(boardPath()).constData(), &info) == 0)
            return;
        onDisk.emplace();
    }
    // The folder is opened without following a link, and every entry is looked at
    // and removed relative to that one open folder, so that nothing outside it
    // (a linked folder, a folder swapped in meanwhile) is ever touched.
    const Platform::OpenFolder folder(assetsFolder());
    std::vector<QByteArray> names;
    for (QByteArray& name : folder.entries()) {
        const QString decoded = QFile::decodeName(name);
        if (!held.contains(decoded) && !onDisk->contains(decoded))
            names.push_back(std::move(name));
    }
    // Only when something would go: the copies aside are read for what they name.
    std::optional<QSet<QString>> aside;
    if (!names.empty())
        aside = m_copiesAside.names(m_directory, *m_guard);
    if (!aside)
        return;
    for (const QByteArray& name : names) {
        if (aside->contains(QFile::decodeName(name)))
            continue;
        struct stat info = {};
        if (::fstatat(folder.descriptor(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if ((S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) &&
            Platform::FileFaults::fault(Platform::FileFaults::Step::remove,
                                        assetsFolder() + u'/' + QFile::decodeName(name)) == 0)
            ::unlinkat(folder.descriptor(), name.constData(), 0);
    }
}

bool StickerBoardStore::keepsTextApart(const QString& text)
{
    // UTF-8 takes at least a byte per UTF-16 unit and at most three.
    if (text.size() > inlineTextBytes)
        return true;
    if (text.size() * 3 <= inlineTextBytes)
        return false;
    return text.toUtf8().size() > inlineTextBytes;
}

StickerBoardStore::NamedText StickerBoardStore::namedText(const QString& text, QByteArray* utf8)
{
    const bool rememberable = text.capacity() > 0;
    if (rememberable) {
        QMutexLocker locker(&m_textsLock);
        const auto found = m_texts.constFind(text.constData());
        if (found != m_texts.constEnd() && found->text.isSharedWith(text))
            return *found;
    }
    QByteArray bytes = text.toUtf8();
    NamedText named{text, TextDigest::of(text, &bytes) + u'.' + textExtension, bytes.size()};
    if (utf8)
        *utf8 = std::move(bytes);
    if (rememberable) {
        QMutexLocker locker(&m_textsLock);
        m_texts.removeIf([](const QHash<const QChar*, NamedText>::iterator it) { return it->text.isDetached(); });
        m_texts.insert(text.constData(), named);
    }
    return named;
}

bool StickerBoardStore::storeTexts(const QList<StickerBoardRecord>& records, std::function<void()> ready)
{
    bool allStored = true;
    QMutexLocker locker(&m_textsLock);
    for (const StickerBoardRecord& record : records) {
        if (!record.text || !keepsTextApart(*record.text))
            continue;
        const QString& text = *record.text;
        const auto found = m_texts.constFind(text.constData());
        if (found != m_texts.constEnd() && found->text.isSharedWith(text) && (found->stored || found->failed))
            continue;
        allStored = false;
        if (std::any_of(m_storing.cbegin(), m_storing.cend(),
                        [&](const QString& storing) { return storing.isSharedWith(text); }))
            continue;
        m_storing.append(text);
        m_assetWriter.start([this, text] { storeText(text); });
    }
    if (!allStored && ready)
        m_whenStored.append(std::move(ready));
    return allStored;
}

void StickerBoardStore::storeText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const QString name = TextDigest::of(text, &utf8) + u'.' + textExtension;
    const std::optional<QUrl> url = assetURL(name);
    const bool stored = url && (hasAsset(url->toLocalFile(), utf8.size()) || writeAsset(url->toLocalFile(), utf8));
    QList<std::function<void()>> waiting;
    {
        QMutexLocker locker(&m_textsLock);
        if (text.capacity() > 0)
            m_texts.insert(text.constData(), {text, name, utf8.size(), stored, !stored});
        if (stored)
            m_storedForSave.insert(name);
        m_storing.removeIf([&](const QString& storing) { return storing.isSharedWith(text); });
        waiting = takeWhenStored();
    }
    if (QCoreApplication* application = QCoreApplication::instance())
        for (std::function<void()>& ready : waiting)
            QMetaObject::invokeMethod(application, std::move(ready), Qt::QueuedConnection);
}

void StickerBoardStore::waitForTexts()
{
    m_assetWriter.waitForDone();
    m_pictures.waitForDone();
}

QString StickerBoardStore::textAssetName(const QString& text)
{
    return namedText(text, nullptr).name;
}

std::optional<StickerBoardRecord> StickerBoardStore::written(const StickerBoardRecord& record)
{
    if (!record.text || !keepsTextApart(*record.text))
        return record;
    QByteArray utf8;
    const NamedText named = namedText(*record.text, &utf8);
    const std::optional<QUrl> url = assetURL(named.name);
    if (!url) {
        m_guard->log(QStringLiteral("could not store the text of a sticker: there is no data folder"));
        return std::nullopt;
    }
    const QString path = url->toLocalFile();
    if (!hasAsset(path, named.bytes)) {
        if (utf8.isNull())
            utf8 = record.text->toUtf8();
        if (!writeAsset(path, utf8))
            return std::nullopt;
    }
    if (!named.stored && record.text->capacity() > 0) {
        QMutexLocker locker(&m_textsLock);
        if (const auto found = m_texts.find(record.text->constData());
            found != m_texts.end() && found->text.isSharedWith(*record.text))
            found->stored = true, found->failed = false;
    }
    StickerBoardRecord made = record;
    made.text.reset();
    made.textAsset = named.name;
    return made;
}

QSet<QString> StickerBoardStore::assetsOf(const QList<StickerBoardRecord>& records)
{
    QSet<QString> assets;
    for (const StickerBoardRecord& record : records) {
        if (record.asset)
            assets.insert(*record.asset);
        if (record.textAsset)
            assets.insert(*record.textAsset);
        if (record.text && keepsTextApart(*record.text))
            assets.insert(textAssetName(*record.text));
    }
    return assets;
}

std::optional<QString> StickerBoardStore::textAssetData(const QString& name)
{
    return readTextAsset(name, maximumAssetBytes).text;
}

StickerBoardStore::TextRead StickerBoardStore::readTextAsset(const QString& name, qint64 maxBytes)
{
    {
        QMutexLocker locker(&m_textsLock);
        for (;;) {
            // A text no one holds any more is read again from its file.
            m_texts.removeIf([](const QHash<const QChar*, NamedText>::iterator it) { return it->text.isDetached(); });
            for (const NamedText& named : std::as_const(m_texts))
                if (named.name == name && named.bytes <= maxBytes)
                    return {named.text, {}, named.bytes, false};
            // The board's and the history's readers of a start ask for the
            // same files at once: one reads a file, the other shares its text.
            if (!m_reading.contains(name))
                break;
            m_readingDone.wait(&m_textsLock);
        }
        m_reading.insert(name);
    }
    const auto readingDone = qScopeGuard([&] {
        QMutexLocker locker(&m_textsLock);
        m_reading.remove(name);
        m_readingDone.wakeAll();
    });
    const std::optional<QUrl> url = assetURL(name);
    if (!url)
        return {std::nullopt, m_directory.isEmpty() ? QStringLiteral("there is no data folder")
                                                    : QStringLiteral("that is no file name")};
    if (m_guard->isLockedOut())
        return {std::nullopt, QStringLiteral("the data folder is in use by another copy")};
    // Its size first: a file past what may still be read is not read at all.
    const QByteArray path = QFile::encodeName(url->toLocalFile());
    struct stat info = {};
    if (::lstat(path.constData(), &info) != 0)
        return {std::nullopt,
                errno == ENOENT ? QStringLiteral("it is not there") : QString::fromLocal8Bit(strerror(errno))};
    if (!S_ISREG(info.st_mode))
        return {std::nullopt, QStringLiteral("it is no regular file")};
    if (info.st_size > maxBytes)
        return {std::nullopt, QStringLiteral("it holds %1 bytes").arg(info.st_size), qint64(info.st_size), true};
    using namespace Platform::PrivateFile;
    ReadResult result = Platform::PrivateFile::read(url->toLocalFile(), Links::refuse, Owner::anyone, maxBytes);
    if (result.status == ReadResult::Status::missing)
        return {std::nullopt, QStringLiteral("it is not there")};
    if (result.status != ReadResult::Status::ok)
        return {std::nullopt, result.reason, qint64(info.st_size), result.tooLarge};
    // Decided here, once: bytes that are not UTF-8 are no text this program
    // wrote (a file still arriving, or damaged), and read leniently and saved
    // again they would replace the file's bytes for good.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(result.data);
    if (decoder.hasError())
        return {std::nullopt, QStringLiteral("it is not UTF-8"), result.data.size()};
    const qint64 bytes = result.data.size();
    // Hashed here, on the reading thread, from the bytes at hand: the history
    // keys the sticker by this digest as it is pinned on the main thread,
    // where a note of 200 MB would take a second and more.
    TextDigest::of(text, &result.data);
    if (text.capacity() > 0) {
        QMutexLocker locker(&m_textsLock);
        m_texts.insert(text.constData(), {text, name, bytes, true, false});
    }
    return {std::move(text), {}, bytes, false};
}

QList<qsizetype> StickerBoardStore::readTexts(QList<StickerBoardRecord>& records, const QString& fileName,
                                              qint64 budget, QList<qsizetype>* pastBudgetOut)
{
    // Each file is read once, however many entries name it; each entry counts
    // whole against the budget, as each shows all of its text.
    const qint64 total = budget;
    QHash<QString, TextRead> read;
    QList<qsizetype> unread;
    QSet<QString> logged;
    qsizetype pastBudget = 0;
    qsizetype unlogged = 0;
    for (qsizetype i = 0; i < records.size(); ++i) {
        StickerBoardRecord& record = records[i];
        if (!record.textAsset)
            continue;
        const QString name = *record.textAsset;
        auto found = read.find(name);
        if (found == read.end())
            found = read.insert(name, readTextAsset(name, std::min(budget, maximumAssetBytes)));
        if (found->text && found->bytes <= budget) {
            budget -= found->bytes;
            record.text = *found->text;
            record.textAsset.reset();
            continue;
        }
        record.text.reset();
        unread.append(i);
        if (found->text || (found->tooLarge && found->bytes <= maximumAssetBytes)) {
            ++pastBudget;
            if (pastBudgetOut)
                pastBudgetOut->append(i);
            continue;
        }
        if (logged.size() >= loggedTextFailures || logged.contains(name)) {
            ++unlogged;
            continue;
        }
        logged.insert(name);
        m_guard->log(QStringLiteral("the text of entry %1 of %2 could not be read from its file %3 (%4): the entry "
                                    "is kept in %2 as it was and comes back at a later start once its file can be "
                                    "read")
                         .arg(i + 1)
                         .arg(fileName, quotedName(name), found->reason));
    }
    if (unlogged > 0)
        m_guard->log(QStringLiteral("the texts of %1 more entries of %2 could not be read from their files: kept as "
                                    "they were")
                         .arg(unlogged)
                         .arg(fileName));
    if (pastBudget > 0)
        m_guard->log(QStringLiteral("the texts of %1 entries of %2 are not read at this start: with them the texts "
                                    "read from files would pass %3 bytes; each is read from its file when its "
                                    "sticker is opened")
                         .arg(pastBudget)
                         .arg(fileName)
                         .arg(total));
    return unread;
}

}  // namespace StiktoApp
