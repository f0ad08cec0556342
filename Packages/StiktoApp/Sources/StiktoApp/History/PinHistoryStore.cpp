#include "StiktoApp/History/PinHistoryStore.h"

#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/StandardFolders.h"
#include "Platform/Json/JsonCodec.h"
#include "StiktoApp/Board/BoardCopiesAside.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace StiktoApp {

PinHistoryStore::PinHistoryStore(QString url, std::shared_ptr<BoardFileGuard> guard)
    : m_url(QDir::isAbsolutePath(url) ? std::move(url) : QString())
    , m_guard(guard ? std::move(guard) : std::make_shared<BoardFileGuard>())
{}

void PinHistoryStore::save(const PinHistory& history)
{
    if (m_url.isEmpty())
        throw BoardFileError("there is no data folder to write to");
    m_guard->checkSave(m_url);
    const QString folder = QFileInfo(m_url).absolutePath();
    if (!Platform::StandardFolders::ensureOwnFolder(folder))
        throw BoardFileError(QStringLiteral("cannot create the folder %1").arg(folder).toStdString());
    // The entries unchanged since the last save are not written again, nor
    // their names looked for again (see EncodedPieces).
    EncodedFile encoded;
    try {
        encoded = m_encoding.encode(history);
    } catch (const std::invalid_argument& error) {
        throw BoardFileError(error.what());
    }
    QString reason;
    if (!Platform::AtomicFile::write(m_url, encoded.bytes, &reason))
        throw BoardFileError(reason.toStdString());
    m_namesOnDisk = std::move(encoded.names);
}

PinHistory PinHistoryStore::load()
{
    const std::optional<QByteArray> bytes = m_guard->read(m_url, PinHistory::maximumFileBytes);
    // What it names stays kept while it is there; one set aside is a copy
    // aside, kept for what it names as such.
    m_namesOnDisk = bytes ? BoardCopiesAside::namesIn(*bytes) : QSet<QString>();
    if (!bytes)
        return {};
    PinHistory history;
    try {
        history = PinHistory::decode(*bytes);
    } catch (const Platform::Json::LimitExceeded& error) {
        m_guard->setAside(m_url, QStringLiteral("too-large"), QString::fromStdString(error.what()));
        return {};
    } catch (const Platform::Json::DecodingError& error) {
        m_guard->setAside(m_url, QStringLiteral("corrupt"), QString::fromStdString(error.what()));
        return {};
    }
    if (history.version != PinHistory::currentVersion) {
        m_guard->setAside(m_url, QStringLiteral("v%1").arg(history.version),
                          QStringLiteral("format version %1").arg(history.version));
        return {};
    }
    if (!history.setAside.isEmpty() && !keepAsRead(history))
        return {};
    return history;
}

bool PinHistoryStore::keepAsRead(const PinHistory& history) const
{
    // The history goes on without the entries set aside; the file as read
    // keeps them, once for the same entries.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QByteArray& digest : history.setAside)
        hash.addData(digest);
    const QString name =
        QFileInfo(m_url).fileName() + QStringLiteral(".unread-") + QString::fromLatin1(hash.result().toHex().left(16));
    const std::optional<QString> kept = m_guard->keepAsRead(m_url, name);
    if (!kept) {
        // Without a copy the next save would write the history without them.
        m_guard->setAside(m_url, QStringLiteral("too-large"), history.setAsideReason);
        return false;
    }
    m_guard->log(QStringLiteral("%1 of %2 entries of %3 are too large or too deep to read (%4); the history goes on "
                                "without them and %5")
                     .arg(history.setAside.size())
                     .arg(history.setAside.size() + history.entries.size())
                     .arg(QFileInfo(m_url).fileName(), history.setAsideReason, *kept));
    m_guard->entriesSetAside(QFileInfo(m_url).fileName(), int(history.setAside.size()), name);
    return true;
}

}  // namespace StiktoApp
