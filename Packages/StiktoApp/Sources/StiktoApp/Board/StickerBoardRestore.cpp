#include "StiktoApp/Board/StickerBoardRestore.h"

#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "Platform/System/AlternateSignalStack.h"
#include "Platform/Text/UnicodeText.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "StiktoApp/Board/StickerPictureCard.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <future>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace StiktoApp {

using NebrikShared::PinnedContentPayload;
using NebrikShared::PinnedImagePayload;

namespace {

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

// Pictures named one by one in the log; the rest are counted.
constexpr qsizetype loggedPictures = 10;

qint64 utf8Length(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

}  // namespace

// The pictures being decoded at once, told to the progress callback as each
// one starts: should a decoder crash, the last word names every picture then
// in hand, the guilty one among them.
class StickerBoardRestore::PicturesInHand {
public:
    explicit PicturesInHand(std::function<void(const QString&)> progress) : m_progress(std::move(progress)) {}
    void begin(qsizetype index, const StickerBoardRecord& record)
    {
        std::lock_guard guard(m_lock);
        m_inHand.append({index, record});
        QList<StickerBoardRecord> records;
        for (const auto& [ignored, inHand] : m_inHand)
            records.append(inHand);
        m_progress(picturesDetail(records));
    }
    void end(qsizetype index)
    {
        std::lock_guard guard(m_lock);
        m_inHand.removeIf([index](const auto& entry) { return entry.first == index; });
    }

private:
    std::function<void(const QString&)> m_progress;
    std::mutex m_lock;
    QList<std::pair<qsizetype, StickerBoardRecord>> m_inHand;
};

namespace {

const QString picturesPrefix = QStringLiteral("restoring picture: ");
const QString picturesSeparator = QStringLiteral("; ");

}  // namespace

QString StickerBoardRestore::pictureName(const StickerBoardRecord& record)
{
    // Titles and names come from the file: one plain line, whatever they hold.
    return NebrikShared::LaunchDiagnostics::escapeControlCharacters(StickerPictureCard::description(record));
}

QString StickerBoardRestore::picturesDetail(const QList<StickerBoardRecord>& inHand)
{
    QStringList names;
    for (const StickerBoardRecord& record : inHand)
        names.append(pictureName(record));
    return picturesPrefix + names.join(picturesSeparator);
}

bool StickerBoardRestore::namesPicture(const QString& detail, const StickerBoardRecord& record)
{
    if (!detail.startsWith(picturesPrefix))
        return false;
    // A name may hold the separator itself: it is found whole between them.
    const QString names = detail.mid(picturesPrefix.size());
    const QString name = pictureName(record);
    return names == name || names.startsWith(name + picturesSeparator) || names.endsWith(picturesSeparator + name) ||
           names.contains(picturesSeparator + name + picturesSeparator);
}

struct StickerBoardRestore::Work {
    struct Read {
        StickerBoardDocument document;
        QHash<qsizetype, QJsonValue> pictures;
    };
    std::future<Read> document;
    std::vector<std::future<Decoded>> decodes;
    std::vector<qint64> bytes;
    qsizetype submitted = 0;
    int inFlight = 0;
    qint64 bytesInFlight = 0;
    std::shared_ptr<PicturesInHand> inHand;
    // Last, so that it is joined before the futures and the store go.
    QThreadPool pool;
};

StickerBoardRestore::StickerBoardRestore(StickerBoardStore& store, StickerBoardCodec::ResolveFile resolveFile,
                                         Limits limits)
    : m_store(store), m_resolveFile(std::move(resolveFile)), m_limits(limits), m_work(std::make_unique<Work>())
{
    m_work->pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, std::max(1, m_limits.decodesAhead)));
    // The texts are measured and cut here too: a note of hundreds of megabytes
    // takes a pass over all of its characters.
    auto task = std::make_shared<std::packaged_task<Work::Read()>>([this, &store] {
        Work::Read read;
        read.document = store.load(&read.pictures);
        for (qsizetype i = 0; i < read.document.stickers.size(); ++i)
            bounded(read.document.stickers[i], i);
        return read;
    });
    m_work->document = task->get_future();
    m_work->pool.start([task] {
        Platform::AlternateSignalStack::ensureForThisThread();
        (*task)();
    });
}

StickerBoardRestore::~StickerBoardRestore()
{
    m_work->pool.waitForDone();
}

