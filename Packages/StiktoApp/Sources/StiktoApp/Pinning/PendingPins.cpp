#include "StiktoApp/Pinning/PendingPins.h"

#include "Platform/Files/AtomicFile.h"
#include "StiktoApp/Board/BoardFileGuard.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>

namespace StiktoApp {

namespace {

constexpr int journalVersion = 1;

QString kindName(PendingPins::Item::Kind kind)
{
    switch (kind) {
    case PendingPins::Item::Kind::url: return QStringLiteral("url");
    case PendingPins::Item::Kind::file: return QStringLiteral("file");
    case PendingPins::Item::Kind::text: return QStringLiteral("text");
    case PendingPins::Item::Kind::offer: return QStringLiteral("offer");
    }
    return {};
}

std::optional<PendingPins::Item::Kind> kindNamed(const QString& name)
{
    for (const auto kind : {PendingPins::Item::Kind::url, PendingPins::Item::Kind::file, PendingPins::Item::Kind::text,
                            PendingPins::Item::Kind::offer})
        if (kindName(kind) == name)
            return kind;
    return std::nullopt;
}

// A value file's name: the id alone, so that nothing read from a file names a path.
QString valueFileName(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces) + QStringLiteral(".txt");
}

}  // namespace

PendingPins::PendingPins(QString boardDirectory, std::shared_ptr<BoardFileGuard> guard)
    : m_directory(std::move(boardDirectory)), m_guard(std::move(guard))
{}

QString PendingPins::journalPath() const
{
    return m_directory.isEmpty() ? QString() : m_directory + u'/' + fileName;
}

QString PendingPins::valuesFolder() const
{
    return m_directory.isEmpty() ? QString() : m_directory + u'/' + valuesFolderName;
}

void PendingPins::log(const QString& message) const
{
    if (m_guard)
        m_guard->log(message);
}

QList<PendingPins::Item> PendingPins::load()
{
    const QString path = journalPath();
    if (path.isEmpty() || !m_guard)
        return {};
    const std::optional<QByteArray> data = m_guard->read(path);
    QSet<QString> named;
    bool journalKept = true;
    if (data) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(*data, &error);
        const QJsonObject object = document.object();
        if (error.error != QJsonParseError::NoError || !document.isObject() || !object.value("pins").isArray() ||
            object.value("version").toInt() != journalVersion) {
            m_guard->setAside(path, QStringLiteral("corrupt"),
                              error.error != QJsonParseError::NoError ? error.errorString()
                                                                      : QStringLiteral("not a journal of pins"));
            // Its value files stay: the copy set aside names them.
            journalKept = false;
        } else {
            for (const QJsonValue& value : object.value("pins").toArray()) {
                const QJsonObject entry = value.toObject();
                const QUuid id = QUuid::fromString(entry.value("id").toString());
                const std::optional<Item::Kind> kind = kindNamed(entry.value("kind").toString());
                if (id.isNull() || !kind || m_states.contains(id)) {
                    log(QStringLiteral("a pending pin that cannot be read is left out"));
                    continue;
                }
                State state;
                state.item = {id, *kind, entry.value("value").toString()};
                if (entry.contains("valueFile")) {
                    state.valueFile = valueFileName(id);
                    named.insert(state.valueFile);
                    const std::optional<QByteArray> bytes =
                        m_guard->read(valuesFolder() + u'/' + state.valueFile, maximumValueBytes);
                    if (!bytes) {
                        log(QStringLiteral("the value of a pending pin could not be read: it is left out"));
                        continue;
                    }
                    state.item.value = QString::fromUtf8(*bytes);
                }
                state.fromEarlierRun = true;
                m_order.append(id);
                m_states.insert(id, std::move(state));
            }
        }
    }
    // Values whose journal never named them (a run ended between the two writes).
    if (journalKept && m_guard->mayCollect() && m_guard->ensureLock()) {
        const QDir folder(valuesFolder());
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (!named.contains(name))
                QFile::remove(folder.filePath(name));
    }
    if (!m_order.isEmpty())
        log(QStringLiteral("%1 pins accepted before the program ended are pinned again once the board is back")
                .arg(m_order.size()));
    return items();
}

QList<PendingPins::Item> PendingPins::resume(const QList<QUuid>& onBoardAsRead)
{
    QList<QUuid> held;
    for (const QUuid& id : onBoardAsRead)
        if (m_states.contains(id) && !m_states[id].pinned)
            held.append(id);
    remove(held);
    QList<Item> again;
    for (const QUuid& id : std::as_const(m_order))
        if (m_states[id].fromEarlierRun && !m_states[id].pinned)
            again.append(m_states[id].item);
    return again;
}

