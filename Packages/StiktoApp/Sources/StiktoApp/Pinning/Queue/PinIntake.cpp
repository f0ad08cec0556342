#include "StiktoApp/Pinning/Queue/PinIntake.h"

#include "NebrikCore/FileURL/FileURLPathDecoder.h"
#include "NebrikCore/Models/UTI.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Files/AtomicFile.h"
#include "Platform/Json/JsonCodec.h"
#include "StiktoApp/Pinning/Queue/PinSourceResolver.h"
#include "StiktoApp/Pinning/Queue/StickersDrawn.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <stdexcept>
#include <sys/stat.h>
#include <utility>

namespace StiktoApp {

using NebrikCore::Representations;

namespace {

// An offer short enough to stay in the journal's own line, as JSON text:
// base64 costs nothing worth a file of its own there.
bool staysInline(const Representations& offer)
{
    qint64 chars = 2;
    for (const NebrikCore::Representation& one : offer)
        chars += 24 + one.uti.size() + (one.data.size() + 2) / 3 * 4;
    return chars <= PendingPins::inlineValueChars;
}

QString encodedOffer(const Representations& offer)
{
    QJsonArray types;
    for (const NebrikCore::Representation& one : offer)
        types.append(one.toJson());
    return QString::fromUtf8(QJsonDocument(types).toJson(QJsonDocument::Compact));
}

// Nothing for a value that is not an offer: its pieces as they were kept, or
// the JSON text of a short one (and of every one an earlier build kept).
Representations decodedOffer(const PinIntake::Item& item)
{
    if (!item.pieces.isEmpty()) {
        Representations offer;
        offer.reserve(item.pieces.size());
        for (const PinIntake::Item::Piece& piece : item.pieces)
            offer.append({piece.type, piece.bytes});
        return offer;
    }
    const QString& value = item.value;
    Representations offer;
    try {
        for (const QJsonValue& one : QJsonDocument::fromJson(value.toUtf8()).array())
            offer.append(NebrikCore::Representation::fromJson(one));
    } catch (const Platform::Json::DecodingError&) {
        return {};
    }
    return offer;
}

std::optional<StickerBoardRecord> decodedRecord(const QString& value)
{
    try {
        return StickerBoardRecord::fromJson(QJsonDocument::fromJson(value.toUtf8()).object());
    } catch (const Platform::Json::DecodingError&) {
        return std::nullopt;
    }
}

bool namesFiles(const Representations& offer)
{
    return std::any_of(offer.begin(), offer.end(), [](const NebrikCore::Representation& one) {
        return one.uti == NebrikCore::UTI::fileURL || one.uti == NebrikCore::UTI::filenamesPboardType;
    });
}

}  // namespace

PinIntake::PinIntake(std::unique_ptr<PendingPins> journal, PinQueue& queue, Platform::Scheduler& scheduler, Desk desk)
    : m_journal(std::move(journal))
    , m_queue(queue)
    , m_scheduler(scheduler)
    , m_desk(std::move(desk))
    , m_self(std::make_shared<PinIntake*>(this))
{}

PinIntake::~PinIntake() = default;

std::variant<QList<PinIntake::Item>, PinIntake::NotKept> PinIntake::accept(QList<Item> items, Asker asker)
{
    // Nothing of it would be there after this copy ends.
    if (lockedOut()) {
        if (asker == Asker::otherProgram)
            return NotKept{NotKept::Why::lockedOut, {}};
        for (Item& item : items)
            item.id = {};
        return items;
    }
    QString reason;
    const std::optional<QList<Item>> kept = m_journal->accept(items, &reason);
    return answered(std::move(items), kept, reason, asker);
}

std::variant<QList<PinIntake::Item>, PinIntake::NotKept>
PinIntake::answered(QList<Item> items, const std::optional<QList<Item>>& kept, const QString& reason, Asker asker)
{
    if (kept && lockedOut() && asker == Asker::otherProgram) {
        // Another copy took the folder meanwhile: held in memory only.
        QList<QUuid> ids;
        for (const Item& item : std::as_const(*kept))
            ids.append(item.id);
        m_journal->nothingPinned(ids);
        return NotKept{NotKept::Why::lockedOut, {}};
    }
    if (kept)
        return *kept;
    if (asker != Asker::person)
        return NotKept{Platform::AtomicFile::saysNoRoom(reason) ? NotKept::Why::noRoom : NotKept::Why::notWritten,
                       reason};
    // The person sees the sticker; the board's save tells when it cannot be kept.
    for (Item& item : items)
        item.id = {};
    return items;
}

void PinIntake::queue(const QList<Item>& items, Placement placement, quint32 userTime)
{
    queue(items, placement, userTime, {});
}

void PinIntake::queue(const QList<Item>& items, Placement placement, quint32 userTime,
                      const PinQueue::Starting& starting, const PinQueue::Place& place, bool accepted)
{
    QList<PinQueue::Resolve> resolves;
    QList<QUuid> ids;
    // Set on a worker when a file item's file is not there, or is another, or
    // an offer's picture could not be decoded.
    QList<std::shared_ptr<std::atomic_bool>> away;
    QList<std::shared_ptr<std::atomic_bool>> changed;
    QList<std::shared_ptr<std::atomic_bool>> undecodable;
    for (const Item& item : items) {
        const bool file = item.kind == Item::Kind::file;
        away.append(file ? std::make_shared<std::atomic_bool>(false) : nullptr);
        changed.append(file && accepted ? std::make_shared<std::atomic_bool>(false) : nullptr);
        undecodable.append(item.kind == Item::Kind::offer ? std::make_shared<std::atomic_bool>(false) : nullptr);
        resolves.append(
            accepted ? resolverForAccepted(item, m_desk.recordPayload, away.last(), changed.last(), undecodable.last())
                     : resolverFor(item, m_desk.recordPayload, away.last(), undecodable.last()));
        ids.append(item.id);
    }
    const std::weak_ptr<PinIntake*> weak = m_self;
    // The queue pins an item's payloads and then says it is done: the
    // stickers pinned since the item before are this one's.
    auto stickers = std::make_shared<QList<QUuid>>();
    const auto itemDone = [weak, ids, away, changed, undecodable, stickers](qsizetype item, int pinned) {
        const QList<QUuid> given = std::exchange(*stickers, {});
        const auto self = weak.lock();
        if (!self || item < 0 || item >= ids.size() || ids[item].isNull())
            return;
        if (pinned > 0)
            (*self)->m_journal->pinned(ids[item], given);
        else if (pinned == PinQueue::stalled)
            (*self)->gaveNothing(ids[item], PinWait::stalled);
        else if (changed[item] && changed[item]->load())
            (*self)->gaveNothing(ids[item], PinWait::fileChanged);
        else if (away[item] && away[item]->load())
            (*self)->gaveNothing(ids[item], PinWait::fileAway);
        else
            (*self)->gaveNothing(ids[item], std::nullopt, undecodable[item] && undecodable[item]->load());
    };
    const auto finished = [weak](int pinned) {
        const auto self = weak.lock();
        if (self && pinned == 0 && (*self)->m_desk.gaveNothing)
            (*self)->m_desk.gaveNothing();
    };
    const auto pinner = [weak, userTime, stickers](Placement placement) {
        return [weak, userTime, stickers, placement](const Payload& payload, int index, bool isLast) {
            if (const auto self = weak.lock()) {
                const QUuid sticker = (*self)->m_desk.pin(payload, index, isLast, placement, userTime);
                if (!sticker.isNull()) {
                    stickers->append(sticker);
                    if ((*self)->m_batchStickers)
                        (*self)->m_batchStickers->append(sticker);
                }
            }
        };
    };
    if (placement == Placement::eachAlone) {
        // A pin of its own each: one batch per item, so that each is placed alone.
        for (qsizetype i = 0; i < resolves.size(); ++i)
            m_queue.addAt(
                place, {resolves[i]}, pinner(Placement::eachAlone), finished,
                [itemDone, offset = i](qsizetype, int pinned) { itemDone(offset, pinned); }, starting);
        return;
    }
    m_queue.addAt(place, resolves, pinner(Placement::cascaded), finished, itemDone, starting);
}

std::optional<PinIntake::NotKept> PinIntake::take(QList<Item> items, Asker asker, Placement placement, quint32 userTime,
                                                  const PinQueue::Place& place)
{
    std::variant<QList<Item>, NotKept> accepted = accept(std::move(items), asker);
    if (const NotKept* notKept = std::get_if<NotKept>(&accepted))
        return *notKept;
    queue(std::get<QList<Item>>(accepted), placement, userTime, {}, place);
    return std::nullopt;
}

void PinIntake::takeLater(QList<Item> items, Asker asker, Placement placement, quint32 userTime,
                          std::function<void(const std::optional<NotKept>&)> taken, PinQueue::Place place)
{
    // Nothing of it would be there after this copy ends: answered at once.
    if (lockedOut()) {
        taken(take(std::move(items), asker, placement, userTime, place));
        place.release();
        return;
    }
    const std::weak_ptr<PinIntake*> weak = m_self;
    m_journal->acceptLater(items, [weak, items, asker, placement, userTime, taken = std::move(taken),
                                   place = std::move(place)](const std::optional<QList<Item>>& kept,
                                                             const QString& reason) {
        const auto self = weak.lock();
        if (!self)
            return;
        std::variant<QList<Item>, NotKept> accepted = (*self)->answered(items, kept, reason, asker);
        if (const NotKept* notKept = std::get_if<NotKept>(&accepted)) {
            place.release();
            taken(*notKept);
            return;
        }
        (*self)->queue(std::get<QList<Item>>(accepted), placement, userTime, {}, place);
        place.release();
        taken(std::nullopt);
    });
}

std::optional<PinIntake::NotKept> PinIntake::takeResolved(QList<Item> items, QList<Payload> payloads, Asker asker)
{
    std::variant<QList<Item>, NotKept> accepted = accept(std::move(items), asker);
    if (const NotKept* notKept = std::get_if<NotKept>(&accepted))
        return *notKept;
    // All at once, so that no save holds some of them while the journal
    // still names them all.
    pinInTurn(std::get<QList<Item>>(accepted), [this, payloads = std::move(payloads)] {
        QList<QUuid> stickers;
        for (qsizetype i = 0; i < payloads.size(); ++i) {
            const QUuid sticker = m_desk.pin(payloads[i], int(i), i == payloads.size() - 1, Placement::cascaded, 0);
            if (!sticker.isNull())
                stickers.append(sticker);
        }
        return stickers;
    });
    return std::nullopt;
}

std::optional<PinIntake::NotKept> PinIntake::takePinning(Item item, std::function<QUuid()> pin, Asker asker)
{
    std::variant<QList<Item>, NotKept> accepted = accept({std::move(item)}, asker);
    if (const NotKept* notKept = std::get_if<NotKept>(&accepted))
        return *notKept;
    pinInTurn(std::get<QList<Item>>(accepted), [pin = std::move(pin)] {
        const QUuid sticker = pin();
        return sticker.isNull() ? QList<QUuid>{} : QList<QUuid>{sticker};
    });
    return std::nullopt;
}

void PinIntake::pinInTurn(const QList<Item>& accepted, std::function<QList<QUuid>()> pin)
{
    QList<QUuid> ids;
    for (const Item& item : accepted)
        if (!item.id.isNull())
            ids.append(item.id);
    const std::weak_ptr<PinIntake*> weak = m_self;
    const auto pinAll = [weak, pin = std::move(pin), ids] {
        const auto self = weak.lock();
        if (!self)
            return;
        const QList<QUuid> stickers = pin();
        for (const QUuid& id : ids)
            (*self)->m_journal->pinned(id, stickers);
    };
    if (m_queue.isIdle())
        pinAll();
    else
        m_queue.add({}, {}, [pinAll](int) { pinAll(); });
}

void PinIntake::gaveNothing(const QUuid& id, std::optional<PinWait> waits, bool undecodable)
{
    m_gaveNothing.append(id);
    if (waits)
        m_waits.insert(id, *waits);
    if (undecodable)
        m_undecodable.insert(id);
    if (m_gaveNothing.size() > 1)
        return;
    const std::weak_ptr<PinIntake*> weak = m_self;
    m_scheduler.after(0, [weak] {
        const auto self = weak.lock();
        if (!self)
            return;
        const QHash<QUuid, PinWait> waits = std::exchange((*self)->m_waits, {});
        (*self)->m_journal->nothingPinned(std::exchange((*self)->m_gaveNothing, {}), waits,
                                          std::exchange((*self)->m_undecodable, {}));
        if (!waits.isEmpty() && (*self)->m_desk.waitingChanged)
            (*self)->m_desk.waitingChanged();
    });
}

bool PinIntake::dropWaiting(const QUuid& id)
{
    if (!m_journal->dropWaiting(id))
        return false;
    if (m_desk.waitingChanged)
        m_desk.waitingChanged();
    return true;
}

void PinIntake::pinInPlaceOfWaiting(const QUuid& id)
{
    const QList<PinWaiting> waiting = m_journal->waiting();
    const auto found =
        std::find_if(waiting.cbegin(), waiting.cend(), [&](const PinWaiting& one) { return one.item.id == id; });
    if (found == waiting.cend() || found->item.kind != Item::Kind::file || !found->item.valueFile.isEmpty())
        return;
    // Kept as a new pin first: the waiting one goes only once this one is there to stay.
    take({{{}, Item::Kind::file, found->item.value}}, Asker::person, Placement::cascaded);
    dropWaiting(id);
}

void PinIntake::load()
{
    if (std::exchange(m_loaded, true))
        return;
    m_journal->load();
}

bool PinIntake::resume(const QList<QUuid>& onBoardAsRead, const PinsInFlight::PreviousRun& previous, const QString& run)
{
    load();
    const PendingPins::Batches batches = m_journal->resume(onBoardAsRead, previous, run);
    // Once a mark cannot be written, nothing more of the earlier runs' items is pinned.
    const auto stopped = std::make_shared<bool>(false);
    const std::weak_ptr<PinIntake*> weak = m_self;
    int waiting = 0;
    for (const QList<Item>& batch : batches)
        waiting += int(batch.size());
    for (qsizetype b = 0; b < batches.size(); ++b) {
        const QList<Item>& batch = batches[b];
        QList<QUuid> ids;
        for (const Item& item : batch)
            ids.append(item.id);
        // Begun as the queue comes to the batch's first item, before any of it is read.
        const auto begun = std::make_shared<bool>(false);
        const PinQueue::Starting starting = [weak, ids, stopped, begun, waiting] {
            const auto self = weak.lock();
            if (!self || *stopped)
                return false;
            if (*begun)
                return true;
            *begun = true;
            if ((*self)->m_journal->begin(ids)) {
                (*self)->m_batchStickers = std::make_shared<QList<QUuid>>();
                return true;
            }
            *stopped = true;
            // Told on a turn of its own: the queue is in the middle of its slice.
            if ((*self)->m_desk.keptWaiting)
                (*self)->m_scheduler.after(0, [weak, waiting] {
                    if (const auto self = weak.lock())
                        (*self)->m_desk.keptWaiting(waiting);
                });
            return false;
        };
        waiting -= int(batch.size());
        queueAsFirstPinned(batch, starting, true);
        // Once the queue is through with the batch, nothing after it begins
        // until its stickers were first drawn (StickersDrawn's bound at
        // most): a crash at a first paint finds this batch alone marked. Its
        // marks are cleared then: with the next batch's mark, or written at
        // once after the last batch.
        const bool last = b == batches.size() - 1;
        m_queue.reserve([weak, ids, stopped, last](PinQueue::Place place) {
            const auto self = weak.lock();
            if (!self || *stopped)
                return;
            const std::shared_ptr<QList<QUuid>> drawn = std::exchange((*self)->m_batchStickers, nullptr);
            const auto cleared = [weak, ids, last, place = std::move(place)] {
                if (const auto self = weak.lock())
                    (*self)->m_journal->ended(ids, last);
                place.release();
            };
            if (!(*self)->m_desk.whenDrawn || !drawn || (*self)->m_notDrawing)
                return cleared();
            // A wait that ran out its bound: nothing is being drawn (the desk
            // is covered), and each batch after would pay the bound again.
            (*self)->m_desk.whenDrawn(*drawn, [weak, cleared, since = (*self)->m_scheduler.uptime()] {
                if (const auto self = weak.lock())
                    (*self)->m_notDrawing = (*self)->m_scheduler.uptime() - since >= StickersDrawn::bound;
                cleared();
            });
        });
    }
    // Behind the last item's turn that gave nothing: what waits is known then.
    const auto tellResumed = [weak, stopped] {
        if (const auto self = weak.lock(); self && !*stopped && (*self)->m_desk.resumed)
            (*self)->m_desk.resumed((*self)->m_journal->waiting());
    };
    if (batches.isEmpty())
        m_scheduler.after(0, tellResumed);
    else
        m_queue.add({}, {}, [weak, tellResumed](int) {
            if (const auto self = weak.lock())
                (*self)->m_scheduler.after(0, tellResumed);
        });
    return !batches.isEmpty();
}

std::optional<PinIntake::NotKept> PinIntake::takeBack(const QList<QUuid>& ids)
{
    if (lockedOut())
        return NotKept{NotKept::Why::lockedOut, {}};
    QString reason;
    const std::optional<QList<Item>> kept = m_journal->takeBack(ids, &reason);
    if (!kept)
        return NotKept{NotKept::Why::notWritten, reason};
    queueAsFirstPinned(*kept);
    return std::nullopt;
}

void PinIntake::queueAsFirstPinned(const QList<Item>& items, const PinQueue::Starting& starting, bool accepted)
{
    QList<Item> files;
    for (const Item& item : items) {
        if (item.kind == Item::Kind::file) {
            files.append(item);
            continue;
        }
        if (!files.isEmpty())
            queue(std::exchange(files, {}), Placement::cascaded, 0, starting, {}, accepted);
        // A pin URL was a pin of its own; an offer held all it pinned.
        queue({item}, item.kind == Item::Kind::url ? Placement::eachAlone : Placement::cascaded, 0, starting, {},
              accepted);
    }
    if (!files.isEmpty())
        queue(files, Placement::cascaded, 0, starting, {}, accepted);
}

void PinIntake::boardSaved()
{
    m_journal->boardSaved();
}

void PinIntake::historySaved()
{
    m_journal->historySaved();
}

QList<QUuid> PinIntake::idsOnBoard(const QList<QUuid>& onBoardAsRead, const QSet<QUuid>& stickersLeftOut) const
{
    return m_journal->idsOnBoard(onBoardAsRead, stickersLeftOut);
}

std::optional<PinIntake::Item> PinIntake::recordItem(const StickerBoardRecord& record)
{
    try {
        return Item{{},
                    Item::Kind::record,
                    QString::fromUtf8(QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact))};
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

std::optional<QSet<QString>> PinIntake::assetsNamed() const
{
    QSet<QString> names;
    for (const Item& item : m_journal->items()) {
        if (item.kind != Item::Kind::record)
            continue;
        if (!item.valueFile.isEmpty())
            return std::nullopt;
        if (const std::optional<StickerBoardRecord> record = decodedRecord(item.value)) {
            if (record->asset)
                names.insert(*record->asset);
            if (record->textAsset)
                names.insert(*record->textAsset);
        }
    }
    return names;
}

QList<PinIntake::Item> PinIntake::itemsOf(const Representations& offer)
{
    QList<Item> items;
    if (namesFiles(offer)) {
        for (const QString& path : NebrikCore::FileURLPathDecoder::paths(offer))
            items.append({{}, Item::Kind::file, path});
        return items;
    }
    if (offer.isEmpty())
        return items;
    if (staysInline(offer)) {
        items.append({{}, Item::Kind::offer, encodedOffer(offer)});
        return items;
    }
    // Its bytes as they are, shared with the offer: no text of them is made.
    Item item{{}, Item::Kind::offer, {}};
    item.pieces.reserve(offer.size());
    for (const NebrikCore::Representation& one : offer)
        item.pieces.append({one.uti, one.data});
    items.append(std::move(item));
    return items;
}

PinQueue::Resolve
PinIntake::resolverForAccepted(const Item& item,
                               const std::function<std::optional<Payload>(const StickerBoardRecord&)>& recordPayload,
                               std::shared_ptr<std::atomic_bool> away, std::shared_ptr<std::atomic_bool> changed,
                               std::shared_ptr<std::atomic_bool> undecodable)
{
    PinQueue::Resolve resolve = resolverFor(item, recordPayload, std::move(away), std::move(undecodable));
    if (item.kind != Item::Kind::file || !item.stamp || !changed)
        return resolve;
    return [resolve = std::move(resolve), path = item.value, stamp = *item.stamp, changed = std::move(changed)] {
        // Only a file that is there can be another: one not there is away.
        if (const std::optional<Item::Stamp> now = Item::stampOf(path); now && *now != stamp) {
            *changed = true;
            return QList<Payload>();
        }
        return resolve();
    };
}

PinQueue::Resolve
PinIntake::resolverFor(const Item& item,
                       const std::function<std::optional<Payload>(const StickerBoardRecord&)>& recordPayload,
                       std::shared_ptr<std::atomic_bool> away, std::shared_ptr<std::atomic_bool> undecodable)
{
    // Decoded, and a text judged, on a worker: a text of megabytes takes
    // passes that would hold the event loop. An earlier run's long value is
    // read there too; one that cannot be read gives nothing.
    switch (item.kind) {
    case Item::Kind::url:
        return [item, title = NebrikShared::L("stikto.composer.noteTitle")] {
            QList<Payload> payloads;
            const std::optional<QString> value = PendingPins::readValue(item);
            if (!value)
                return payloads;
            if (const std::optional<StiktoURLCommand> command = StiktoURLCommand::parse(QUrl(*value)))
                if (auto payload = PinSourceResolver::payloadForCommand(*command, title))
                    payloads.append(std::move(*payload));
            return payloads;
        };
    case Item::Kind::file:
        return [item, away = std::move(away)] {
            QList<Payload> payloads;
            const std::optional<QString> path = PendingPins::readValue(item);
            if (!path)
                return payloads;
            if (auto payload = PinSourceResolver::payloadForFile(*path))
                payloads.append(std::move(*payload));
            // As the board judges a sticker's file: whatever stat does not
            // find now (a drive not mounted yet) may be there later.
            struct stat info = {};
            if (payloads.isEmpty() && away && ::stat(QFile::encodeName(*path).constData(), &info) != 0)
                *away = true;
            return payloads;
        };
    case Item::Kind::text:
        return [item] {
            const std::optional<QString> text = PendingPins::readValue(item);
            if (!text)
                return QList<Payload>{};
            return PinSourceResolver::payloads(Representations{{NebrikCore::UTI::plainText, text->toUtf8()}});
        };
    case Item::Kind::offer:
        // The whole text, up to the bound its sticker names when it applies.
        return [item, undecodable = std::move(undecodable)] {
            const std::optional<Item> read = PendingPins::readBack(item);
            if (!read)
                return QList<Payload>{};
            const Representations offer = decodedOffer(*read);
            QList<Payload> payloads = PinSourceResolver::boundedPayloads(offer);
            // A picture that would not decode (bytes spoilt under its type, one
            // past the decoder's limits) is kept, not let go.
            if (payloads.isEmpty() && undecodable && !PinSourceResolver::pictureTypes(offer).isEmpty())
                *undecodable = true;
            return payloads;
        };
    case Item::Kind::record:
        return [item, recordPayload] {
            QList<Payload> payloads;
            const std::optional<QString> value = PendingPins::readValue(item);
            const std::optional<StickerBoardRecord> record = value ? decodedRecord(*value) : std::nullopt;
            if (!record || !recordPayload)
                return payloads;
            if (auto payload = recordPayload(*record))
                payloads.append(std::move(*payload));
            return payloads;
        };
    }
    return {};
}

}  // namespace StiktoApp
