#include "StiktoApp/Pinning/Journal/PendingValues.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Concurrency/SerialQueue.h"
#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/OpenFolder.h"
#include "Platform/Files/PrivateFile.h"
#include "StiktoApp/Board/BoardFileGuard.h"
#include "StiktoApp/Pinning/Journal/PendingPinsFiles.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace StiktoApp {

namespace Files = PendingPinsFiles;

PendingValues::PendingValues(QString boardDirectory, std::shared_ptr<BoardFileGuard> guard)
    : m_directory(std::move(boardDirectory)), m_guard(std::move(guard))
{}

// The writer finishes what it was given; its answer is dropped.
PendingValues::~PendingValues() = default;

QString PendingValues::folder() const
{
    return m_directory.isEmpty() ? QString() : m_directory + u'/' + folderName;
}

QString PendingValues::fileName(const QUuid& id)
{
    return Files::valueFileName(id.toString(QUuid::WithoutBraces));
}

qint64 PendingValues::bytesOf(const Item& item)
{
    qint64 bytes = 0;
    for (const Item::Piece& piece : item.pieces)
        bytes += piece.bytes.size();
    return bytes;
}

std::optional<QSet<QString>> PendingValues::namedAside(const QString& boardDirectory, const BoardFileGuard* guard)
{
    QString why;
    std::optional<QSet<QString>> aside = Files::namedAside(boardDirectory, &why);
    if (!aside && guard)
        guard->log(QStringLiteral("no value file of pending pins is removed while a list that may name it is not "
                                  "read whole: ") +
                   why);
    return aside;
}

void PendingValues::log(const QString& message) const
{
    if (m_guard)
        m_guard->log(message);
}

std::unique_ptr<Platform::OpenFolder> PendingValues::open(bool make, QString* refused) const
{
    return Files::openValues(folder(), make, refused);
}

namespace {

std::optional<ValueBlocked::Cause> causeOf(Files::Access access)
{
    switch (access) {
    case Files::Access::link: return ValueBlocked::Cause::link;
    case Files::Access::otherOwner: return ValueBlocked::Cause::otherOwner;
    case Files::Access::notPermitted: return ValueBlocked::Cause::notPermitted;
    case Files::Access::readable:
    case Files::Access::missing:
    case Files::Access::spoilt: break;
    }
    return std::nullopt;
}

}  // namespace

PendingValues::Look PendingValues::look(const QString& folderPath, const Platform::OpenFolder* folder,
                                        const QString& name, bool whole, ValueBlocked* blocked)
{
    Files::Access access =
        folder ? Files::fileAccess(*folder, name, maximumValueBytes) : Files::folderAccess(folderPath);
    // A folder that is there but would not open is not this user's to read now.
    if (!folder && access == Files::Access::readable)
        access = Files::Access::notPermitted;
    if (access == Files::Access::readable)
        return !whole || Files::isWhole(*folder, name) ? Look::readable : Look::lost;
    const std::optional<ValueBlocked::Cause> cause = causeOf(access);
    if (!cause)
        return Look::lost;
    if (blocked)
        *blocked = {*cause, folder ? folderPath + u'/' + name : folderPath};
    return Look::blocked;
}

namespace {

// Why the value file at `path` was not read, in the person's words.
QString whyUnread(const QString& path, const Platform::PrivateFile::ReadResult& read)
{
    const QFileInfo file(path);
    QString refused;
    const std::unique_ptr<Platform::OpenFolder> folder = Files::openValues(file.path(), false, &refused);
    ValueBlocked blocked;
    if (PendingValues::look(file.path(), folder.get(), file.fileName(), false, &blocked) ==
        PendingValues::Look::blocked)
        return NebrikShared::L("stikto.pending.value.blocked", blocked.text());
    if (read.status == Platform::PrivateFile::ReadResult::Status::missing)
        return NebrikShared::L("stikto.pending.value.missing");
    return NebrikShared::L("stikto.pending.value.unreadable", read.reason);
}

// A value file's bytes, read as the journal reads its own files: no link,
// the folder's as little as the file's, this user's only, within the bound;
// held under the bound of the values read at once (its bytes, and their
// text's two bytes a character or its pieces while they are taken apart)
// until `use` returns.
template <typename Use>
auto readHeld(const QString& path, QString* why, Use use) -> decltype(use(std::declval<QByteArray&>()))
{
    using namespace Platform::PrivateFile;
    if (Files::folderAccess(QFileInfo(path).path()) == Files::Access::link) {
        if (why)
            *why = whyUnread(path, {});
        return std::nullopt;
    }
    const Files::ReadBudget budget(std::min(QFileInfo(path).size(), PendingValues::maximumValueBytes) * 3,
                                   PendingValues::valueReadBudget);
    ReadResult read =
        Platform::PrivateFile::read(path, Links::refuse, Owner::thisUser, PendingValues::maximumValueBytes);
    if (read.status != ReadResult::Status::ok) {
        if (why)
            *why = whyUnread(path, read);
        return std::nullopt;
    }
    return use(read.data);
}

}  // namespace