std::optional<QList<PendingPins::Item>> PendingPins::accept(QList<Item> items, QString* notKept)
{
    QList<QUuid> added;
    for (Item& item : items) {
        if (item.id.isNull() || m_states.contains(item.id))
            item.id = QUuid::createUuid();
        State state;
        state.item = item;
        if (item.value.size() > inlineValueChars)
            state.valueFile = valueFileName(item.id);
        m_order.append(item.id);
        m_states.insert(item.id, std::move(state));
        added.append(item.id);
    }
    // Nowhere to keep them, or a copy locked out of the folder: in memory only.
    if (!m_guard || m_directory.isEmpty() || m_guard->isLockedOut())
        return items;
    QString reason;
    QStringList written;
    bool kept = true;
    for (const Item& item : std::as_const(items)) {
        const State& state = m_states[item.id];
        if (state.valueFile.isEmpty())
            continue;
        // A folder that may not be written is told as the journal would be.
        if (written.isEmpty() && !m_guard->ensureLock())
            break;
        if (!Platform::AtomicFile::write(valuesFolder() + u'/' + state.valueFile, item.value.toUtf8(), &reason)) {
            kept = false;
            break;
        }
        written.append(state.valueFile);
    }
    if (kept)
        kept = write(&reason);
    // Locked out meanwhile (another copy took the folder): in memory only.
    if (kept || m_guard->isLockedOut())
        return items;
    log(QStringLiteral("pins asked for could not be kept on disk, so they are not accepted: ") + reason);
    for (const QString& name : std::as_const(written))
        QFile::remove(valuesFolder() + u'/' + name);
    for (const QUuid& id : std::as_const(added))
        m_states.remove(id);
    m_order.removeIf([this](const QUuid& id) { return !m_states.contains(id); });
    if (notKept)
        *notKept = reason;
    return std::nullopt;
}

bool PendingPins::write(QString* reason)
{
    const QString path = journalPath();
    if (path.isEmpty() || !m_guard)
        return false;
    QString why;
    try {
        m_guard->checkSave(path);
    } catch (const BoardFileError& error) {
        why = QString::fromUtf8(error.what());
        if (!reason)
            log(QStringLiteral("the pending pins could not be kept on disk: ") + why);
        else
            *reason = why;
        return false;
    }
    QJsonArray pins;
    for (const QUuid& id : std::as_const(m_order)) {
        const State& state = m_states[id];
        QJsonObject entry{{"id", id.toString(QUuid::WithoutBraces)}, {"kind", kindName(state.item.kind)}};
        if (state.valueFile.isEmpty())
            entry.insert("value", state.item.value);
        else
            entry.insert("valueFile", state.valueFile);
        pins.append(entry);
    }
    const QByteArray bytes =
        QJsonDocument(QJsonObject{{"version", journalVersion}, {"pins", pins}}).toJson(QJsonDocument::Compact);
    if (!Platform::AtomicFile::write(path, bytes, &why)) {
        if (!reason)
            log(QStringLiteral("the pending pins could not be kept on disk: ") + why);
        else
            *reason = why;
        return false;
    }
    m_removedUnwritten.clear();
    return true;
}

void PendingPins::pinned(const QUuid& id, const QList<QUuid>& stickers)
{
    const auto state = m_states.find(id);
    if (state == m_states.end())
        return;
    state->pinned = true;
    state->stickers = stickers;
    state->boardSaved = false;
    state->historySaved = false;
}

void PendingPins::nothingPinned(const QList<QUuid>& ids)
{
    remove(ids);
}

void PendingPins::boardSaved()
{
    for (State& state : m_states)
        if (state.pinned)
            state.boardSaved = true;
    removeDone();
}

void PendingPins::historySaved()
{
    for (State& state : m_states)
        if (state.pinned)
            state.historySaved = true;
    removeDone();
}

void PendingPins::removeDone()
{
    QList<QUuid> done;
    for (const QUuid& id : std::as_const(m_order)) {
        const State& state = m_states[id];
        if (state.pinned && state.boardSaved && state.historySaved)
            done.append(id);
    }
    if (!done.isEmpty())
        remove(done);
}

void PendingPins::remove(const QList<QUuid>& ids)
{
    QStringList files;
    for (const QUuid& id : ids) {
        const auto state = m_states.find(id);
        if (state == m_states.end())
            continue;
        if (!state->valueFile.isEmpty())
            files.append(state->valueFile);
        if (state->pinned)
            m_removedUnwritten.append(id);
        m_states.erase(state);
    }
    const qsizetype removed = m_order.removeIf([this](const QUuid& id) { return !m_states.contains(id); });
    if (removed == 0)
        return;
    // The journal first: a value file is never missing while a journal names it.
    if (!m_guard || m_directory.isEmpty() || !m_guard->ensureLock() || !write())
        return;
    for (const QString& name : std::as_const(files))
        QFile::remove(valuesFolder() + u'/' + name);
}

QList<QUuid> PendingPins::idsOnBoard(const QList<QUuid>& onBoardAsRead, const QSet<QUuid>& stickersLeftOut) const
{
    const QSet<QUuid> asRead(onBoardAsRead.cbegin(), onBoardAsRead.cend());
    QList<QUuid> ids;
    for (const QUuid& id : m_order) {
        const State& state = m_states[id];
        const bool leftOut = std::any_of(state.stickers.cbegin(), state.stickers.cend(),
                                         [&](const QUuid& sticker) { return stickersLeftOut.contains(sticker); });
        if ((state.pinned && !leftOut) || asRead.contains(id))
            ids.append(id);
    }
    ids.append(m_removedUnwritten);
    return ids;
}

QList<PendingPins::Item> PendingPins::items() const
{
    QList<Item> all;
    for (const QUuid& id : m_order)
        all.append(m_states[id].item);
    return all;
}

}  // namespace StiktoApp
