#include "StiktoApp/Pinning/SetAside/SetAsideList.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/PrivateFile.h"
#include "Platform/Files/StandardFolders.h"
#include "StiktoApp/Board/BoardFileGuard.h"
#include "StiktoApp/Pinning/Journal/PendingValues.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <sys/stat.h>

namespace StiktoApp {

namespace {

QSet<QString> idTexts(const QList<QUuid>& ids)
{
    QSet<QString> texts;
    for (const QUuid& id : ids)
        texts.insert(id.toString(QUuid::WithoutBraces));
    return texts;
}

QString idOf(const QJsonValue& entry)
{
    // As the journal writes it; any other spelling is compared as the id it reads as.
    return QUuid::fromString(entry.toObject().value("id").toString()).toString(QUuid::WithoutBraces);
}

// The entries but those of the ids, in one pass: a list may hold thousands.
QJsonArray without(const QJsonArray& pins, const QSet<QString>& ids)
{
    QJsonArray kept;
    for (const QJsonValue& entry : pins)
        if (!ids.contains(idOf(entry)))
            kept.append(entry);
    return kept;
}

}  // namespace

QString SetAsideList::keptAsideNote(const QString& boardDirectory, const QString& keptAs)
{
    using namespace Platform::PrivateFile;
    const ReadResult read = Platform::PrivateFile::read(boardDirectory + u'/' + keptAs, Links::refuse, Owner::thisUser,
                                                        BoardFileGuard::maximumFileBytes);
    const QString values = Platform::StandardFolders::shownPath(boardDirectory + u'/' + PendingValues::folderName);
    if (read.status != ReadResult::Status::ok)
        return NebrikShared::L(QStringLiteral("stikto.setAside.keptAside.unknown"), values, fileName);
    // As far as it can be read: every entry's id, however the list was cut or spoilt.
    static const QRegularExpression entryId(QStringLiteral(
        R"re("id"\s*:\s*"\{?([0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12})\}?")re"));
    QSet<QUuid> ids;
    for (const QRegularExpressionMatch& match : entryId.globalMatch(QString::fromUtf8(read.data)))
        ids.insert(QUuid::fromString(match.capturedView(1)));
    if (ids.isEmpty())
        return {};
    return NebrikShared::LPlural(QStringLiteral("stikto.setAside.keptAside"), ids.size(), {values, fileName});
}

SetAsideList::SetAsideList(QString boardDirectory, std::shared_ptr<BoardFileGuard> guard)
    : m_directory(std::move(boardDirectory)), m_guard(std::move(guard))
{}

QString SetAsideList::path() const
{
    return m_directory.isEmpty() ? QString() : m_directory + u'/' + fileName;
}

QString SetAsideList::reasonName(PinSetAsideReason reason)
{
    switch (reason) {
    case PinSetAsideReason::pinningEndedTheProgram: return QStringLiteral("pinning it ended the program");
    case PinSetAsideReason::valueUnreadable: return QStringLiteral("its value file cannot be read");
    case PinSetAsideReason::pictureUndecodable: return QStringLiteral("its picture cannot be decoded");
    }
    return {};
}

PinSetAsideReason SetAsideList::reasonNamed(const QString& name)
{
    for (const PinSetAsideReason reason : {PinSetAsideReason::valueUnreadable, PinSetAsideReason::pictureUndecodable})
        if (name == reasonName(reason))
            return reason;
    return PinSetAsideReason::pinningEndedTheProgram;
}

std::optional<QJsonArray> SetAsideList::fromLink()
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path()).constData(), &info) != 0 || !S_ISLNK(info.st_mode) || !m_guard->ensureLock())
        return std::nullopt;
    using namespace Platform::PrivateFile;
    const ReadResult read =
        Platform::PrivateFile::read(path(), Links::follow, Owner::thisUser, BoardFileGuard::maximumFileBytes);
    const std::optional<QJsonArray> pins = read.status == ReadResult::Status::ok ? pinsIn(read.data) : std::nullopt;
    if (!pins)
        return std::nullopt;
    // The link stays as it is beside the list (what it points to untouched);
    // the list is this folder's own file from now on.
    const QString kept = Platform::AtomicFile::moveAside(path(), QStringLiteral("link"));
    if (kept.isEmpty())
        return std::nullopt;
    QString why;
    if (!Platform::AtomicFile::write(path(), read.data, &why)) {
        m_guard->log(QStringLiteral("%1 was a link, kept as %2; its pins could not be written to a list of its own "
                                    "(%3): they are read from the link kept")
                         .arg(fileName, QFileInfo(kept).fileName(), why));
        return std::nullopt;
    }
    m_guard->log(QStringLiteral("%1 was a link: its %2 pins are listed as read through it, the link kept as %3")
                     .arg(fileName)
                     .arg(pins->size())
                     .arg(QFileInfo(kept).fileName()));
    return pins;
}

std::optional<QJsonArray> SetAsideList::pinsIn(const QByteArray& data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    const QJsonObject list = document.object();
    if (error.error == QJsonParseError::NoError && document.isObject() && list.value("pins").isArray() &&
        list.value("version").toInt(version) == version)
        return list.value("pins").toArray();
    return std::nullopt;
}

