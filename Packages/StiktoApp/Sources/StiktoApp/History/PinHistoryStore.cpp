#include "StiktoApp/History/PinHistoryStore.h"

#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/StandardFolders.h"
#include "Platform/Json/JsonCodec.h"

#include <QDir>
#include <QFileInfo>

namespace StiktoApp {

PinHistoryStore::PinHistoryStore(QString url, std::shared_ptr<BoardFileGuard> guard)
    : m_url(QDir::isAbsolutePath(url) ? std::move(url) : QString())
    , m_guard(guard ? std::move(guard) : std::make_shared<BoardFileGuard>())
{}

void PinHistoryStore::save(const PinHistory& history) const
{
    if (m_url.isEmpty())
        throw BoardFileError("there is no data folder to write to");
    m_guard->checkSave(m_url);
    const QString folder = QFileInfo(m_url).absolutePath();
    if (!Platform::StandardFolders::ensureOwnFolder(folder))
        throw BoardFileError(QStringLiteral("cannot create the folder %1").arg(folder).toStdString());
    QByteArray bytes;
    try {
        bytes = history.encode();
    } catch (const std::invalid_argument& error) {
        throw BoardFileError(error.what());
    }
    QString reason;
    if (!Platform::AtomicFile::write(m_url, bytes, &reason))
        throw BoardFileError(reason.toStdString());
}

PinHistory PinHistoryStore::load() const
{
    const std::optional<QByteArray> bytes = m_guard->read(m_url, PinHistory::maximumFileBytes);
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
    return history;
}

}  // namespace StiktoApp
