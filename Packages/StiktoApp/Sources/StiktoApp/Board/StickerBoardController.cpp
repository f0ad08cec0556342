#include "StiktoApp/Board/StickerBoardController.h"

#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenList.h"
#include "StiktoApp/Board/LockedPathSet.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "StiktoApp/Board/StickerPictureCard.h"
#include "StiktoApp/Groups/StickerGroupController.h"

#include <QStringList>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <future>
#include <mutex>
#include <vector>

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

// An image the board keeps as an asset: decoded on a worker thread.
bool decodesAway(const StickerBoardRecord& record)
{
    return record.kind == StickerBoardRecord::Kind::image && record.asset.has_value();
}

struct Decoded {
    std::optional<PinnedContentPayload> payload;
    // The name its bytes are stored under, computed beside the decoding.
    QString assetName;
};

// The pictures being decoded at once, told to the progress callback as each
// one starts: should a decoder crash, the last word names every picture then
// in hand, the guilty one among them.
class PicturesInHand {
public:
    explicit PicturesInHand(std::function<void(const QString&)> progress) : m_progress(std::move(progress)) {}
    void begin(qsizetype index, const StickerBoardRecord& record)
    {
        std::lock_guard guard(m_lock);
        m_inHand.append({index, StickerPictureCard::description(record)});
        QStringList names;
        for (const auto& [ignored, name] : m_inHand)
            names.append(name);
        m_progress(QStringLiteral("restoring picture: ") + names.join(QStringLiteral("; ")));
    }
    void end(qsizetype index)
    {
        std::lock_guard guard(m_lock);
        m_inHand.removeIf([index](const auto& entry) { return entry.first == index; });
    }

private:
    std::function<void(const QString&)> m_progress;
    std::mutex m_lock;
    QList<std::pair<qsizetype, QString>> m_inHand;
};

// Decodes every stored image (and hashes its name) on a pool of worker
// threads as soon as it is made, while the main thread takes the payloads in
// board order: pinning starts with the first image and the cores share the rest.
class BoardDecoder {
public:
    BoardDecoder(const QList<StickerBoardRecord>& records, StickerBoardStore& store,
                 StickerBoardCodec::ResolveFile resolveFile, bool decodesPictures,
                 std::function<void(const QString&)> progress)
        : m_records(records)
        , m_store(store)
        , m_resolveFile(std::move(resolveFile))
        , m_pending(records.size())
        , m_inHand(std::make_shared<PicturesInHand>(std::move(progress)))
    {
        m_pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
        const StickerBoardStore& shared = store;
        for (qsizetype i = 0; i < records.size(); ++i) {
            if (!decodesPictures || !decodesAway(records[i]))
                continue;
            auto task =
                std::make_shared<std::packaged_task<Decoded()>>([record = records[i], &shared, i, inHand = m_inHand] {
                    inHand->begin(i, record);
                    Decoded decoded;
                    decoded.payload = StickerBoardCodec::payload(
                        record, [&shared](const QString& name) { return shared.assetData(name); },
                        [](const QString&) { return std::optional<PinnedContentPayload>(); });
                    if (decoded.payload)
                        if (const auto* image = std::get_if<PinnedImagePayload>(&decoded.payload->value))
                            decoded.assetName =
                                StickerBoardStore::assetName(image->data, StickerBoardCodec::assetExtension(*image));
                    inHand->end(i);
                    return decoded;
                });
            m_pending[size_t(i)] = task->get_future();
            m_pool.start([task] { (*task)(); });
        }
    }

    // The payload of the i-th record, each asked for once, in order.
    std::optional<PinnedContentPayload> take(qsizetype i)
    {
        if (!m_pending[size_t(i)].valid()) {
            // A picture of a file decodes here, on the main thread.
            const bool picture = StickerPictureCard::isPicture(m_records[i]);
            if (picture)
                m_inHand->begin(i, m_records[i]);
            std::optional<PinnedContentPayload> payload = StickerBoardCodec::payload(
                m_records[i], [this](const QString& name) { return m_store.assetData(name); }, m_resolveFile);
            if (picture)
                m_inHand->end(i);
            return payload;
        }
        Decoded decoded = m_pending[size_t(i)].get();
        if (decoded.payload)
            if (const auto* image = std::get_if<PinnedImagePayload>(&decoded.payload->value))
                m_store.rememberAssetName(image->data, StickerBoardCodec::assetExtension(*image), decoded.assetName);
        return std::move(decoded.payload);
    }

private:
    const QList<StickerBoardRecord>& m_records;
    StickerBoardStore& m_store;
    StickerBoardCodec::ResolveFile m_resolveFile;
    std::vector<std::future<Decoded>> m_pending;
    std::shared_ptr<PicturesInHand> m_inHand;
    // Last, so that it is joined before the futures go.
    QThreadPool m_pool;
};

}  // namespace

StickerBoardController::StickerBoardController(Collaborators collaborators)
    : m_c(std::move(collaborators)), m_self(std::make_shared<StickerBoardController*>(this))
{}

StickerBoardController::~StickerBoardController()
{
    if (m_pendingSave)
        m_pendingSave->cancel();
}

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