std::optional<QJsonArray> SetAsideList::readPins()
{
    if (!m_guard || path().isEmpty() || m_guard->isLockedOut())
        return std::nullopt;
    // A list a dotfile tool linked here is read as the person left it.
    if (std::optional<QJsonArray> linked = fromLink())
        return linked;
    const std::optional<QByteArray> data = m_guard->read(path());
    if (!data) {
        // Missing, or moved aside by the guard: no list now. One the guard
        // could not move aside is still there, and stays as it is.
        struct stat info = {};
        if (m_guard->isLockedOut() || ::lstat(QFile::encodeName(path()).constData(), &info) == 0)
            return std::nullopt;
        return QJsonArray();
    }
    if (std::optional<QJsonArray> pins = pinsIn(*data))
        return pins;
    QJsonParseError error{};
    const int written = QJsonDocument::fromJson(*data, &error).object().value("version").toInt(version);
    if (error.error == QJsonParseError::NoError && written > version)
        m_guard->setAside(path(), QStringLiteral("v%1").arg(written),
                          QStringLiteral("a list of pins set aside of a newer version"));
    else
        m_guard->setAside(path(), QStringLiteral("corrupt"),
                          error.error != QJsonParseError::NoError ? error.errorString()
                                                                  : QStringLiteral("not a list of pins"));
    struct stat info = {};
    if (::lstat(QFile::encodeName(path()).constData(), &info) == 0)
        return std::nullopt;
    return QJsonArray();
}

std::optional<QList<SetAsideList::Entry>> SetAsideList::read()
{
    const std::optional<QJsonArray> pins = readPins();
    if (!pins)
        return std::nullopt;
    QList<Entry> entries;
    QSet<QUuid> seen;
    const QString values = m_directory + u'/' + PendingValues::folderName + u'/';
    for (const QJsonValue& value : *pins) {
        const QJsonObject entry = value.toObject();
        const QUuid id = QUuid::fromString(entry.value("id").toString());
        const std::optional<PendingPinItem::Kind> kind = PendingPinItem::kindNamed(entry.value("kind").toString());
        // Kept as written, not offered: nothing of it can be pinned by this build.
        if (id.isNull() || !kind || seen.contains(id))
            continue;
        seen.insert(id);
        Entry read;
        read.item = {id, *kind, entry.value("value").toString(), {}};
        // The file is the one the id names: nothing read from the list names a path.
        if (entry.contains("valueFile")) {
            read.item.value.clear();
            read.item.valueFile = values + id.toString(QUuid::WithoutBraces) + QStringLiteral(".txt");
        }
        read.reason = reasonNamed(entry.value("setAside").toString());
        read.told = entry.value("told").toBool();
        read.times = std::max(1, entry.value("times").toInt(1));
        entries.append(std::move(read));
    }
    return entries;
}

bool SetAsideList::change(const std::function<void(QJsonArray& pins)>& edit, QString* why)
{
    const auto fail = [&](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!m_guard || path().isEmpty())
        return fail(QStringLiteral("no board folder"));
    if (!m_guard->ensureLock())
        return fail(QStringLiteral("the data folder is not this copy's to write"));
    std::optional<QJsonArray> pins = readPins();
    if (!pins)
        return fail(QStringLiteral("%1 cannot be read and is kept as it is").arg(fileName));
    try {
        // Never over a list that could not be moved aside.
        m_guard->checkSave(path());
    } catch (const BoardFileError& error) {
        return fail(QString::fromUtf8(error.what()));
    }
    edit(*pins);
    const QByteArray bytes =
        QJsonDocument(QJsonObject{{"version", version}, {"pins", *pins}}).toJson(QJsonDocument::Indented);
    QString failure;
    if (!Platform::AtomicFile::write(path(), bytes, &failure))
        return fail(failure);
    return true;
}

bool SetAsideList::add(const QList<QJsonObject>& journalEntries, PinSetAsideReason reason, QString* why)
{
    if (journalEntries.isEmpty())
        return true;
    return change(
        [&](QJsonArray& pins) {
            QSet<QString> added;
            for (const QJsonObject& entry : journalEntries)
                added.insert(idOf(entry));
            // One set aside again for the same reason (pinned again, and it
            // happened again) counts the times.
            QHash<QString, int> times;
            for (const QJsonValue& held : std::as_const(pins))
                if (added.contains(idOf(held)) && reasonNamed(held.toObject().value("setAside").toString()) == reason)
                    times.insert(idOf(held), std::max(1, held.toObject().value("times").toInt(1)));
            pins = without(pins, added);
            for (QJsonObject entry : journalEntries) {
                entry.insert("setAside", reasonName(reason));
                entry.remove("told");
                entry.remove("times");
                if (const int before = times.value(idOf(entry)); before > 0)
                    entry.insert("times", before + 1);
                pins.append(entry);
            }
        },
        why);
}

bool SetAsideList::markTold(const QList<QUuid>& ids, QString* why)
{
    if (ids.isEmpty())
        return true;
    const QSet<QString> told = idTexts(ids);
    return change(
        [&](QJsonArray& pins) {
            for (qsizetype i = 0; i < pins.size(); ++i)
                if (told.contains(idOf(pins[i]))) {
                    QJsonObject entry = pins[i].toObject();
                    entry.insert("told", true);
                    pins[i] = entry;
                }
        },
        why);
}

bool SetAsideList::remove(const QList<QUuid>& ids, QString* why, QList<QUuid>* removed)
{
    if (ids.isEmpty())
        return true;
    const QSet<QString> gone = idTexts(ids);
    QList<QUuid> held;
    const bool written = change(
        [&](QJsonArray& pins) {
            for (const QJsonValue& entry : std::as_const(pins))
                if (gone.contains(idOf(entry)))
                    held.append(QUuid::fromString(idOf(entry)));
            pins = without(pins, gone);
        },
        why);
    if (written && removed)
        *removed = std::move(held);
    return written;
}

}  // namespace StiktoApp
