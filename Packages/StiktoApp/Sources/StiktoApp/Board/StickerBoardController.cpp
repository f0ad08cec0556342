#include "StiktoApp/Board/StickerBoardController.h"

#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerPixels.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerWindow.h"
#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedStickerShadow.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenList.h"
#include "StiktoApp/AppLifecycle/LogCategory.h"
#include "StiktoApp/Board/LockedPathSet.h"
#include "StiktoApp/Board/StickerBoardRestore.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "StiktoApp/Groups/StickerGroupController.h"

#include <QElapsedTimer>
#include <QJsonValue>
#include <QScopeGuard>
#include <algorithm>

namespace StiktoApp {

using NebrikShared::PinnedContentPayload;
using NebrikShared::PinnedImagePayload;

namespace {

const QString boardPart = QStringLiteral("board");

QSet<QString> pathsOf(const QList<StickerBoardRecord>& records)
{
    QSet<QString> paths;
    for (const StickerBoardRecord& record : records)
        if (record.path)
            paths.insert(*record.path);
    return paths;
}

}  // namespace

StickerBoardController::StickerBoardController(Collaborators collaborators)
    : m_c(std::move(collaborators))
    , m_save(m_c.scheduler, saveDelay, longestSaveWait, [this] { saveNow(); })
    , m_self(std::make_shared<StickerBoardController*>(this))
    , m_cards({m_c, [this] { return m_pictures == Pictures::cardsUntilClicked; },
               [this] { return m_pictures == Pictures::cards; },
               [this](const QUuid& card, const std::function<QUuid()>& pin) { return takeCardsPlace(card, pin); }})
{}

StickerBoardController::~StickerBoardController() = default;

void StickerBoardController::setGroups(StickerGroupController* groups)
{
    m_groups = groups;
}

bool StickerBoardController::isOnSomeScreen(const QRectF& frame, const Platform::ScreenList& screens)
{
    const QPointF inset(frame.left() + 20, frame.top() + frame.height() - 20);
    for (const Platform::ScreenInfo& screen : screens.screens())
        if (Platform::rectContains(screen.frame, inset))
            return true;
    return false;
}

std::optional<QPointF> StickerBoardController::topLeftOf(const StickerBoardRecord& record) const
{
    const QRectF frame(record.frame.x, record.frame.y, record.frame.width, record.frame.height);
    if (!isOnSomeScreen(frame, m_c.screens))
        return std::nullopt;
    return QPointF(frame.left(), frame.top() + frame.height());
}

void StickerBoardController::setPictures(Pictures pictures, std::function<bool(const StickerBoardRecord&)> which)
{
    m_pictures = pictures;
    m_cardPictures = std::move(which);
}

std::unique_ptr<StickerBoardRestore> StickerBoardController::beginRun()
{
    StickerBoardRestore::Limits limits;
    limits.imagePixelLimit = NebrikShared::PinnedStickerPixels::imagePixelLimit(m_c.screens);
    limits.maxTextBytes = maxRecordTextBytes;
    auto run = std::make_unique<StickerBoardRestore>(m_c.store, m_c.resolveFile, limits);
    m_isRestoring = true;
    m_changedWhileRestoring = false;
    // A sticker pinned from outside meanwhile is saved as at any other time.
    listen();
    run->progress = m_c.progress;
    m_awaitingPaint.clear();
    const auto asCard = [this](const StickerBoardRecord& record) {
        const QUuid id = pinRestored([&] { return m_cards.pin(record, topLeftOf(record)); });
        awaitFirstPaint(id);
        m_savedRecords.insert(id, record);
        m_restoredMembership.insert(id, record.group);
        m_restored.insert(id);
    };
    // The pictures kept as cards (known once the board is read) come back as
    // cards whatever else does.
    run->pinCard = asCard;
    run->asCard = [this](const StickerBoardRecord& record) {
        return (m_pictures != Pictures::decoded && (!m_cardPictures || m_cardPictures(record))) ||
               m_cards.keeps(record);
    };
    // A text past what one start reads comes back as a card that reads it
    // when opened: every such sticker is on the desk at every start.
    run->pinUnread = asCard;
    // Kept as read and written back with the others that wait.
    run->keepPicture = [this](const QJsonValue& entry) { m_asRead.keepWaiting(entry); };
    run->onDocument = [this](const StickerBoardDocument& document) {
        m_cards.boardRead(document.stickers);
        m_lastSaved = document;
        m_acceptedPinsAsRead = document.acceptedPins;
        m_asRead.take(document);
        if (!document.unreadable.isEmpty() && onUnreadableStickers)
            onUnreadableStickers(int(document.unreadable.size()), StickerBoardStore::unreadableCopyName(document));
        m_restoredMembership.clear();
        StickerGroups saved;
        saved.groups = document.groups.value_or(QList<StickerGroup>());
        if (m_groups)
            m_groups->setGroups(saved);
    };
    return run;
}

QUuid StickerBoardController::pinRestored(const std::function<QUuid()>& pinning)
{
    struct Pinning {
        bool& flag;
        explicit Pinning(bool& f) : flag(f) { flag = true; }
        ~Pinning() { flag = false; }
    } pinningRestored(m_pinningRestored);
    return pinning();
}

StickerGroups StickerBoardController::groupsAsRestored(const std::optional<StickerBoardDocument>& board) const
{
    // The groups as they are now: the saved ones, with what the user made of
    // them while the board came back (new groups, names, members, a scene).
    StickerGroups groups = m_groups ? m_groups->groups() : StickerGroups();
    for (auto it = m_restoredMembership.cbegin(); it != m_restoredMembership.cend(); ++it)
        if (!groups.membership.contains(it.key()))
            groups.assign(it.key(), it.value());
    if (!groups.scene)
        groups.scene = board ? board->scene : StickerScene();
    return groups;
}

bool StickerBoardController::runSlice(StickerBoardRestore& run)
{
    const bool done = run.runSlice([this](const StickerBoardRecord& record, const PinnedContentPayload& content) {
        NebrikShared::PinnedImageManager::PinOptions options;
        options.opacity = record.opacity;
        options.topLeft = topLeftOf(record);
        options.restoring = record.restoreState();
        options.startsHidden = record.hidden == true;
        const QUuid id = pinRestored([&] { return m_c.stickers.pin(content, options); });
        awaitFirstPaint(id);
        // What board.json holds of it, should a later text of it fail to be stored.
        m_savedRecords.insert(id, record);
        // Its saved group, given once the board is back.
        m_restoredMembership.insert(id, record.group);
        m_restored.insert(id);
    });
    if (!done)
        return false;
    m_awaitingPaint.clear();
    if (m_groups) {
        m_groups->setGroups(groupsAsRestored(run.document()));
        m_groups->refresh();
    }
    m_restoredMembership.clear();
    // The board as read, with what a save meanwhile added to it.
    QSet<QString> paths = run.document() ? pathsOf(run.document()->stickers) : QSet<QString>();
    if (m_lastSaved)
        paths.unite(pathsOf(m_lastSaved->stickers));
    m_c.referencedPaths.setPaths(paths.unite(m_asRead.paths()), boardPart);
    m_isRestoring = false;
    m_changedWhileRestoring = false;
    m_c.progressEnded();
    m_cards.watch();
    return true;
}

QUuid StickerBoardController::takeCardsPlace(const QUuid& card, const std::function<QUuid()>& pin)
{
    const std::optional<QUuid> group = m_groups ? m_groups->groupID(card) : std::nullopt;
    // The sticker takes the card's place as a restored sticker, not a new pin.
    m_isRestoring = true;
    const QUuid id = pinRestored(pin);
    if (m_restored.remove(card))
        m_restored.insert(id);
    m_c.stickers.closeSticker(card);
    m_isRestoring = false;
    if (m_groups)
        m_groups->stickerRepinned(id, group);
    scheduleSave();
    return id;
}

void StickerBoardController::awaitFirstPaint(const QUuid& id)
{
    m_awaitingPaint.append({id, m_c.scheduler.uptime()});
}

bool StickerBoardController::mayPinMore()
{
    const double now = m_c.scheduler.uptime();
    m_awaitingPaint.removeIf([&](const std::pair<QUuid, double>& entry) {
        const NebrikShared::PinnedImageWindowController* controller = m_c.stickers.controller(entry.first);
        return !controller || !controller->window() || !controller->window()->awaitsFirstPaint() ||
               now - entry.second >= firstPaintWait;
    });
    m_heldByPaint = m_awaitingPaint.size() >= windowsAwaitingPaint;
    return !m_heldByPaint;
}

int StickerBoardController::restore()
{
    std::unique_ptr<StickerBoardRestore> run = beginRun();
    while (!runSlice(*run)) {}
    return run->pinnedCount();
}

void StickerBoardController::beginRestore(std::function<void(int pinned)> finished, StartGate pinningMayStart)
{
    m_run = beginRun();
    m_thousandsLogged = 0;
    m_readTold = false;
    // Between slices the event loop draws what was shown (restore() has none).
    m_run->mayPin = [this] { return mayPinMore(); };
    // The stickers' soft shadows come once the board is shown: the hold ends
    // with the restore's end, however it ends.
    m_restoreFinished = [hold = std::make_shared<NebrikShared::PinnedStickerShadowHold>(),
                         finished = std::move(finished)](int pinned) {
        if (finished)
            finished(pinned);
    };
    if (!pinningMayStart) {
        restoreSlice();
        return;
    }
    std::weak_ptr<StickerBoardController*> weak = m_self;
    const int run = ++m_runNumber;
    pinningMayStart([weak, run] {
        // Once, and only for the run it was given for.
        const auto self = weak.lock();
        if (self && (*self)->m_run && (*self)->m_runNumber == run && !(*self)->m_restoreStarted) {
            (*self)->m_restoreStarted = true;
            (*self)->restoreSlice();
        }
    });
}

void StickerBoardController::restoreSlice()
{
    // Past the program's end the event loop may still turn (work still to
    // reach the disk): the board's last save holds the rest as read.
    if (!m_run || m_programEnds)
        return;
    const bool done = runSlice(*m_run);
    if (!m_readTold && m_run->document()) {
        m_readTold = true;
        if (onRead)
            onRead();
        if (!m_run)
            return;
    }
    // How a large board comes back is in the log, a line per thousand.
    if (const int thousands = m_run ? m_run->pinnedCount() / 1000 : 0; thousands > m_thousandsLogged) {
        m_thousandsLogged = thousands;
        qCInfo(lcApp).noquote() << QStringLiteral("%1 stickers of the board are back").arg(thousands * 1000);
    }
    if (!done) {
        // The event loop has its turn between slices; while windows are still
        // to be drawn, it waits for them a little rather than spinning.
        std::weak_ptr<StickerBoardController*> weak = m_self;
        m_c.scheduler.after(m_heldByPaint ? paintPollInterval : 0, [weak] {
            if (const auto self = weak.lock())
                (*self)->restoreSlice();
        });
        return;
    }
    const int pinned = m_run->pinnedCount();
    m_run.reset();
    m_restoreStarted = false;
    if (const std::function<void(int)> finished = std::move(m_restoreFinished))
        finished(pinned);
}

void StickerBoardController::start()
{
    if (m_started)
        return;
    m_started = true;
    listen();
    std::weak_ptr<StickerBoardController*> weak = m_self;
    m_c.scheduler.after(pollInterval, [weak] {
        if (const auto self = weak.lock())
            (*self)->poll();
    });
}

void StickerBoardController::listen()
{
    if (m_listens)
        return;
    m_listens = true;
    QObject::connect(&m_c.stickers, &NebrikShared::PinnedImageManager::onStickersChanged, &m_listening,
                     [this] { stickersChanged(); });
}

void StickerBoardController::poll()
{
    saveNow();
    std::weak_ptr<StickerBoardController*> weak = m_self;
    m_c.scheduler.after(pollInterval, [weak] {
        if (const auto self = weak.lock())
            (*self)->poll();
    });
}

void StickerBoardController::stickersChanged()
{
    // The restore's own pins only bring back what the board holds; before
    // start() only a restore listens.
    if (!m_pinningRestored && (m_started || m_isRestoring))
        scheduleSave();
    // The application hears of changes from start() on.
    if (!m_started || m_changeQueued)
        return;
    m_changeQueued = true;
    std::weak_ptr<StickerBoardController*> weak = m_self;
    m_c.scheduler.after(0, [weak] {
        const auto self = weak.lock();
        if (!self)
            return;
        (*self)->m_changeQueued = false;
        if ((*self)->onStickersChanged)
            (*self)->onStickersChanged();
    });
}

void StickerBoardController::scheduleSave()
{
    if (m_isRestoring)
        m_changedWhileRestoring = true;
    m_save.request();
}

void StickerBoardController::programEnds()
{
    m_programEnds = true;
}

std::optional<StickerBoardDocument> StickerBoardController::currentDocument(QList<QUuid>* stickers,
                                                                            QList<QUuid>* unmade)
{
    const QList<NebrikShared::PinnedStickerSnapshot> snapshots = m_c.stickers.snapshots();
    // Mid-restore, each restored sticker is written in its saved group until
    // the restore gives it that group.
    std::optional<StickerGroups> groups;
    if (m_groups)
        groups = m_isRestoring && m_run ? groupsAsRestored(m_run->document()) : m_groups->groups();
    QList<StickerBoardRecord> records;
    records.reserve(snapshots.size());
    // The restored stickers come first, in board order, then the ones still
    // to come, then what was pinned otherwise (the journal's pins came back
    // beside the board's): in the order the board would have had them had
    // those come after it, so that the next start stacks the newer on top.
    QList<StickerBoardRecord> others;
    QList<QUuid> otherStickers;
    for (const NebrikShared::PinnedStickerSnapshot& snapshot : snapshots) {
        std::optional<StickerBoardRecord> record;
        if (const std::optional<StickerBoardRecord> card = m_cards.record(snapshot.id)) {
            // A card keeps its picture's record as it was written.
            record = *card;
            record->hidden = snapshot.isVisible ? std::nullopt : std::optional<bool>(true);
        } else {
            record = StickerBoardCodec::record(snapshot, [this](const QByteArray& data, const QString& extension) {
                return m_c.store.storeAsset(data, extension);
            });
        }
        if (!record) {
            // The others are still made: the failed save counts what it lost.
            if (!unmade)
                return std::nullopt;
            unmade->append(snapshot.id);
            continue;
        }
        record->group = std::nullopt;
        if (groups)
            if (const auto member = groups->membership.constFind(snapshot.id); member != groups->membership.cend())
                record->group = *member;
        const bool restored = m_restored.isEmpty() || m_restored.contains(snapshot.id);
        (restored ? records : others).append(std::move(*record));
        if (stickers)
            (restored ? *stickers : otherStickers).append(snapshot.id);
    }
    // Mid-restore, the records still to come follow as read: a board written
    // now must not lose them, and the restore pins them from the board it read.
    if (m_isRestoring && m_run) {
        const QList<StickerBoardRecord> remaining = m_run->remaining();
        records.append(remaining);
        // No sticker yet: a null id in its place.
        if (stickers)
            stickers->resize(stickers->size() + remaining.size());
    }
    records.append(std::move(others));
    if (stickers)
        stickers->append(otherStickers);
    StickerBoardDocument document;
    document.stickers = std::move(records);
    document.unreadable = m_asRead.unreadable();
    document.waiting = m_asRead.waiting();
    document.acceptedPins = acceptedPins ? acceptedPins(m_acceptedPinsAsRead, {}) : m_acceptedPinsAsRead;
    if (groups) {
        if (!groups->groups.isEmpty())
            document.groups = groups->groups;
        document.scene = groups->scene;
    }
    return document;
}

void StickerBoardController::saveNow()
{
    // While restoring, the board as read holds it all until something else
    // changes; the records still to come are known once it is read.
    if (m_isRestoring) {
        if (!m_changedWhileRestoring || m_pinningRestored || !m_run)
            return;
        if (!m_run->takeDocumentIfRead()) {
            m_save.request();
            return;
        }
        if (const double wait = m_saveTook * restoringSaveShare - (m_c.scheduler.uptime() - m_savedAt);
            wait > 0 && !m_programEnds) {
            if (!std::exchange(m_saveHeld, true)) {
                std::weak_ptr<StickerBoardController*> weak = m_self;
                m_c.scheduler.after(wait, [weak] {
                    if (const auto self = weak.lock()) {
                        (*self)->m_saveHeld = false;
                        (*self)->saveNow();
                    }
                });
            }
            return;
        }
    }
    m_save.cancel();
    QElapsedTimer took;
    took.start();
    const auto timed = qScopeGuard([&] {
        m_saveTook = double(took.nsecsElapsed()) / 1e9;
        m_savedAt = m_c.scheduler.uptime();
    });
    // The copy that owns the data folder saves; this one said so once already.
    // A lock that could not be written is tried again here: the poll keeps
    // asking until the disk has room.
    if (!m_c.store.guard()->ensureLock())
        return;
    // A picture being stored on a worker (the history's) is named once it is
    // there: the save follows it, rather than storing it again here.
    std::weak_ptr<StickerBoardController*> weak = m_self;
    if (!m_c.store.picturesStored([weak] {
            if (const auto self = weak.lock())
                (*self)->saveNow();
        }))
        return;
    QList<QUuid> stickers;
    QList<QUuid> unmade;
    const std::optional<StickerBoardDocument> document = currentDocument(&stickers, &unmade);
    if (!unmade.isEmpty()) {
        // Writing the board without that sticker would lose it for good.
        saveFailed(QStringLiteral("the image of a sticker could not be stored"),
                   notSavedAsTheyAre(stickers, document->stickers, unmade));
        return;
    }
    if (m_lastSaved == document)
        return;
    // Long texts are stored first, off this thread; the save follows.
    if (!m_c.store.storeTexts(document->stickers, [weak] {
            if (const auto self = weak.lock())
                (*self)->saveNow();
        }))
        return;
    StickerBoardStore::Saved saved;
    try {
        saved = m_c.store.save(
            *document,
            [&](qsizetype index) -> std::optional<StickerBoardRecord> {
                if (index >= stickers.size() || stickers[index].isNull())
                    return std::nullopt;
                const auto found = m_savedRecords.constFind(stickers[index]);
                return found == m_savedRecords.cend() ? std::nullopt : std::optional(*found);
            },
            [&](const QList<qsizetype>& leftOut) {
                // Only the pins of the stickers left out are not named; a record
                // still to be restored is no sticker yet, and names none.
                QSet<QUuid> ids;
                for (const qsizetype index : leftOut) {
                    if (index >= stickers.size() || stickers[index].isNull() || !acceptedPins)
                        return QList<QUuid>();
                    ids.insert(stickers[index]);
                }
                return acceptedPins(m_acceptedPinsAsRead, ids);
            });
    } catch (const BoardFileError& error) {
        saveFailed(QString::fromUtf8(error.what()), notSavedAsTheyAre(stickers, document->stickers, unmade));
        return;
    }
    // The board as written: a sticker whose text could not be stored differs
    // from the live one, so the next poll tries again.
    StickerBoardDocument written = *document;
    written.stickers.clear();
    QHash<QUuid, StickerBoardRecord> savedRecords;
    for (qsizetype i = 0; i < saved.records.size(); ++i) {
        if (!saved.records[i])
            continue;
        written.stickers.append(*saved.records[i]);
        if (i < stickers.size() && !stickers[i].isNull())
            savedRecords.insert(stickers[i], *saved.records[i]);
    }
    written.acceptedPins = saved.acceptedPins;
    m_lastSaved = std::move(written);
    m_savedRecords = std::move(savedRecords);
    m_saveFailed = false;
    m_unsaved = saved.unsaved;
    m_changedWhileRestoring = false;
    m_c.referencedPaths.setPaths(pathsOf(document->stickers).unite(m_asRead.paths()), boardPart);
    if (onSaved)
        onSaved();
}

qsizetype StickerBoardController::notSavedAsTheyAre(const QList<QUuid>& stickers,
                                                    const QList<StickerBoardRecord>& records,
                                                    const QList<QUuid>& unmade) const
{
    qsizetype count = unmade.size();
    QSet<QUuid> live(unmade.cbegin(), unmade.cend());
    for (qsizetype i = 0; i < stickers.size(); ++i) {
        if (stickers[i].isNull())
            continue;
        live.insert(stickers[i]);
        const auto saved = m_savedRecords.constFind(stickers[i]);
        if (saved == m_savedRecords.cend() || *saved != records[i])
            ++count;
    }
    // Closed since: the next start would bring it back.
    for (auto it = m_savedRecords.cbegin(); it != m_savedRecords.cend(); ++it)
        if (!live.contains(it.key()))
            ++count;
    return count;
}

void StickerBoardController::saveFailed(const QString& reason, qsizetype notSaved)
{
    m_c.store.guard()->log(QStringLiteral("saving the sticker board failed: ") + reason);
    m_saveFailed = true;
    m_unsaved = notSaved;
    if (onSaveFailed)
        onSaveFailed();
}

QList<StickerBoardController::Waiting> StickerBoardController::waitingStickers() const
{
    return m_asRead.waitingStickers(m_c.store);
}

bool StickerBoardController::dropWaiting(const QUuid& id)
{
    if (!m_asRead.drop(id))
        return false;
    // Mid-restore too: a change of the person's own is saved.
    if (m_isRestoring)
        m_changedWhileRestoring = true;
    scheduleSave();
    return true;
}

QSet<QString> StickerBoardController::referencedAssets() const
{
    QSet<QString> assets = m_asRead.assets();
    if (m_lastSaved)
        assets.unite(m_c.store.assetsOf(m_lastSaved->stickers));
    return assets;
}

}  // namespace StiktoApp