int StickerBoardController::restore()
{
    const StickerBoardDocument document = m_c.store.load();
    m_lastSaved = document;
    m_isRestoring = true;

    StickerGroups groups;
    groups.groups = document.groups.value_or(QList<StickerGroup>());
    if (m_groups)
        m_groups->setGroups(groups);

    BoardDecoder decoder(document.stickers, m_c.store, m_c.resolveFile, m_pictures == Pictures::decoded, m_c.progress);
    int count = 0;
    for (qsizetype i = 0; i < document.stickers.size(); ++i) {
        const StickerBoardRecord& record = document.stickers[i];
        const QRectF frame(record.frame.x, record.frame.y, record.frame.width, record.frame.height);
        std::optional<QPointF> topLeft;
        if (isOnSomeScreen(frame, m_c.screens))
            topLeft = QPointF(frame.left(), frame.top() + frame.height());
        if (m_pictures != Pictures::decoded && StickerPictureCard::isPicture(record)) {
            groups.assign(pinCard(record, topLeft), record.group);
            ++count;
            continue;
        }
        const std::optional<PinnedContentPayload> content = decoder.take(i);
        if (!content)
            continue;
        NebrikShared::PinnedImageManager::PinOptions options;
        options.opacity = record.opacity;
        options.topLeft = topLeft;
        options.restoring = record.restoreState();
        options.startsHidden = record.hidden == true;
        const QUuid id = m_c.stickers.pin(*content, options);
        // After the pinned callback, which could have put the sticker elsewhere.
        groups.assign(id, record.group);
        ++count;
    }

    if (m_groups) {
        groups.scene = document.scene;
        m_groups->setGroups(groups);
        m_groups->refresh();
    }
    m_c.referencedPaths.setPaths(pathsOf(document.stickers), boardPart);
    m_isRestoring = false;
    m_c.progressEnded();
    watchCards(m_pictures == Pictures::cardsUntilClicked && !m_cards.isEmpty());
    return count;
}

void StickerBoardController::start()
{
    if (m_started)
        return;
    m_started = true;
    std::weak_ptr<StickerBoardController*> weak = m_self;
    QObject::connect(&m_c.stickers, &NebrikShared::PinnedImageManager::onStickersChanged, &m_listening,
                     [this] { stickersChanged(); });
    m_c.scheduler.after(pollInterval, [weak] {
        if (const auto self = weak.lock())
            (*self)->poll();
    });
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
    scheduleSave();
    if (m_changeQueued)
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
        return;
    if (m_pendingSave)
        m_pendingSave->cancel();
    const double now = m_c.scheduler.uptime();
    if (!m_firstUnsavedChange)
        m_firstUnsavedChange = now;
    const double delay = std::clamp(longestSaveWait - (now - *m_firstUnsavedChange), 0.0, saveDelay);
    std::weak_ptr<StickerBoardController*> weak = m_self;
    m_pendingSave = std::make_unique<Platform::ScheduledAction>(m_c.scheduler.after(delay, [weak] {
        if (const auto self = weak.lock())
            (*self)->saveNow();
    }));
}

std::optional<StickerBoardDocument> StickerBoardController::currentDocument()
{
    const QList<NebrikShared::PinnedStickerSnapshot> snapshots = m_c.stickers.snapshots();
    QList<StickerBoardRecord> records;
    records.reserve(snapshots.size());
    for (const NebrikShared::PinnedStickerSnapshot& snapshot : snapshots) {
        std::optional<StickerBoardRecord> record;
        if (const auto card = m_cards.constFind(snapshot.id); card != m_cards.cend()) {
            // A card keeps its picture's record as it was written.
            record = *card;
            record->hidden = snapshot.isVisible ? std::nullopt : std::optional<bool>(true);
        } else {
            record = StickerBoardCodec::record(snapshot, [this](const QByteArray& data, const QString& extension) {
                return m_c.store.storeAsset(data, extension);
            });
        }
        if (!record)
            return std::nullopt;
        record->group = m_groups ? m_groups->groupID(snapshot.id) : std::nullopt;
        records.append(std::move(*record));
    }
    StickerBoardDocument document;
    document.stickers = std::move(records);
    if (m_groups) {
        if (!m_groups->groups().groups.isEmpty())
            document.groups = m_groups->groups().groups;
        document.scene = m_groups->groups().scene;
    }
    return document;
}

void StickerBoardController::saveNow()
{
    if (m_isRestoring)
        return;
    if (m_pendingSave) {
        m_pendingSave->cancel();
        m_pendingSave.reset();
    }
    m_firstUnsavedChange.reset();
    // The copy that owns the data folder saves; this one said so once already.
    // A lock that could not be written is tried again here: the poll keeps
    // asking until the disk has room.
    if (!m_c.store.guard()->ensureLock())
        return;
    const std::optional<StickerBoardDocument> document = currentDocument();
    if (!document) {
        // Writing the board without that sticker would lose it for good.
        m_c.store.guard()->log(
            QStringLiteral("saving the sticker board failed: the image of a sticker could not be stored"));
        return;
    }
    if (m_lastSaved == document)
        return;
    try {
        m_c.store.save(*document);
    } catch (const BoardFileError& error) {
        m_c.store.guard()->log(QStringLiteral("saving the sticker board failed: ") + QString::fromUtf8(error.what()));
        return;
    }
    m_lastSaved = document;
    m_c.referencedPaths.setPaths(pathsOf(document->stickers), boardPart);
    if (onSaved)
        onSaved();
}

QSet<QString> StickerBoardController::referencedAssets() const
{
    QSet<QString> assets;
    if (m_lastSaved)
        for (const StickerBoardRecord& record : m_lastSaved->stickers)
            if (record.asset)
                assets.insert(*record.asset);
    return assets;
}

}  // namespace StiktoApp
