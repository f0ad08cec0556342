#include "StiktoApp/Board/StickerBoardStore.h"

#include "NebrikShared/Shared/System/BuildTarget.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/PrivateFile.h"
#include "Platform/Files/StandardFolders.h"
#include "Platform/Json/JsonCodec.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace StiktoApp {

namespace {

const QString boardFileName = QStringLiteral("board.json");
const QString assetsFolderName = QStringLiteral("assets");

bool isAssetName(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') && !name.contains(QChar(0));
}

}  // namespace

StickerBoardStore::StickerBoardStore(QString directory, std::shared_ptr<BoardFileGuard> guard)
    : m_directory(std::move(directory)), m_guard(guard ? std::move(guard) : std::make_shared<BoardFileGuard>())
{
    // Without an absolute folder nothing is read or written: a relative or empty
    // one would put the files wherever the program happens to run.
    if (!QDir::isAbsolutePath(m_directory))
        m_directory.clear();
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

StickerBoardDocument StickerBoardStore::load()
{
    const QString path = boardPath();
    const std::optional<QByteArray> bytes = m_guard->read(path, StickerBoardDocument::maximumFileBytes);
    if (!bytes)
        return {};
    StickerBoardDocument document;
    try {
        document = StickerBoardDocument::decode(*bytes);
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
    if (!document.unreadable.isEmpty())
        keepUnreadable(path, document);
    return document;
}

QString StickerBoardStore::unreadableCopyName(const StickerBoardDocument& document)
{
    const QString fingerprint = document.unreadableFingerprint();
    return fingerprint.isEmpty() ? QString() : boardFileName + QStringLiteral(".unread-") + fingerprint;
}

void StickerBoardStore::keepUnreadable(const QString& path, const StickerBoardDocument& document)
{
    // The entries stay in the board and are written back, but a board written
    // by this build is not the file that was read: that one is kept as it was,
    // once for the same entries (they come back on every start until a newer
    // version reads them).
    const QString kept = m_directory + u'/' + unreadableCopyName(document);
    QString outcome;
    if (QFileInfo::exists(kept))
        outcome = QStringLiteral("a copy is kept as %1 already").arg(QFileInfo(kept).fileName());
    else if (::link(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) == 0)
        outcome = QStringLiteral("the file as it was read is kept as %1").arg(QFileInfo(kept).fileName());
    else
        outcome = QStringLiteral("the file as it was read could not be kept beside it");
    m_guard->log(QStringLiteral("%1 of %2 sticker entries of board.json could not be read; they are kept in the "
                                "board unchanged and %3")
                     .arg(document.unreadable.size())
                     .arg(document.unreadable.size() + document.stickers.size())
                     .arg(outcome));
}

void StickerBoardStore::save(const StickerBoardDocument& document)
{
    const QString path = boardPath();
    if (path.isEmpty())
        throw BoardFileError("there is no data folder to write to");
    m_guard->checkSave(path);
    if (!Platform::StandardFolders::ensureOwnFolder(m_directory))
        throw BoardFileError(QStringLiteral("cannot create the folder %1").arg(m_directory).toStdString());
    QByteArray bytes;
    try {
        bytes = document.encode();
    } catch (const std::invalid_argument& error) {
        throw BoardFileError(error.what());
    }
    QString reason;
    if (!Platform::AtomicFile::write(path, bytes, &reason))
        throw BoardFileError(reason.toStdString());
}

QString StickerBoardStore::nameFor(const QByteArray& data, const QString& extension)
{
    // Only bytes with storage of their own are remembered: borrowed raw bytes
    // could be freed and their address reused by others.
    const bool rememberable = !data.isEmpty() && data.capacity() > 0;
    if (rememberable) {
        const auto found = m_names.constFind(data.constData());
        if (found != m_names.constEnd() && found->bytes.isSharedWith(data) && found->extension == extension)
            return found->name;
    }
    const QString name = assetName(data, extension);
    if (rememberable) {
        forgetUnsharedNames();
        m_names.insert(data.constData(), {data, extension, name});
    }
    return name;
}

QString StickerBoardStore::assetName(const QByteArray& data, const QString& extension)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().left(32)) + u'.' +
           extension;
}

void StickerBoardStore::rememberAssetName(const QByteArray& data, const QString& extension, const QString& name)
{
    if (data.isEmpty() || data.capacity() <= 0)
        return;
    m_names.insert(data.constData(), {data, extension, name});
}

void StickerBoardStore::forgetUnsharedNames()
{
    m_names.removeIf([](const QHash<const char*, NamedBytes>::iterator it) { return it->bytes.isDetached(); });
}

std::optional<QString> StickerBoardStore::storeAsset(const QByteArray& data, const QString& extension)
{
    if (!m_guard->ensureLock())
        return std::nullopt;
    const QString name = nameFor(data, extension);
    const std::optional<QUrl> url = assetURL(name);
    if (!url) {
        m_guard->log(QStringLiteral("could not store sticker asset: ") +
                     (m_directory.isEmpty() ? QStringLiteral("there is no data folder")
                                            : QStringLiteral("\"%1\" is no file name").arg(name)));
        return std::nullopt;
    }
    const QString path = url->toLocalFile();
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_size == data.size())
        return name;
    QString reason;
    if (!Platform::StandardFolders::ensureOwnFolder(m_directory) ||
        !Platform::StandardFolders::ensureOwnFolder(assetsFolder()))
        reason = QStringLiteral("cannot create the folder %1").arg(assetsFolder());
    else if (Platform::AtomicFile::write(path, data, &reason))
        return name;
    m_guard->log(QStringLiteral("could not store sticker asset: ") + reason);
    return std::nullopt;
}

std::optional<QUrl> StickerBoardStore::assetURL(const QString& name) const
{
    if (m_directory.isEmpty() || !isAssetName(name))
        return std::nullopt;
    return QUrl::fromLocalFile(assetsFolder() + u'/' + name);
}

std::optional<QByteArray> StickerBoardStore::assetData(const QString& name) const
{
    const std::optional<QUrl> url = assetURL(name);
    if (!url || m_guard->isLockedOut())
        return std::nullopt;
    // Never through a link: a link in the assets folder would copy a file from
    // anywhere into the board (and into every later save).
    using namespace Platform::PrivateFile;
    ReadResult result =
        Platform::PrivateFile::read(url->toLocalFile(), Links::refuse, Owner::anyone, maximumAssetBytes);
    if (result.status != ReadResult::Status::ok)
        return std::nullopt;
    return std::move(result.data);
}

void StickerBoardStore::collectGarbage(const QSet<QString>& keeping)
{
    forgetUnsharedNames();
    if (m_directory.isEmpty() || !m_guard->mayCollect())
        return;
    // The folder is opened without following a link, and every entry is looked at
    // and removed relative to that one open folder, so that nothing outside it
    // (a linked folder, a folder swapped in meanwhile) is ever touched.
    const int folder =
        ::open(QFile::encodeName(assetsFolder()).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return;
    DIR* listing = ::fdopendir(folder);
    if (!listing) {
        ::close(folder);
        return;
    }
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    for (const QByteArray& name : names) {
        if (keeping.contains(QFile::decodeName(name)))
            continue;
        struct stat info = {};
        if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))
            ::unlinkat(folder, name.constData(), 0);
    }
    ::closedir(listing);
}

}  // namespace StiktoApp
