// A board's cards: pinning them in place of stickers, seeing a press on one,
// and bringing its sticker back, one at a time.
#include "StiktoApp/Board/BoardCards.h"

#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/System/AlternateSignalStack.h"
#include "StiktoApp/Board/BoardFileGuard.h"
#include "StiktoApp/Board/StickerBoardCodec.h"
#include "StiktoApp/Board/StickerBoardRestore.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "StiktoApp/Board/StickerBoardTimings.h"
#include "StiktoApp/Board/StickerPictureCard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWindow>
#include <algorithm>

namespace StiktoApp {

using NebrikShared::PinnedContentPayload;
using NebrikShared::PinnedImagePayload;

namespace {

// Tells of every left press on a window, never taking it.
class WindowPresses final : public QObject {
public:
    explicit WindowPresses(std::function<void(QObject*)> pressed) : m_pressed(std::move(pressed)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched->isWindowType() &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_pressed(watched);
        return false;
    }

private:
    std::function<void(QObject*)> m_pressed;
};

}  // namespace

BoardCards::BoardCards(Board board)
    : m_board(std::move(board))
    , m_kept(m_board.c.store.directory(), m_board.c.store.guard())
    , m_self(std::make_shared<BoardCards*>(this))
{}

BoardCards::~BoardCards() = default;

QUuid BoardCards::pin(const StickerBoardRecord& record, const std::optional<QPointF>& topLeft)
{
    const QSizeF size = StickerPictureCard::size(record);
    const bool picture = StickerPictureCard::isPicture(record);
    const QString note =
        NebrikShared::L(!picture                   ? QStringLiteral("stikto.board.textCard.click")
                        : opensWhenPressed(record) ? QStringLiteral("stikto.board.pictureCard.click")
                                                   : QStringLiteral("stikto.board.pictureCard.safeMode"));
    PinnedImagePayload card;
    card.image = StickerPictureCard::image(size, record.title.value_or(QString()), note, picture);
    card.title = record.title.value_or(QString());
    card.displayPointSize = size;
    NebrikShared::PinnedImageManager::PinOptions options;
    options.opacity = record.opacity;
    options.topLeft = topLeft;
    options.startsHidden = record.hidden == true;
    m_beingPinned = &record;
    const QUuid id = m_board.c.stickers.pin(card, options);
    m_beingPinned = nullptr;
    m_records.insert(id, record);
    // Annotating, translating, copying or saving the card means its sticker:
    // on the next turn, outside the press or key that asked, which the card's
    // window may be handling.
    if (NebrikShared::PinnedImageWindowController* controller = m_board.c.stickers.controller(id)) {
        std::weak_ptr<BoardCards*> weak = m_self;
        controller->standInForPicture([weak, id](Wish wish) {
            const auto self = weak.lock();
            if (!self)
                return;
            (*self)->m_board.c.scheduler.after(0, [weak, id, wish] {
                if (const auto again = weak.lock())
                    (*again)->open(id, wish);
            });
        });
    }
    return id;
}

void BoardCards::watch()
{
    watchPresses(std::any_of(m_records.cbegin(), m_records.cend(),
                             [this](const StickerBoardRecord& record) { return opensWhenPressed(record); }));
}

void BoardCards::watchPresses(bool watching)
{
    if (!watching || !QCoreApplication::instance()) {
        m_presses.reset();
        return;
    }
    if (m_presses)
        return;
    std::weak_ptr<BoardCards*> weak = m_self;
    m_presses = std::make_unique<WindowPresses>([weak](QObject* window) {
        const auto self = weak.lock();
        if (!self)
            return;
        BoardCards& cards = **self;
        for (auto card = cards.m_records.cbegin(); card != cards.m_records.cend(); ++card) {
            NebrikShared::PinnedImageWindowController* controller = cards.m_board.c.stickers.controller(card.key());
            if (!controller || !controller->window() || controller->window()->nativeWindow() != window)
                continue;
            // Not within the press: the card's window closes on the way.
            cards.m_board.c.scheduler.after(0, [weak, id = card.key()] {
                if (const auto again = weak.lock())
                    (*again)->open(id);
            });
            return;
        }
    });
    QCoreApplication::instance()->installEventFilter(m_presses.get());
}

bool BoardCards::opensWhenPressed(const StickerBoardRecord& record) const
{
    return !StickerPictureCard::isPicture(record) || m_board.picturesOpen() ||
           (!m_board.cardsStay() && m_kept.holds(record));
}

void BoardCards::keepAfter(RunEvidence previous, QString thisRun)
{
    m_previousRun.emplace(std::move(previous), std::move(thisRun));
}

void BoardCards::boardRead(const QList<StickerBoardRecord>& records)
{
    if (m_previousRun)
        m_kept.take(m_previousRun->first, m_previousRun->second, records);
}

bool BoardCards::isKept(const QUuid& card) const
{
    const auto found = m_records.constFind(card);
    return found != m_records.cend() && m_kept.holds(*found) && opensWhenPressed(*found);
}

std::optional<StickerBoardRecord> BoardCards::record(const QUuid& card) const
{
    const auto found = m_records.constFind(card);
    return found == m_records.cend() ? std::nullopt : std::optional(*found);
}

void BoardCards::open(const QUuid& card, std::optional<Wish> wish, bool confirmed)
{
    const auto found = m_records.constFind(card);
    if (found == m_records.cend() || !opensWhenPressed(*found))
        return;
    if (!confirmed && m_kept.holds(*found)) {
        // Showing it ended Stikto before: only once the person says so, and
        // one question per card at a time.
        if (!confirmShowing || m_asking.contains(card))
            return;
        m_asking.insert(card);
        std::weak_ptr<BoardCards*> weak = m_self;
        const QString title =
            found->title && !found->title->isEmpty() ? *found->title : StickerPictureCard::description(*found);
        confirmShowing(title, [weak, card, wish](bool show) {
            const auto self = weak.lock();
            if (!self)
                return;
            (*self)->m_asking.remove(card);
            if (show)
                (*self)->open(card, wish, true);
        });
        return;
    }
    if (wish)
        m_wishes.insert(card, *wish);
    if (m_queue.contains(card))
        return;
    m_queue.append(card);
    openNext();
}

void BoardCards::openNext()
{
    if (m_inFlight || m_queue.isEmpty())
        return;
    m_inFlight = true;
    const QUuid card = m_queue.takeFirst();
    const std::optional<Wish> wish = m_wishes.contains(card) ? std::optional(m_wishes.take(card)) : std::nullopt;
    const auto found = m_records.constFind(card);
    if (found == m_records.cend() || found->text || !found->textAsset) {
        swapped(swap(card), wish);
        return;
    }
    // A note's text, read and decoded on a worker; the digest the history
    // keys it by is taken there too (see StickerBoardStore::textAssetData).
    std::weak_ptr<BoardCards*> weak = m_self;
    StickerBoardStore& store = m_board.c.store;
    m_textReader.start([weak, &store, card, wish, name = *found->textAsset] {
        Platform::AlternateSignalStack::ensureForThisThread();
        std::optional<QString> text = store.textAssetData(name);
        Platform::MainThread::post([weak, card, wish, text = std::move(text)] {
            const auto self = weak.lock();
            if (!self)
                return;
            BoardCards& cards = **self;
            if (!text) {
                if (const auto record = cards.m_records.constFind(card); record != cards.m_records.cend())
                    cards.m_board.c.store.guard()->log(QStringLiteral("the text of a card could not be read: ") +
                                                       StickerPictureCard::description(*record));
                cards.swapped(std::nullopt, wish);
                return;
            }
            cards.swapped(cards.swap(card, text), wish);
        });
    });
}

void BoardCards::swapped(const std::optional<QUuid>& sticker, const std::optional<Wish>& wish)
{
    std::weak_ptr<BoardCards*> weak = m_self;
    // The sticker's window shows on the next turn; the wish waits for it.
    if (sticker && wish)
        m_board.c.scheduler.after(0, [weak, id = *sticker, action = *wish] {
            if (const auto self = weak.lock())
                if (NebrikShared::PinnedImageWindowController* controller = (*self)->m_board.c.stickers.controller(id))
                    controller->performContextMenuAction(action);
        });
    m_board.c.scheduler.after(StickerBoardTimings::pictureSettleDelay, [weak] {
        const auto self = weak.lock();
        if (!self)
            return;
        (*self)->m_board.c.cardProgressEnded();
        (*self)->m_inFlight = false;
        (*self)->openNext();
    });
}

std::optional<QUuid> BoardCards::swap(const QUuid& card, const std::optional<QString>& text)
{
    const auto found = m_records.constFind(card);
    if (found == m_records.cend())
        return std::nullopt;
    const StickerBoardRecord record = *found;
    StickerBoardRecord read = record;
    if (text) {
        read.text = *text;
        read.textAsset.reset();
    }
    std::optional<NebrikShared::PinnedStickerSnapshot> shown;
    for (const NebrikShared::PinnedStickerSnapshot& snapshot : m_board.c.stickers.snapshots())
        if (snapshot.id == card)
            shown = snapshot;
    if (!shown) {
        // Closed meanwhile.
        m_records.remove(card);
        return std::nullopt;
    }
    const QString description = StickerPictureCard::description(record);
    m_board.c.cardProgress(StickerBoardRestore::picturesDetail({record}));
    const std::optional<PinnedContentPayload> content = StickerBoardCodec::payload(
        read, [this](const QString& name) { return m_board.c.store.assetData(name); }, m_board.c.resolveFile);
    if (!content) {
        m_board.c.store.guard()->log(QStringLiteral("the picture of a card could not be restored: ") + description);
        return std::nullopt;
    }
    NebrikShared::PinnedImageManager::PinOptions options;
    options.opacity = record.opacity;
    options.topLeft = QPointF(shown->frame.left(), shown->frame.top() + shown->frame.height());
    options.restoring = record.restoreState();
    options.startsHidden = !shown->isVisible;
    options.allowsInitialKey = shown->isVisible;
    // No card any more as its sticker comes: the card's close is no close of
    // the record it stood for.
    m_records.remove(card);
    const QUuid id = m_board.takePlace(card, [&] { return m_board.c.stickers.pin(*content, options); });
    m_board.c.store.guard()->log(QStringLiteral("restored the picture of a card: ") + description);
    // Back whole: a later start shows it as itself.
    m_kept.shown(record);
    if (std::none_of(m_records.cbegin(), m_records.cend(),
                     [this](const StickerBoardRecord& kept) { return opensWhenPressed(kept); }))
        watchPresses(false);
    return id;
}

}  // namespace StiktoApp
