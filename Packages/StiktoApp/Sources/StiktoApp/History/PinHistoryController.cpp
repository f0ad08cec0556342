#include "StiktoApp/History/PinHistoryController.h"

#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/System/AlternateSignalStack.h"
#include "StiktoApp/Board/LockedPathSet.h"
#include "StiktoApp/Board/StickerBoardController.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "StiktoApp/History/PinHistoryKey.h"

namespace StiktoApp {

using NebrikShared::PinnedStickerSnapshot;

namespace {

const QString historyPart = QStringLiteral("history");

}  // namespace

PinHistoryController::PinHistoryController(Collaborators collaborators)
    : m_c(std::move(collaborators))
    , m_save(m_c.scheduler, saveDelay, longestSaveWait,
             [this] {
                 // Nothing waiting is written while the board restores, as the
                 // board itself saves nothing then: rewriting a history that grows
                 // by every restored sticker each second held the main thread up
                 // for most of a second at a time. The first turn after it writes.
                 if (m_c.board.isRestoring())
                     m_save.request();
                 else
                     write();
             })
    , m_self(std::make_shared<PinHistoryController*>(this))
{
    m_history = m_c.store.load();
    for (const PinHistoryEntry& entry : std::as_const(m_history.entries)) {
        m_savedRecords.insert(entry.id, entry.record);
        m_onDisk.insert(entry.id, entry);
    }
    m_c.referencedPaths.setPaths(m_history.referencedPaths(), historyPart);
    readTexts();
}

PinHistoryController::~PinHistoryController()
{
    m_textReader.waitForDone();
}

void PinHistoryController::readTexts()
{
    QList<StickerBoardRecord> records;
    for (const PinHistoryEntry& entry : std::as_const(m_history.entries))
        if (entry.record.textAsset && !entry.record.text)
            records.append(entry.record);
    if (records.isEmpty())
        return;
    // Megabytes of notes are no reason for the main window to wait.
    StickerBoardStore& store = m_c.boardStore;
    QObject* context = &m_listening;
    std::weak_ptr<PinHistoryController*> weak = m_self;
    m_readingTexts = true;
    m_textReader.start([records, &store, context, weak]() mutable {
        Platform::AlternateSignalStack::ensureForThisThread();
        QList<StickerBoardRecord> named = records;
        const QString fileName = QStringLiteral("history.json");
        // Those that cannot be read keep naming their files: written back so,
        // and read again at the next start. One left for the budget alone is
        // read when it is pinned again.
        QList<qsizetype> pastBudget;
        const QList<qsizetype> unread =
            store.readTexts(records, fileName, StickerBoardStore::restoreTextBudget, &pastBudget);
        const QSet<qsizetype> later(pastBudget.cbegin(), pastBudget.cend());
        QStringList waiting;
        for (const qsizetype place : unread)
            if (!later.contains(place))
                waiting.append(named[place].textAsset.value_or(QString()));
        if (!waiting.isEmpty())
            store.guard()->textsUnread(fileName, waiting);
        QHash<QString, QString> texts;
        for (qsizetype i = 0; i < records.size(); ++i)
            if (records[i].text)
                texts.insert(*named[i].textAsset, *records[i].text);
        QMetaObject::invokeMethod(
            context,
            [weak, texts] {
                const auto self = weak.lock();
                if (!self)
                    return;
                (*self)->textsRead(texts);
                (*self)->m_readingTexts = false;
                if ((*self)->onTextsRead)
                    (*self)->onTextsRead();
            },
            Qt::QueuedConnection);
    });
}

void PinHistoryController::textsRead(const QHash<QString, QString>& texts)
{
    bool changed = false;
    for (PinHistoryEntry& entry : m_history.entries) {
        if (!entry.record.textAsset || entry.record.text)
            continue;
        if (const auto found = texts.constFind(*entry.record.textAsset); found != texts.cend()) {
            // Read from the file history.json names: what is on disk did not change.
            if (const auto onDisk = m_onDisk.find(entry.id); onDisk != m_onDisk.end() && *onDisk == entry) {
                onDisk->record.text = *found;
                onDisk->record.textAsset.reset();
            }
            entry.record.text = *found;
            entry.record.textAsset.reset();
            changed = true;
        }
    }
    if (!changed)
        return;
    ++m_generation;
    if (onChange)
        onChange();
}

void PinHistoryController::start()
{
    using NebrikShared::PinnedImageManager;
    QObject::connect(&m_c.stickers, &PinnedImageManager::onStickerPinned, &m_listening,
                     [this](const PinnedStickerSnapshot& snapshot) { stickerPinned(snapshot); });
    QObject::connect(&m_c.stickers, &PinnedImageManager::onStickerWillClose, &m_listening,
                     [this](const PinnedStickerSnapshot& snapshot) { stickerWillClose(snapshot); });
    prune();
    schedulePrune();
}

void PinHistoryController::schedulePrune()
{
    std::weak_ptr<PinHistoryController*> weak = m_self;
    m_c.scheduler.after(pruneInterval, [weak] {
        if (const auto self = weak.lock()) {
            (*self)->prune();
            (*self)->schedulePrune();
        }
    });
}

std::optional<StickerBoardRecord> PinHistoryController::record(const PinnedStickerSnapshot& snapshot)
{
    return StickerBoardCodec::record(snapshot, [this](const QByteArray& data, const QString& extension) {
        // A large picture was stored on the worker, or could not be: its
        // file is not written again here.
        return data.size() > StickerBoardStore::picturesWrittenAsideBytes ? m_c.boardStore.storedAsset(data, extension)
                                                                          : m_c.boardStore.storeAsset(data, extension);
    });
}

void PinHistoryController::stickerPinned(const PinnedStickerSnapshot& snapshot)
{
    Heard heard{.snapshot = snapshot, .at = m_c.scheduler.now()};
    // A card stands for its record as board.json holds it: no pin of its
    // own, but the history holds that sticker as it holds every restored one.
    if (const StickerBoardRecord* card = m_c.board.cardBeingPinned()) {
        heard.card = *card;
    } else {
        // A sticker pinned from elsewhere while the board comes back (a pin the
        // journal kept, one from outside) is a pin like any other.
        heard.restoring = m_c.board.isPinningRestored();
        heard.repinning = m_repinning;
        if (onPinned)
            onPinned(snapshot.id, heard.restoring);
    }
    hear(std::move(heard));
}

void PinHistoryController::stickerWillClose(const PinnedStickerSnapshot& snapshot)
{
    Heard heard{.closing = true, .snapshot = snapshot, .at = m_c.scheduler.now()};
    heard.card = m_c.board.cardRecord(snapshot.id);
    heard.group = groupOf ? groupOf(snapshot.id) : std::nullopt;
    hear(std::move(heard));
}

void PinHistoryController::hear(Heard heard)
{
    // A large picture is hashed and written off this thread; what was heard
    // waits for it, and what is heard after waits its turn.
    QList<StickerBoardStore::Picture> pictures;
    if (const auto* image = std::get_if<NebrikShared::PinnedImagePayload>(&heard.snapshot.payload.value);
        image && !heard.card && !image->videoPath &&
        !std::holds_alternative<NebrikShared::PinnedImagePayload::ImageFile>(image->source))
        pictures.append(StickerBoardStore::Picture{image->data, StickerBoardCodec::assetExtension(*image)});
    std::weak_ptr<PinHistoryController*> weak = m_self;
    heard.waits = !pictures.isEmpty() && !m_c.boardStore.storePictures(pictures, [weak] {
        if (const auto self = weak.lock())
            (*self)->recordHeard();
    });
    m_heard.append(std::move(heard));
    recordHeard();
}

void PinHistoryController::recordHeard()
{
    while (!m_heard.isEmpty()) {
        if (m_heard.first().waits && !m_c.boardStore.picturesStored({}))
            return;
        const Heard heard = m_heard.takeFirst();
        if (heard.closing)
            closeHeard(heard);
        else
            pinHeard(heard);
    }
}

void PinHistoryController::pinHeard(const Heard& heard)
{
    const PinnedStickerSnapshot& snapshot = heard.snapshot;
    if (heard.card) {
        cardPinned(snapshot.id, *heard.card, heard.at);
        return;
    }
    const bool restoring = heard.restoring;
    const std::optional<StickerBoardRecord> made = record(snapshot);
    if (!made) {
        // Its picture could not be stored just now: it is recorded when it
        // closes, should the board not have it by then.
        if (!restoring && m_c.preferences().recordsHistory)
            m_unrecorded.insert(snapshot.id);
        return;
    }
    if (restoring) {
        // A restored sticker finds its entry again without becoming a new pin.
        if (const std::optional<QString> key = PinHistoryKey::key(*made))
            if (const std::optional<PinHistoryEntry> entry = entryOf(*key)) {
                m_links.link(snapshot.id, entry->id);
                ++m_generation;
                return;
            }
    }
    if (!m_c.preferences().recordsHistory)
        return;
    const std::optional<QUuid> entry = heard.repinning
                                           ? m_index.recordPinOf(m_history, *heard.repinning, *made, heard.at)
                                           : m_index.recordPin(m_history, *made, heard.at);
    if (!entry)
        return;
    m_links.link(snapshot.id, *entry);
    changed();
}

std::optional<PinHistoryEntry> PinHistoryController::entryOf(const QString& key)
{
    const qsizetype at = m_index.find(m_history, key);
    return at < 0 ? std::nullopt : std::optional(m_history.entries.at(at));
}

void PinHistoryController::cardPinned(const QUuid& sticker, const StickerBoardRecord& record, const QDateTime& at)
{
    m_cards.insert(sticker);
    const std::optional<QString> key = PinHistoryKey::key(record);
    if (!key)
        return;
    if (const std::optional<PinHistoryEntry> entry = entryOf(*key)) {
        m_links.link(sticker, entry->id);
        ++m_generation;
        return;
    }
    // Kept on the board by a run that ended before its history was written.
    if (!m_c.preferences().recordsHistory)
        return;
    if (const std::optional<QUuid> entry = m_index.recordPin(m_history, record, at)) {
        m_links.link(sticker, *entry);
        changed();
    }
}

void PinHistoryController::closeHeard(const Heard& heard)
{
    const PinnedStickerSnapshot& snapshot = heard.snapshot;
    if (m_cards.remove(snapshot.id)) {
        const std::optional<QUuid> entry = m_links.take(snapshot.id);
        if (!entry)
            return;
        ++m_generation;
        // A card that gave way to its sticker left the entry to it; one the
        // person closed closes the record it stood for.
        if (std::optional<StickerBoardRecord> made = heard.card) {
            made->group = heard.group;
            m_index.recordClose(m_history, *entry, *made, heard.at);
            changed();
        }
        return;
    }
    std::optional<QUuid> entry = m_links.take(snapshot.id);
    if (!entry && m_unrecorded.remove(snapshot.id))
        if (const std::optional<StickerBoardRecord> made = record(snapshot))
            entry = m_index.recordPin(m_history, *made, heard.at);
    if (!entry)
        return;
    ++m_generation;
    std::optional<StickerBoardRecord> made = record(snapshot);
    if (!made)
        return;
    made->group = heard.group;
    m_index.recordClose(m_history, *entry, *made, heard.at);
    changed();
}

void PinHistoryController::write()
{
    // The whole history is written: nothing waits any longer.
    m_save.cancel();
    // A copy locked out of the data folder keeps its history in memory only;
    // that was logged once.
    if (!m_c.boardStore.guard()->ensureLock())
        return;
    QList<StickerBoardRecord> records;
    for (const PinHistoryEntry& entry : std::as_const(m_history.entries))
        records.append(entry.record);
    // Long texts are stored first, off this thread; the save follows.
    std::weak_ptr<PinHistoryController*> weak = m_self;
    if (!m_c.boardStore.storeTexts(records, [weak] {
            if (const auto self = weak.lock())
                (*self)->write();
        })) {
        m_save.request();
        return;
    }
    // An entry whose text cannot be stored keeps its last saved state: the
    // rest is written all the same.
    PinHistory written = m_history;
    written.entries.clear();
    QHash<QUuid, StickerBoardRecord> savedRecords;
    QHash<QUuid, PinHistoryEntry> onDisk;
    qsizetype unsaved = 0;
    qint64 inlineRoom = StickerBoardStore::inlineFallbackBytes;
    for (const PinHistoryEntry& entry : std::as_const(m_history.entries)) {
        const auto previous = m_savedRecords.constFind(entry.id);
        StickerBoardStore::Kept kept =
            m_c.boardStore.keptForSave(entry.record,
                                       previous == m_savedRecords.cend() ? std::nullopt : std::optional(*previous),
                                       inlineRoom);
        if (!kept.whole)
            ++unsaved;
        if (!kept.written)
            continue;
        PinHistoryEntry made = entry;
        made.record = std::move(*kept.written);
        written.entries.append(std::move(made));
        PinHistoryEntry asSaved = entry;
        asSaved.record = *kept.asSaved;
        onDisk.insert(entry.id, std::move(asSaved));
        savedRecords.insert(entry.id, std::move(*kept.asSaved));
    }
    try {
        m_c.store.save(written);
    } catch (const BoardFileError& error) {
        m_c.boardStore.guard()->log(QStringLiteral("saving the pin history failed: ") +
                                    QString::fromUtf8(error.what()));
        m_writeFailed = true;
        retryLater();
        if (onSaveFailed)
            onSaveFailed();
        return;
    }
    m_writeFailed = false;
    m_savedRecords = std::move(savedRecords);
    m_onDisk = std::move(onDisk);
    m_unsaved = unsaved;
    if (m_unsaved > 0)
        retryLater();
    if (onSaved)
        onSaved();
}

qsizetype PinHistoryController::unsavedEntries() const
{
    if (!m_writeFailed)
        return m_unsaved;
    qsizetype count = 0;
    QSet<QUuid> live;
    for (const PinHistoryEntry& entry : m_history.entries) {
        live.insert(entry.id);
        const auto onDisk = m_onDisk.constFind(entry.id);
        if (onDisk == m_onDisk.cend() || *onDisk != entry)
            ++count;
    }
    // Removed since: the next start would list it again.
    for (auto it = m_onDisk.cbegin(); it != m_onDisk.cend(); ++it)
        if (!live.contains(it.key()))
            ++count;
    return count;
}

void PinHistoryController::retryLater()
{
    if (m_retryScheduled)
        return;
    m_retryScheduled = true;
    std::weak_ptr<PinHistoryController*> weak = m_self;
    m_c.scheduler.after(retryDelay, [weak] {
        const auto self = weak.lock();
        if (!self)
            return;
        (*self)->m_retryScheduled = false;
        (*self)->saveNow();
    });
}

void PinHistoryController::save()
{
    ++m_generation;
    m_c.referencedPaths.setPaths(m_history.referencedPaths(), historyPart);
    write();
    if (onChange)
        onChange();
}

void PinHistoryController::changed()
{
    ++m_generation;
    m_c.referencedPaths.setPaths(m_history.referencedPaths(), historyPart);
    m_save.request();
    if (onChange)
        onChange();
}

void PinHistoryController::saveNow()
{
    // At the end the pictures are stored (StickerBoardStore::waitForTexts):
    // what waited for them is recorded, and written now.
    recordHeard();
    if (m_save.isPending() || m_writeFailed || m_unsaved > 0)
        write();
}

std::optional<QUuid> PinHistoryController::stickerID(const QUuid& entry) const
{
    return m_links.sticker(entry);
}

std::optional<StickerBoardRecord> PinHistoryController::cardRecord(const QUuid& sticker) const
{
    return m_cards.contains(sticker) ? m_c.board.cardRecord(sticker) : std::nullopt;
}

QSet<QUuid> PinHistoryController::liveEntryIDs() const
{
    return m_links.entries();
}

bool PinHistoryController::pinAgain(const QUuid& entryID)
{
    if (const std::optional<QUuid> live = stickerID(entryID)) {
        m_c.stickers.revealSticker(*live);
        return true;
    }
    const qsizetype found = m_index.find(m_history, entryID);
    if (found < 0)
        return false;
    const StickerBoardRecord stored = m_history.entries.at(found).record;
    const std::optional<NebrikShared::PinnedContentPayload> payload = StickerBoardCodec::payload(
        stored, [this](const QString& name) { return m_c.boardStore.assetData(name); }, m_c.resolveFile);
    if (!payload)
        return false;
    const QRectF frame(stored.frame.x, stored.frame.y, stored.frame.width, stored.frame.height);
    NebrikShared::PinnedImageManager::PinOptions options;
    options.allowsInitialKey = true;
    options.opacity = stored.opacity;
    options.restoring = stored.restoreState();
    if (StickerBoardController::isOnSomeScreen(frame, m_c.screens))
        options.topLeft = QPointF(frame.left(), frame.top() + frame.height());
    const std::weak_ptr<PinHistoryController*> weak = m_self;
    auto pin = [weak, entryID, payload = *payload, options, group = stored.group] {
        const auto self = weak.lock();
        if (!self)
            return QUuid();
        (*self)->m_repinning = entryID;
        const QUuid sticker = (*self)->m_c.stickers.pin(payload, options);
        (*self)->m_repinning.reset();
        if ((*self)->onRepinned)
            (*self)->onRepinned(sticker, group);
        return sticker;
    };
    if (takePin)
        takePin(stored, std::move(pin));
    else
        pin();
    return true;
}

bool PinHistoryController::reopenMostRecentlyClosed()
{
    const QList<PinHistoryEntry> closed = m_history.recentlyClosed(liveEntryIDs(), 1);
    return !closed.isEmpty() && pinAgain(closed.first().id);
}

void PinHistoryController::reopenAllClosed()
{
    for (const PinHistoryEntry& entry : m_history.recentlyClosed(liveEntryIDs(), reopenAllLimit))
        pinAgain(entry.id);
}

void PinHistoryController::prune()
{
    const PinHistory before = m_history;
    m_history.prune(m_c.preferences().historyRetention, m_c.scheduler.now(), liveEntryIDs());
    if (m_history != before)
        save();
}

void PinHistoryController::dropLinksToMissingEntries()
{
    QSet<QUuid> existing;
    for (const PinHistoryEntry& entry : m_history.entries)
        existing.insert(entry.id);
    m_links.keepOnly(existing);
}

void PinHistoryController::clear(bool keepingFavorites)
{
    m_history.entries.removeIf([&](const PinHistoryEntry& entry) { return !keepingFavorites || !entry.favorite; });
    dropLinksToMissingEntries();
    save();
}

void PinHistoryController::remove(const QUuid& entryID)
{
    m_history.entries.removeIf([&](const PinHistoryEntry& entry) { return entry.id == entryID; });
    dropLinksToMissingEntries();
    save();
}

void PinHistoryController::setFavorite(const QUuid& entry, bool favorite)
{
    m_index.setFavorite(m_history, entry, favorite);
    save();
}

}  // namespace StiktoApp