QString StickerBoardRestore::cutText(const QString& text, qint64 maxBytes)
{
    // UTF-8 never takes fewer bytes than UTF-16 code units: most texts are done here.
    if (text.size() <= maxBytes / 3)
        return text;
    // A long text within the bound (a note of hundreds of megabytes read from
    // its file) is measured in one plain pass first.
    if (text.size() <= maxBytes && Platform::UnicodeText::utf8Length(text) <= maxBytes)
        return text;
    qint64 bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const bool pair = text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text[end], text[end + 1]) : char32_t(text[end].unicode());
        bytes += utf8Length(c);
        if (bytes > maxBytes)
            break;
        end += pair ? 2 : 1;
    }
    return end == text.size() ? text : text.left(end);
}

void StickerBoardRestore::bounded(StickerBoardRecord& record, qsizetype index)
{
    if (!record.text || record.text->size() <= m_limits.maxTextBytes / 3)
        return;
    QString cut = cutText(*record.text, m_limits.maxTextBytes);
    if (cut.size() == record.text->size())
        return;
    record.text = std::move(cut);
    if (!m_keptCutBoard) {
        // The next save writes the cut text: the board as it was stays beside it.
        m_keptCutBoard = true;
        const QString path = m_store.boardPath();
        const QString kept =
            path + QStringLiteral(".cut-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        const bool linked = ::link(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) == 0;
        m_store.guard()->log(
            linked ? QStringLiteral("board.json as it was read is kept as %1").arg(QFileInfo(kept).fileName())
                   : QStringLiteral("board.json as it was read could not be kept beside it"));
    }
    m_store.guard()->log(QStringLiteral("the text of sticker %1 is longer than %2 bytes: only its first %2 bytes "
                                        "are restored")
                             .arg(index + 1)
                             .arg(m_limits.maxTextBytes));
}

void StickerBoardRestore::failed(const QString& what, const std::exception& error)
{
    const QString reason = what + QStringLiteral(" failed: ") + QString::fromLocal8Bit(error.what());
    if (m_setAside) {
        m_store.guard()->log(reason);
        return;
    }
    m_setAside = true;
    m_store.guard()->setAside(m_store.boardPath(), QStringLiteral("corrupt"), reason);
}

void StickerBoardRestore::pictureUndecoded(const StickerBoardRecord& record)
{
    // A name the store refuses comes to nothing, whatever the file holds.
    const std::optional<QUrl> url = m_store.assetURL(*record.asset);
    if (!keepPicture || !url)
        return;
    keepPicture(m_pictureEntries.value(m_next, record.toJson()));
    const QString file = url->toLocalFile();
    m_picturesWaiting.append(file);
    if (m_picturesWaiting.size() <= loggedPictures)
        m_store.guard()->log(QStringLiteral("the picture %1 of a sticker of board.json cannot be decoded now: the "
                                            "entry is kept in board.json as it was and comes back at a later start "
                                            "once the picture can be decoded")
                                 .arg(StickerBoardStore::quotedName(file)));
}

void StickerBoardRestore::submitAhead()
{
    Work& work = *m_work;
    const QList<StickerBoardRecord>& records = m_document->stickers;
    work.submitted = std::max(work.submitted, m_next);
    while (work.submitted < records.size() && work.inFlight < m_limits.decodesAhead &&
           (work.inFlight == 0 || work.bytesInFlight < m_limits.bytesAhead)) {
        const qsizetype index = work.submitted++;
        const StickerBoardRecord& record = records[index];
        if (!decodesAway(record) || (pinCard && (!asCard || asCard(record))))
            continue;
        const std::optional<QUrl> url = m_store.assetURL(*record.asset);
        const qint64 size = url ? std::max<qint64>(0, QFileInfo(url->toLocalFile()).size()) : 0;
        // Past the budget, an image gets the pixels its frame shows and no more.
        const int limit = m_decodedPixels < m_limits.pixelBudget
                              ? m_limits.imagePixelLimit
                              : std::clamp(int(std::ceil(std::max(record.frame.width, record.frame.height))), 1,
                                           m_limits.imagePixelLimit);
        const StickerBoardStore& store = m_store;
        auto task =
            std::make_shared<std::packaged_task<Decoded()>>([record, &store, limit, index, inHand = work.inHand] {
                inHand->begin(index, record);
                Decoded decoded;
                decoded.payload = StickerBoardCodec::payload(
                    record, [&store](const QString& name) { return store.assetData(name); },
                    [](const QString&) { return std::optional<PinnedContentPayload>(); }, limit);
                if (decoded.payload)
                    if (const auto* image = std::get_if<PinnedImagePayload>(&decoded.payload->value))
                        decoded.assetName =
                            StickerBoardStore::assetName(image->data, StickerBoardCodec::assetExtension(*image));
                inHand->end(index);
                return decoded;
            });
        work.decodes[size_t(index)] = task->get_future();
        work.bytes[size_t(index)] = size;
        ++work.inFlight;
        work.bytesInFlight += size;
        work.pool.start([task] {
            Platform::AlternateSignalStack::ensureForThisThread();
            (*task)();
        });
    }
}

bool StickerBoardRestore::readDocument(std::chrono::steady_clock::time_point until)
{
    if (m_document)
        return true;
    Work& work = *m_work;
    if (work.document.wait_until(until) != std::future_status::ready)
        return false;
    try {
        Work::Read read = work.document.get();
        m_document = std::move(read.document);
        m_pictureEntries = std::move(read.pictures);
    } catch (const std::exception& error) {
        m_document.emplace();
        failed(QStringLiteral("reading board.json"), error);
    }
    work.decodes.resize(size_t(m_document->stickers.size()));
    work.bytes.resize(size_t(m_document->stickers.size()));
    work.inHand = std::make_shared<PicturesInHand>(progress);
    if (onDocument)
        onDocument(*m_document);
    return true;
}

bool StickerBoardRestore::runSlice(const Pin& pin)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::microseconds(qint64(m_limits.sliceSeconds * 1e6));
    Work& work = *m_work;
    if (!readDocument(deadline))
        return false;
    const QList<StickerBoardRecord>& records = m_document->stickers;
    while (m_next < records.size()) {
        submitAhead();
        if (!mayPin())
            return false;
        std::optional<PinnedContentPayload> content;
        std::future<Decoded>& pending = work.decodes[size_t(m_next)];
        const StickerBoardRecord& record = records[m_next];
        const bool picture = pinCard && StickerPictureCard::isPicture(record) && (!asCard || asCard(record));
        if (picture || (pinUnread && record.textAsset && !record.text)) {
            // Kept as board.json holds it: nothing of it is cut, decoded or read.
            try {
                (picture ? pinCard : pinUnread)(record);
                ++m_pinned;
            } catch (const std::exception& error) {
                failed(QStringLiteral("restoring sticker %1").arg(m_next + 1), error);
            }
            ++m_next;
            if (std::chrono::steady_clock::now() >= deadline)
                break;
            continue;
        }
        if (pending.valid()) {
            if (pending.wait_until(deadline) != std::future_status::ready)
                return false;
            --work.inFlight;
            work.bytesInFlight -= work.bytes[size_t(m_next)];
            try {
                Decoded decoded = pending.get();
                if (decoded.payload)
                    if (const auto* image = std::get_if<PinnedImagePayload>(&decoded.payload->value)) {
                        m_decodedPixels += qint64(image->image.width()) * image->image.height();
                        m_store.rememberAssetName(image->data, StickerBoardCodec::assetExtension(*image),
                                                  decoded.assetName);
                    }
                content = std::move(decoded.payload);
                if (content)
                    pin(record, *content);
                else
                    pictureUndecoded(record);
            } catch (const std::exception& error) {
                content.reset();
                failed(QStringLiteral("restoring sticker %1").arg(m_next + 1), error);
            }
        } else {
            // A picture of a file decodes here, on the main thread.
            const bool picture = StickerPictureCard::isPicture(record);
            try {
                if (picture)
                    work.inHand->begin(m_next, record);
                content = StickerBoardCodec::payload(
                    record, [this](const QString& name) { return m_store.assetData(name); }, m_resolveFile);
                if (picture)
                    work.inHand->end(m_next);
                if (content)
                    pin(record, *content);
                else if (decodesAway(record))
                    pictureUndecoded(record);
            } catch (const std::exception& error) {
                if (picture)
                    work.inHand->end(m_next);
                content.reset();
                failed(QStringLiteral("restoring sticker %1").arg(m_next + 1), error);
            }
        }
        if (content)
            ++m_pinned;
        ++m_next;
        if (std::chrono::steady_clock::now() >= deadline)
            break;
    }
    if (m_next < records.size())
        return false;
    if (!m_picturesWaiting.isEmpty()) {
        if (m_picturesWaiting.size() > loggedPictures)
            m_store.guard()->log(QStringLiteral("%1 more pictures of board.json wait the same way")
                                     .arg(m_picturesWaiting.size() - loggedPictures));
        m_store.guard()->picturesUndecoded(int(m_picturesWaiting.size()), m_picturesWaiting.first());
        m_picturesWaiting.clear();
    }
    return true;
}

}  // namespace StiktoApp