std::optional<QString> PendingValues::read(const Item& item, QString* why)
{
    if (item.valueFile.isEmpty())
        return item.value;
    return readHeld(item.valueFile, why, [](QByteArray& bytes) -> std::optional<QString> {
        return QString::fromUtf8(std::exchange(bytes, {}));
    });
}

std::optional<PendingValues::Item> PendingValues::readBack(const Item& item, QString* why)
{
    if (item.valueFile.isEmpty())
        return item;
    return readHeld(item.valueFile, why, [&](QByteArray& data) -> std::optional<Item> {
        Item back = item;
        back.valueFile.clear();
        if (!Files::holdsPieces(data)) {
            back.value = QString::fromUtf8(std::exchange(data, {}));
            return back;
        }
        const std::optional<Files::Header> header = Files::piecesOf(data, data.size());
        if (!header) {
            if (why)
                *why = NebrikShared::L("stikto.pending.value.spoilt");
            return std::nullopt;
        }
        qsizetype at = header->length;
        for (const Files::PieceNamed& piece : header->pieces) {
            back.pieces.append({piece.type, data.sliced(at, qsizetype(piece.bytes))});
            at += qsizetype(piece.bytes);
        }
        return back;
    });
}

namespace {

// Writes the item's value file at `path`; its pieces as they are, after the
// header that names them, or its text. Any thread.
bool writeFile(const QString& path, const PendingValues::Item& item, QString* why)
{
    if (item.pieces.isEmpty())
        return Platform::AtomicFile::write(path, item.value.toUtf8(), why);
    QList<Files::PieceNamed> named;
    QList<QByteArray> bytes;
    named.reserve(item.pieces.size());
    bytes.reserve(item.pieces.size() + 1);
    for (const PendingValues::Item::Piece& piece : item.pieces)
        named.append({piece.type, piece.bytes.size()});
    bytes.append(Files::piecesHeader(named));
    for (const PendingValues::Item::Piece& piece : item.pieces)
        bytes.append(piece.bytes);
    const std::optional<QString> written = Files::writeBeside(path, bytes, why);
    if (!written)
        return false;
    switch (Files::replace(*written, path, why)) {
    case Files::Replaced::no: return false;
    // In place, though its folder could not be synced: removed with the others.
    case Files::Replaced::unsynced: return false;
    case Files::Replaced::yes: return true;
    }
    return false;
}

// Writes the file and names it in `written` when it is there.
bool writeNamed(const QString& folder, const PendingValues::Item& item, const QString& name, QStringList& written,
                QString* why)
{
    const QString path = folder + u'/' + name;
    if (!writeFile(path, item, why)) {
        // One in place all the same (its folder could not be synced) goes with the others.
        if (QFileInfo::exists(path))
            written.append(name);
        return false;
    }
    written.append(name);
    return true;
}

}  // namespace

bool PendingValues::write(const Item& item, const QString& name, QStringList& written, QString* why)
{
    return writeNamed(folder(), item, name, written, why);
}

void PendingValues::writeLater(const QList<Item>& items, Written then)
{
    if (!m_writer)
        m_writer = std::make_unique<Platform::SerialQueue>(QStringLiteral("pending pin values"));
    m_writer->async(
        [folder = folder(), items, weak = std::weak_ptr<PendingValues*>(m_self), then = std::move(then)]() mutable {
            QString why;
            QStringList written;
            bool ok = true;
            for (const Item& item : std::as_const(items))
                if (needsFile(item) && !writeNamed(folder, item, fileName(item.id), written, &why)) {
                    ok = false;
                    break;
                }
            Platform::MainThread::post([weak, then = std::move(then), ok, written, why] {
                if (weak.lock())
                    then(ok, written, why);
            });
        });
}

void PendingValues::remove(const QStringList& names) const
{
    if (names.isEmpty())
        return;
    QString refused;
    const std::unique_ptr<Platform::OpenFolder> values = open(false, &refused);
    if (!values)
        return;
    for (const QString& name : names)
        Files::remove(*values, folder(), name);
}

void PendingValues::sweep(const QSet<QString>& named, bool journalUnread) const
{
    // Values whose journal never named them (a run ended between the two
    // writes). Whatever a journal set aside names stays, as do the names this
    // build never gives.
    if (journalUnread || !m_guard || !m_guard->mayCollect() || !m_guard->ensureLock())
        return;
    QString refused;
    const std::unique_ptr<Platform::OpenFolder> values = open(false, &refused);
    if (!values)
        return;
    QStringList stray;
    for (const QByteArray& entry : values->entries()) {
        const QString name = QFile::decodeName(entry);
        if (!named.contains(name) && Files::isSweepable(name))
            stray.append(name);
    }
    if (stray.isEmpty())
        return;
    const std::optional<QSet<QString>> aside = namedAside(m_directory, m_guard.get());
    if (!aside)
        return;
    for (const QString& name : std::as_const(stray))
        if (!aside->contains(name))
            Files::remove(*values, folder(), name);
}

}  // namespace StiktoApp
